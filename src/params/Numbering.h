#pragma once

#include <cstdint>
#include <string>

// The system's numbers in one place: parameter ids, host parameter indexes, program numbers and
// their labels, the NRPN controllers and the instrument's System Exclusive ids and opcodes.
// Plain C++ without project includes, so every floor and the build-time tools can use it.
namespace Numbering
{
// ---- parameter ids --------------------------------------------------------------------------
// 0-1023 are the bytes of the edit buffer (layer A 0-511, layer B 512-1023); 1024-1029 the
// performance ids.
constexpr int kLayerSize = 512;
constexpr int kProgramBytes = 2 * kLayerSize;
enum PerformanceId : int
{
    kProgramNumberId = kProgramBytes,
    kSlider1Id,
    kSlider2Id,
    kSliderPressId,
    kLatch1Id,
    kLatch2Id,
    kLastId = kLatch2Id
};
constexpr int kIds = kLastId + 1;

constexpr bool isProgramByte(int id) { return id >= 0 && id < kProgramBytes; }
constexpr bool isSlider(int id) { return id >= kSlider1Id && id <= kSliderPressId; }
constexpr bool isLatch(int id) { return id == kLatch1Id || id == kLatch2Id; }

// The instrument's global settings are NRPN kGlobalNrpn + their number.
constexpr int kGlobalNrpn = 1024;

// ---- host parameter indexes -------------------------------------------------------------------
// 0-309 layer A's exposed ids, 310-617 layer B's, 618-623 the ids 1024-1029; then the MIDI
// controllers, polyphonic aftertouch, pitch bend and channel pressure, which have no id.
constexpr int kFirstLayerBIndex = 310;
constexpr int kFirstPerformanceIndex = 618;
constexpr int kProgramNumberIndex = kFirstPerformanceIndex;   // "Program No."
constexpr int kFirstControllerIndex = 624;   // controllers 0-127
constexpr int kModWheelIndex = kFirstControllerIndex + 1;
constexpr int kVolumeIndex = kFirstControllerIndex + 7;
constexpr int kFirstAftertouchIndex = 752;   // notes 0-127
constexpr int kPitchBendIndex = 880;
constexpr int kChannelPressureIndex = 881;
constexpr int kHostParameters = 882;

// ---- programs -----------------------------------------------------------------------------------
// Program number = bank * 99 + slot, 0-791; banks 0-3 are the user banks U1-U4, 4-7 the factory
// banks F1-F4.
constexpr int kSlots = 99;
constexpr int kUserBanks = 4;
constexpr int kFactoryBanks = 4;
constexpr int kBanks = kUserBanks + kFactoryBanks;
constexpr int kLastProgramNumber = kBanks * kSlots - 1;           // 791
constexpr int kLastUserProgramNumber = kUserBanks * kSlots - 1;   // 395

constexpr int programNumber(int bank, int slot) { return bank * kSlots + slot; }
constexpr int bankOf(int number) { return number / kSlots; }
constexpr int slotOf(int number) { return number % kSlots; }
constexpr bool isUserBank(int bank) { return bank < kUserBanks; }

// "U1" ... "U4", "F1" ... "F4".
inline std::string bankLabel(int bank)
{
    return (isUserBank(bank) ? "U" : "F") + std::to_string(isUserBank(bank) ? bank + 1 : bank - kUserBanks + 1);
}

// "U1 P 5": the program's label in lists and menus.
inline std::string programLabel(int bank, int slot) { return bankLabel(bank) + " P " + std::to_string(slot + 1); }

// "U1:1", "F2:57": the label of a bank transfer's progress.
inline std::string progressLabel(int bank, int slot) { return bankLabel(bank) + ":" + std::to_string(slot + 1); }

// "U 1: P 1 ": what the host's program-number parameter shows before the program's name.
inline std::string hostProgramPrefix(int number)
{
    const int bank = bankOf(number);
    const bool user = isUserBank(bank);
    return std::string(user ? "U " : "F ") + std::to_string(user ? bank + 1 : bank - kUserBanks + 1) + ": P "
           + std::to_string(slotOf(number) + 1) + " ";
}

// ---- NRPN controllers -----------------------------------------------------------------------------
constexpr int kCcDataMsb = 6;
constexpr int kCcBankSelect = 32;
constexpr int kCcDataLsb = 38;
constexpr int kCcNrpnLsb = 98;
constexpr int kCcNrpnMsb = 99;

// The controllers that move the instrument's NRPN registers.
constexpr bool isNrpnController(int number)
{
    return number == kCcDataMsb || number == kCcDataLsb || number == kCcNrpnLsb || number == kCcNrpnMsb;
}

// The NRPN controllers and bank select: controllers that address the instrument's memory rather
// than play it.
constexpr bool isAddressingController(int number) { return isNrpnController(number) || number == kCcBankSelect; }

// ---- System Exclusive -----------------------------------------------------------------------------
constexpr std::uint8_t kSysexStart = 0xF0;
constexpr std::uint8_t kSysexEnd = 0xF7;
constexpr std::uint8_t kDsiId = 0x01;
constexpr std::uint8_t kModuleId = 0x2B;     // Prophet 12 Module
constexpr std::uint8_t kKeyboardId = 0x2A;   // Prophet 12 keyboard: answered alike

// Either Prophet 12: the module or the keyboard.
constexpr bool isProphet12Id(int id) { return (id & 0xFE) == kKeyboardId; }

// Opcodes, the fourth byte of a frame.
enum SysexOpcode : std::uint8_t
{
    kProgramDump = 0x02,        // bank, program, packed record
    kEditBufferDump = 0x03,     // packed record
    kProgramRequest = 0x05,     // bank, program
    kEditBufferRequest = 0x06,
    kGlobalRequest = 0x0E,
    kGlobalDump = 0x0F
};
} // namespace Numbering
