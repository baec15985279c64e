#pragma once

#include "device/programs/ProgramFormat.h"
#include "support/DeviceFiles.h"

// The instrument's dump frames as the tests build them, byte by byte, around a packed record.
namespace DumpFrames
{
using DeviceFiles::Bytes;

// F0 01 device 02 bank program, the packed record, F7.
inline Bytes programDump(const Bytes& record, int bank, int program, juce::uint8 device = 0x2B)
{
    Bytes f(ProgramFormat::kProgramDumpSize);
    f[0] = 0xF0;
    f[1] = 0x01;
    f[2] = device;
    f[3] = 0x02;
    f[4] = static_cast<juce::uint8>(bank);
    f[5] = static_cast<juce::uint8>(program);
    ProgramFormat::pack(record.data(), ProgramFormat::kRecordSize, f.data() + ProgramFormat::kProgramDumpHeader);
    f.back() = 0xF7;
    return f;
}

// F0 01 device 03, the packed record, F7.
inline Bytes editDump(const Bytes& record, juce::uint8 device = 0x2B)
{
    Bytes f(ProgramFormat::kEditDumpSize);
    f[0] = 0xF0;
    f[1] = 0x01;
    f[2] = device;
    f[3] = 0x03;
    ProgramFormat::pack(record.data(), ProgramFormat::kRecordSize, f.data() + ProgramFormat::kEditDumpHeader);
    f.back() = 0xF7;
    return f;
}
} // namespace DumpFrames
