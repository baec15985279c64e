#pragma once

#include <cstdint>

#include "params/Numbering.h"

// Byte layouts of program records, packed programs, dumps and bank blocks. Plain C++ so that the
// build-time data generator uses the very same packing as the plug-in.
namespace ProgramFormat
{
constexpr int kRecordSize = Numbering::kProgramBytes;   // one program record, layer A then layer B
constexpr int kLayerSize = Numbering::kLayerSize;
constexpr int kPackedSize = 1171;     // 146 packets of 8 bytes and one of 3

constexpr int kProgramDumpSize = 1178;    // F0 01 dev 02 bank program, packed, F7
constexpr int kProgramDumpHeader = 6;
constexpr int kEditDumpSize = 1176;       // F0 01 2B 03, packed, F7
constexpr int kEditDumpHeader = 4;

// Record bytes (layer A; layer B is the same + kLayerSize).
constexpr int kNameOffset = 402;
constexpr int kNameLength = 16;       // the part of the name field the system reads and writes
constexpr int kNameFieldLength = 20;  // the instrument's whole name field
constexpr int kArpOnOff = 296;
constexpr int kSplitPoint = 424;
constexpr int kLayerMode = 425;
constexpr int kCategory = 426;

// Banks and the blocks that carry them.
constexpr int kSlots = Numbering::kSlots;
constexpr int kBankSize = kSlots * kRecordSize;   // 101,376
constexpr int kMarkerSize = 13;
inline constexpr char kDataBegin[] = "Roruz12 Data>";
inline constexpr char kDataEnd[] = "<Roruz12 Data";
inline constexpr char kListBegin[] = "Roruz12pList>";
inline constexpr char kListEnd[] = "<Roruz12pList";
constexpr int kDeviceBanks = Numbering::kBanks;
constexpr int kAllBanksSize = 2 * kMarkerSize + kDeviceBanks * kBankSize;              // 811,034
constexpr int kFactoryBanks = Numbering::kFactoryBanks;
constexpr int kListBodySize = 320;
constexpr int kFactoryDataSize = 4 * kMarkerSize + kFactoryBanks * kBankSize + kListBodySize; // 405,876

// Offset of bank b inside an all-banks block or the factory data.
constexpr long long bankOffset(int b) { return kMarkerSize + static_cast<long long>(b) * kBankSize; }

// Packs recordSize bytes of a record (missing bytes read as 0) into kPackedSize bytes at packed.
void pack(const std::uint8_t* record, int recordSize, std::uint8_t* packed);

// Unpacks packedSize bytes (missing bytes read as 0) into kRecordSize bytes at record.
void unpack(const std::uint8_t* packed, int packedSize, std::uint8_t* record);
} // namespace ProgramFormat
