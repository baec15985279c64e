/*
 * Implements the 7-in-8 packing used by SysEx frames. Each group of 7 record bytes becomes a
 * packet made of a flag byte, whose bit k holds the top bit of byte k, followed by the 7 bytes
 * with their top bit cleared. 1024 record bytes give 146 full packets and a last packet of 1 + 2
 * bytes, 1171 bytes in all. unpack reverses this exactly.
 */
#include "device/programs/ProgramFormat.h"

namespace ProgramFormat
{
namespace
{
constexpr int kGroupBytes = 7;
constexpr int kPacketBytes = 8;
constexpr int kGroups = (kRecordSize + kGroupBytes - 1) / kGroupBytes; // 147, the last one short
} // namespace

// Makes the header's kPackedSize and block sizes fail the build if they stop matching the packet
// layout.
static_assert(kPackedSize == (kGroups - 1) * kPacketBytes + 1 + kRecordSize % kGroupBytes,
              "packed size must follow from the packet layout");
static_assert(kAllBanksSize == 811034 && kFactoryDataSize == 405876, "block sizes");

void pack(const std::uint8_t* record, int recordSize, std::uint8_t* packed)
{
    for (int g = 0; g < kGroups; ++g)
    {
        std::uint8_t* packet = packed + g * kPacketBytes;
        std::uint8_t highBits = 0;
        for (int k = 0; k < kGroupBytes; ++k)
        {
            const int index = g * kGroupBytes + k;
            // The last group stops at the end of the record, so its packet is only 3 bytes and
            // packing never writes past kPackedSize.
            if (index >= kRecordSize)
                break;
            const std::uint8_t value = index < recordSize ? record[index] : 0;
            // For example, the value 0x9A at k = 2 is written as 0x1A, and bit 2 of the flag byte
            // is set.
            if ((value & 0x80) != 0)
                highBits = static_cast<std::uint8_t>(highBits | (1u << k));
            packet[1 + k] = static_cast<std::uint8_t>(value & 0x7F);
        }
        packet[0] = highBits;
    }
}

void unpack(const std::uint8_t* packed, int packedSize, std::uint8_t* record)
{
    auto input = [packed, packedSize](int index) -> std::uint8_t {
        // Packed bytes past packedSize read as 0, so short input unpacks to a zero tail.
        return index < packedSize ? packed[index] : 0;
    };
    for (int g = 0; g < kGroups; ++g)
    {
        const std::uint8_t highBits = input(g * kPacketBytes);
        for (int k = 0; k < kGroupBytes; ++k)
        {
            const int index = g * kGroupBytes + k;
            if (index >= kRecordSize)
                break;
            unsigned value = input(g * kPacketBytes + 1 + k);
            if ((highBits & (1u << k)) != 0)
                value += 128;
            record[index] = static_cast<std::uint8_t>(value & 0xFF);
        }
    }
}
} // namespace ProgramFormat
