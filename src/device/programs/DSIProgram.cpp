/*
 * Keeps one unpacked program record in m_Data and converts it to and from the instrument's SysEx
 * frames with ProgramFormat's 7-in-8 packing. A new object holds the built-in basic program.
 * DataFilter recognises a buffer by its length alone, and EditDumpOf and ProgramDumpOf wrap a
 * packed record between a header and the end byte. The name occupies the kNameLength bytes at
 * kNameOffset.
 */
#include "device/programs/DSIProgram.h"

#include "device/programs/ProgramFormat.h"
#include "resources/BuiltinData.h"

namespace PF = ProgramFormat;

DSI_Program::DSI_Program()
{
    // The header of the built-in dump is not examined.
    UnpackFrom(resource_BankFolder_basicprogram_p_p + PF::kProgramDumpHeader,
               juce::jmin(PF::kPackedSize, resource_BankFolder_basicprogram_p_pSize - PF::kProgramDumpHeader));
}

DSI_Program::~DSI_Program() = default;

juce::String DSI_Program::GetName()
{
    juce::juce_wchar chars[PF::kNameLength + 1] = {};
    for (int k = 0; k < PF::kNameLength; ++k)
    {
        const juce::uint8 v = m_Data[PF::kNameOffset + k];
        // Control bytes below 32 show as 'A', so a zeroed name reads as sixteen 'A's. All sixteen
        // elements are set, and the seventeenth stays 0 as the terminator.
        chars[k] = v < 32 ? juce::juce_wchar('A') : juce::juce_wchar(v);
    }
    return juce::String(juce::CharPointer_UTF32(chars));
}

void DSI_Program::Rename(juce::String name)
{
    // A short record is grown first, so the name bytes exist before StoreName writes them.
    if (m_Data.size() < PF::kRecordSize)
        m_Data.resize(PF::kRecordSize);
    StoreName(m_Data.getRawDataPointer() + PF::kNameOffset, name);
}

void DSI_Program::StoreName(juce::uint8* dest, const juce::String& name)
{
    auto p = name.getCharPointer();
    for (int k = 0; k < PF::kNameLength; ++k)
    {
        // Short names are padded with spaces and long ones are cut at 16 characters, so "Pad" is
        // stored as "Pad" followed by 13 spaces. A character outside 20 to 159 is stored as a
        // space.
        const juce::juce_wchar c = p.isEmpty() ? juce::juce_wchar(' ') : p.getAndAdvance();
        dest[k] = (c >= 20 && c <= 159) ? static_cast<juce::uint8>(c) : juce::uint8(32);
    }
}

void DSI_Program::CopyFromM(juce::MemoryBlock& block)
{
    // Only a block of exactly record size is accepted; any other size leaves the record unchanged.
    if (block.getSize() != static_cast<size_t>(PF::kRecordSize))
        return;
    m_Data.clearQuick();
    m_Data.addArray(static_cast<const juce::uint8*>(block.getData()), PF::kRecordSize);
}

void DSI_Program::UnPack_Data(juce::Array<juce::uint8> packed)
{
    UnpackFrom(packed.getRawDataPointer(), packed.size());
}

void DSI_Program::UnpackFrom(const juce::uint8* packed, int size)
{
    // Sizing first lets unpack write all kRecordSize bytes through the raw pointer.
    m_Data.resize(PF::kRecordSize);
    PF::unpack(packed, size, m_Data.getRawDataPointer());
}

// Returns a whole edit-buffer dump with the default device id, not just the packed bytes.
juce::Array<juce::uint8> DSI_Program::Pack_Data(juce::Array<juce::uint8>& record) { return EditDumpOf(record); }

namespace
{
juce::Array<juce::uint8> dumpOf(std::initializer_list<juce::uint8> head, const juce::Array<juce::uint8>& record)
{
    // Lays out the header bytes, then kPackedSize zeros that pack fills, then the end byte: a
    // 4-byte header gives 4 + 1171 + 1 = 1176 bytes, and a 6-byte header gives 1178.
    juce::Array<juce::uint8> dump(head.begin(), static_cast<int>(head.size()));
    const int start = dump.size();
    dump.insertMultiple(start, 0, PF::kPackedSize);
    PF::pack(record.getRawDataPointer(), juce::jmin(record.size(), PF::kRecordSize), dump.getRawDataPointer() + start);
    dump.add(Numbering::kSysexEnd);
    return dump;
}
} // namespace

juce::Array<juce::uint8> DSI_Program::EditDumpOf(const juce::Array<juce::uint8>& record, juce::uint8 deviceId)
{
    return dumpOf({ Numbering::kSysexStart, Numbering::kDsiId, deviceId, Numbering::kEditBufferDump }, record);
}

juce::Array<juce::uint8> DSI_Program::ProgramDumpOf(int bank, int program, const juce::Array<juce::uint8>& record,
                                                    juce::uint8 deviceId)
{
    // Bank and program are masked to 7 bits so they stay data bytes; for example, 130 becomes 2.
    return dumpOf({ Numbering::kSysexStart, Numbering::kDsiId, deviceId, Numbering::kProgramDump,
                    static_cast<juce::uint8>(bank & 0x7F), static_cast<juce::uint8>(program & 0x7F) },
                  record);
}

bool DSI_Program::DataFilter(juce::Array<juce::uint8> bytes)
{
    // Chooses the case by length only and never checks the header bytes; any other length returns
    // false and leaves m_Data as it was.
    switch (bytes.size())
    {
        case PF::kProgramDumpSize:
            UnpackFrom(bytes.getRawDataPointer() + PF::kProgramDumpHeader, PF::kPackedSize);
            return true;
        case PF::kEditDumpSize:
            UnpackFrom(bytes.getRawDataPointer() + PF::kEditDumpHeader, PF::kPackedSize);
            return true;
        case PF::kRecordSize:
            m_Data = bytes;
            return true;
        default:
            return false;
    }
}
