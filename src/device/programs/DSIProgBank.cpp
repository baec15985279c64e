/*
 * Holds a bank as one flat byte array of records, each kRecordSize (1024) bytes, plus a separate
 * patch record. Whole banks come from the built-in factory data or an all-banks block through
 * LoadBank, or from program dump frames that a DSI_Program unpacks one at a time. Every slot write
 * goes through SlotForWrite, which can grow a short array but never shrinks it. Reads are clamped
 * to what the array holds and give zeros past it. The patch moves into and out of a slot through
 * PatchGetCollect and PatchSetCollect.
 */
#include "device/programs/DSIProgBank.h"

#include "device/programs/DSIProgram.h"
#include "device/programs/ProgramFormat.h"
#include "resources/BuiltinData.h"

namespace PF = ProgramFormat;

namespace
{
// Name bytes as characters; a zero byte adds nothing, bytes past the end of the data read as 0.
juce::String ReadName(const juce::Array<juce::uint8>& data, juce::int64 offset)
{
    // The spare last element stays zero, so the UTF-32 string is terminated; zero bytes are
    // skipped, so the bytes 'A' 0 'B' read as "AB".
    juce::juce_wchar chars[PF::kNameLength + 1] = {};
    int count = 0;
    for (int i = 0; i < PF::kNameLength; ++i)
    {
        const juce::int64 index = offset + i;
        // A negative or out-of-range index reads 0, so a slot beyond the array yields an empty
        // name.
        const juce::uint8 v = (index >= 0 && index < data.size()) ? data.getUnchecked(static_cast<int>(index)) : 0;
        if (v != 0)
            chars[count++] = juce::juce_wchar(v);
    }
    return juce::String(juce::CharPointer_UTF32(chars));
}

// Slot k starts at k * kRecordSize, worked out in 64 bits; slot 3 starts at 3072.
juce::int64 SlotOffset(int k) { return static_cast<juce::int64>(k) * PF::kRecordSize; }
} // namespace

Bank_Program::Bank_Program(juce::String name) : m_Name(name)
{
    m_Patch.insertMultiple(0, 0, PF::kRecordSize);
}

Bank_Program::~Bank_Program() = default;

void Bank_Program::LoadBank(const juce::uint8* source, juce::int64 sourceSize, juce::int64 offset)
{
    // A full bank keeps its storage: other threads may be reading it.
    if (m_Data.size() != PF::kBankSize)
        m_Data.resize(PF::kBankSize);
    juce::uint8* dest = m_Data.getRawDataPointer();
    // Clamps the copy to what the source holds past offset: for b = 8 in an 811,034-byte all-banks
    // block, offset is 13 + 8 * 101,376 = 811,021, so 13 bytes are copied and the remaining
    // 101,363 bytes are zeroed.
    const juce::int64 available = juce::jlimit<juce::int64>(0, PF::kBankSize, sourceSize - offset);
    if (available > 0)
        std::memcpy(dest, source + offset, static_cast<size_t>(available));
    std::memset(dest + available, 0, static_cast<size_t>(PF::kBankSize - available));
}

void Bank_Program::PreloadFactoryData(int f)
{
    if (f < 0 || f >= PF::kFactoryBanks)
        return;
    // Factory banks sit in the built-in factory data at the same bankOffset as in an all-banks
    // block.
    LoadBank(resource_BankFolder_p12data_p12, resource_BankFolder_p12data_p12Size, PF::bankOffset(f));
}

void Bank_Program::LoadBankFromAllData(int b, juce::MemoryBlock& block)
{
    // A negative bank is ignored; a bank lying past the end of the block loads as zeros because of
    // the clamp in LoadBank.
    if (b < 0)
        return;
    LoadBank(static_cast<const juce::uint8*>(block.getData()), static_cast<juce::int64>(block.getSize()),
             PF::bankOffset(b));
}

void Bank_Program::AddPBankPackedData(juce::Array<juce::uint8> frames)
{
    // Only whole frames count, at most kSlots: 2,500 bytes give 2 programs (2 * 1178 = 2356), and
    // the last 144 bytes are ignored. With fewer than one frame the bank is left untouched, and
    // slots past count keep their old contents.
    const int count = juce::jmin(frames.size() / PF::kProgramDumpSize, PF::kSlots);
    if (count == 0)
        return;
    DSI_Program program;
    for (int k = 0; k < count; ++k)
    {
        // Each slice is exactly kProgramDumpSize, so DataFilter takes its program-dump case and
        // skips the 6-byte header; the one DSI_Program is reused for every frame.
        program.DataFilter(juce::Array<juce::uint8>(frames.getRawDataPointer() + k * PF::kProgramDumpSize,
                                                    PF::kProgramDumpSize));
        if (juce::uint8* slot = SlotForWrite(k))
            std::memcpy(slot, program.m_Data.getRawDataPointer(), PF::kRecordSize);
    }
}

juce::uint8* Bank_Program::SlotForWrite(int k)
{
    // An out-of-range k gives nullptr, and the callers then skip the write.
    if (k < 0 || k >= PF::kSlots)
        return nullptr;
    // A bank shorter than the slot (a temporary bank) grows; a full bank never moves.
    const int needed = (k + 1) * PF::kRecordSize;
    if (m_Data.size() < needed)
        m_Data.resize(needed);
    return m_Data.getRawDataPointer() + SlotOffset(k);
}

juce::String Bank_Program::get_ProgramName(int k)
{
    // trimEnd removes the spaces that StoreName pads names with.
    return ReadName(m_Data, SlotOffset(k) + PF::kNameOffset).trimEnd();
}

void Bank_Program::set_ProgramName(int k, juce::String name)
{
    // Only a slot that holds a program is renamed.
    if (k < 0 || k >= PF::kSlots || SlotOffset(k + 1) > m_Data.size())
        return;
    // StoreName writes only the first kNameLength bytes of the 20-byte name field.
    DSI_Program::StoreName(m_Data.getRawDataPointer() + SlotOffset(k) + PF::kNameOffset, name);
}

juce::MemoryBlock Bank_Program::GetDataM(int k)
{
    // The block starts zeroed: a negative k, or a slot past the data, returns zeros, and a partly
    // present slot gets a zero tail.
    juce::MemoryBlock block(PF::kRecordSize, true);
    if (k < 0)
        return block;
    const juce::int64 start = SlotOffset(k);
    const juce::int64 available = juce::jlimit<juce::int64>(0, PF::kRecordSize, m_Data.size() - start);
    if (available > 0)
        block.copyFrom(m_Data.getRawDataPointer() + start, 0, static_cast<size_t>(available));
    return block;
}

juce::String Bank_Program::PatchGetName()
{
    return ReadName(m_Patch, PF::kNameOffset);
}

juce::MemoryBlock Bank_Program::PatchGetCollect(int k)
{
    // The patch is copied into slot k only when k is valid; the patch itself is returned either
    // way.
    if (juce::uint8* slot = SlotForWrite(k))
        for (int i = 0; i < PF::kRecordSize; ++i)
            slot[i] = m_Patch[i];
    return CollectPatch();
}

void Bank_Program::PatchSetCollect(int k, juce::MemoryBlock block)
{
    // m_Patch is public, so it is set back to record size before it is written through a raw
    // pointer.
    if (m_Patch.size() != PF::kRecordSize)
        m_Patch.resize(PF::kRecordSize);
    juce::uint8* slot = SlotForWrite(k);
    const auto* source = static_cast<const juce::uint8*>(block.getData());
    const size_t size = block.getSize();
    juce::uint8* patch = m_Patch.getRawDataPointer();
    // A block shorter than a record fills the rest with zeros, and a longer one is cut; the patch
    // and the slot receive the same bytes.
    for (size_t i = 0; i < static_cast<size_t>(PF::kRecordSize); ++i)
    {
        const juce::uint8 v = i < size ? source[i] : 0;
        patch[i] = v;
        if (slot != nullptr)
            slot[i] = v;
    }
}

juce::MemoryBlock Bank_Program::CollectPatch()
{
    juce::MemoryBlock block(PF::kRecordSize, true);
    for (int i = 0; i < PF::kRecordSize; ++i)
        static_cast<juce::uint8*>(block.getData())[i] = m_Patch[i];
    return block;
}
