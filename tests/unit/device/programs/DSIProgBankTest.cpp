/*
 * Checks Bank_Program, which keeps up to 99 program records of 1024 bytes each in m_Data, plus a
 * separate 1024-byte current patch in m_Patch. The tests cover copying one factory bank, slicing
 * one bank out of a block that holds all banks, storing packed program dumps slot by slot, and
 * reading and writing the 16-byte name at record offset 402. They also cover copying between slots
 * and the current patch. The helpers make records whose bytes depend on a tag, so a slot's
 * contents show which record landed there. Where a full bank is rewritten, the tests check that
 * its storage pointer stays the same, which shows the bank was overwritten in place.
 */
#include <gtest/gtest.h>

#include "device/programs/DSIProgBank.h"
#include "device/programs/ProgramFormat.h"
#include "resources/BuiltinData.h"

namespace PF = ProgramFormat;

namespace
{
// One bank holds 99 slots of 1024 bytes: 99 * 1024 = 101376.
constexpr int kBank = 101376;

// A record whose every byte tells the slot it was made for.
std::vector<juce::uint8> taggedRecord(int tag)
{
    // Byte i is (tag * 37 + i * 11) & 0xFF. For example, tag 1 gives 37, 48, 59, ... from byte 0
    // on, and tag 2 starts at 74.
    std::vector<juce::uint8> record(PF::kRecordSize);
    for (int i = 0; i < PF::kRecordSize; ++i)
        record[static_cast<size_t>(i)] = static_cast<juce::uint8>((tag * 37 + i * 11) & 0xFF);
    return record;
}

// count program dumps of tagged records (tags first, first + 1, ...), then extra stray bytes.
juce::Array<juce::uint8> programDumps(int count, int firstTag, int extraBytes = 0)
{
    juce::Array<juce::uint8> frames;
    for (int k = 0; k < count; ++k)
    {
        const auto record = taggedRecord(firstTag + k);
        // The six header bytes come first. pack writes the packed record from offset 6, and the
        // last byte is set to the SysEx end byte 0xF7.
        juce::uint8 frame[PF::kProgramDumpSize] = {0xF0, 0x01, 0x2B, 0x02, 0x07, 0x63};
        PF::pack(record.data(), PF::kRecordSize, frame + 6);
        frame[PF::kProgramDumpSize - 1] = 0xF7;
        frames.addArray(static_cast<const juce::uint8*>(frame), PF::kProgramDumpSize);
    }
    // An index of -1 makes insertMultiple append, so the stray 0x55 bytes go after the last frame.
    frames.insertMultiple(-1, 0x55, extraBytes);
    return frames;
}

// A bank of 99 slots, slot k holding taggedRecord(1000 + k).
void fillBank(Bank_Program& bank)
{
    // The data is cleared first, so the bank ends with exactly 99 slots whatever it held before.
    bank.m_Data.clear();
    for (int k = 0; k < PF::kSlots; ++k)
    {
        const auto record = taggedRecord(1000 + k);
        bank.m_Data.addArray(record.data(), PF::kRecordSize);
    }
}

// Copies slot k straight out of m_Data, with no range check; the caller must only ask for slots
// the data holds.
std::vector<juce::uint8> slot(const Bank_Program& bank, int k)
{
    return std::vector<juce::uint8>(bank.m_Data.begin() + k * PF::kRecordSize,
                                    bank.m_Data.begin() + (k + 1) * PF::kRecordSize);
}

std::vector<juce::uint8> bytesOf(const juce::MemoryBlock& block)
{
    const auto* p = static_cast<const juce::uint8*>(block.getData());
    return std::vector<juce::uint8>(p, p + block.getSize());
}

// Overwrites the 16-byte name field at offset + 402. Zero bytes inside bytes16 are written too,
// because the loop counts to 16 and does not stop at the first zero.
void writeName(juce::Array<juce::uint8>& data, int offset, const char* bytes16)
{
    for (int k = 0; k < 16; ++k)
        data.set(offset + 402 + k, static_cast<juce::uint8>(bytes16[k]));
}
} // namespace

TEST(BankProgram, NewBankIsEmpty)
{
    Bank_Program bank("User Bank 1");
    EXPECT_EQ(bank.m_Name, juce::String("User Bank 1"));
    EXPECT_EQ(bank.m_Data.size(), 0);
    EXPECT_EQ(bank.m_Patch.size(), 1024);
    EXPECT_EQ(bank.get_ProgramName(0), juce::String());
    EXPECT_EQ(bytesOf(bank.GetDataM(0)), std::vector<juce::uint8>(1024, 0));
    EXPECT_EQ(bytesOf(bank.CollectPatch()), std::vector<juce::uint8>(1024, 0));
    EXPECT_EQ(bank.PatchGetName(), juce::String());
}

// Bank 2 is read from 13 + 2 * 101376 = 202765 in the built-in data. The patch byte set beforehand
// must survive, so preloading touches only m_Data.
TEST(BankProgram, PreloadFactoryDataCopiesOneBankInPlace)
{
    Bank_Program bank("Factory Bank 3");
    bank.m_Patch.set(7, 99);
    bank.PreloadFactoryData(2);
    ASSERT_EQ(bank.m_Data.size(), kBank);
    EXPECT_EQ(0, std::memcmp(bank.m_Data.getRawDataPointer(), resource_BankFolder_p12data_p12 + 202765, kBank));
    EXPECT_EQ(bank.m_Patch[7], 99);

    // A full bank keeps its storage, other threads may be reading it.
    const juce::uint8* storage = bank.m_Data.getRawDataPointer();
    // Each factory bank f is read from 13 + f * 101376, and the same buffer is reused for every
    // load.
    for (int f = 0; f < 4; ++f)
    {
        bank.PreloadFactoryData(f);
        ASSERT_EQ(bank.m_Data.getRawDataPointer(), storage);
        EXPECT_EQ(0, std::memcmp(storage, resource_BankFolder_p12data_p12 + 13 + f * kBank, kBank)) << f;
    }
    // Bank numbers -1 and 4 change nothing: the buffer still holds bank 3, the last one loaded.
    for (int f : {-1, 4})
    {
        bank.PreloadFactoryData(f);
        EXPECT_EQ(0, std::memcmp(storage, resource_BankFolder_p12data_p12 + 13 + 3 * kBank, kBank)) << f;
    }
}

TEST(BankProgram, LoadBankFromAllDataReadsItsRange)
{
    // Each bank of a full block carries its own byte pattern; the markers are not looked at.
    juce::MemoryBlock block(811034, false);
    // The first 13 bytes are 'x'. After that, byte i holds bank * 17 + (i - 13) % 251, cut to 8
    // bits. The block size is 811034 = 13 + 8 * 101376 + 13, which leaves 13 bytes past the last
    // bank.
    auto* bytes = static_cast<juce::uint8*>(block.getData());
    for (int i = 0; i < 811034; ++i)
        bytes[i] = static_cast<juce::uint8>(i < 13 ? 'x' : ((i - 13) / kBank) * 17 + (i - 13) % 251);
    for (int b = 0; b < 8; ++b)
    {
        Bank_Program bank("b");
        bank.LoadBankFromAllData(b, block);
        ASSERT_EQ(bank.m_Data.size(), kBank);
        EXPECT_EQ(0, std::memcmp(bank.m_Data.getRawDataPointer(), bytes + 13 + b * kBank, kBank)) << b;
        // Slot k of bank b starts at 13 + b * 101376 + k * 1024.
        EXPECT_EQ(bytesOf(bank.GetDataM(40)), std::vector<juce::uint8>(bytes + 13 + b * kBank + 40 * 1024,
                                                                       bytes + 13 + b * kBank + 41 * 1024));
    }

    // A block of 1001 bytes: bank 0 gets 988 bytes, everything else is 0.
    juce::MemoryBlock shortBlock(bytes, 1001);
    // Each bank is filled with tagged records first, so zeros found afterwards prove the data was
    // overwritten. Bank 0 gets 1001 - 13 = 988 bytes. Bank 1 would start at byte 101389, which
    // lies beyond the block.
    for (int b = 0; b < 8; ++b)
    {
        Bank_Program bank("b");
        fillBank(bank);
        const juce::uint8* storage = bank.m_Data.getRawDataPointer();
        bank.LoadBankFromAllData(b, shortBlock);
        ASSERT_EQ(bank.m_Data.size(), kBank);
        EXPECT_EQ(bank.m_Data.getRawDataPointer(), storage);
        const int taken = b == 0 ? 988 : 0;
        EXPECT_EQ(0, std::memcmp(storage, bytes + 13, static_cast<size_t>(taken)));
        for (int i = taken; i < kBank; ++i)
            ASSERT_EQ(storage[i], 0) << "bank " << b << " byte " << i;
    }

    // Even with an empty block, the bank is sized to a full 101376 bytes.
    juce::MemoryBlock empty;
    Bank_Program bank("b");
    bank.LoadBankFromAllData(7, empty);
    EXPECT_EQ(bank.m_Data.size(), kBank);
}

TEST(BankProgram, AddPBankPackedDataStoresFramesBySlot)
{
    struct Case { const char* what; bool fullBank; int frames; int extra; int slotsAfter; int replaced; };
    // replaced is how many leading slots take frame k's record; the slots after them keep their
    // fillBank tags. 120 frames still give only 99 slots. 1177 stray bytes are too few for one
    // frame, so they add nothing. A new bank grows only by the frames it gets.
    const Case cases[] = {
        {"50 frames on a device bank", true, 50, 0, 99, 50},
        {"99 frames and 1177 stray bytes", true, 99, 1177, 99, 99},
        {"120 frames", true, 120, 0, 99, 99},
        {"10 frames on a new bank", false, 10, 0, 10, 10},
        {"too short for one frame", true, 0, 1177, 99, 0},
        {"nothing on a new bank", false, 0, 500, 0, 0},
    };
    for (const auto& c : cases)
    {
        Bank_Program bank("b");
        if (c.fullBank)
            fillBank(bank);
        bank.AddPBankPackedData(programDumps(c.frames, 0, c.extra));
        ASSERT_EQ(bank.m_Data.size(), c.slotsAfter * 1024) << c.what;
        for (int k = 0; k < c.slotsAfter; ++k)
            ASSERT_EQ(slot(bank, k), taggedRecord(k < c.replaced ? k : 1000 + k)) << c.what << " slot " << k;
        // Asking for the first slot past the data returns 1024 zero bytes instead of failing.
        EXPECT_EQ(bytesOf(bank.GetDataM(c.slotsAfter)), std::vector<juce::uint8>(1024, 0)) << c.what;
    }
}

// set_ProgramName pads the name with spaces to 16 bytes. get_ProgramName trims trailing blanks,
// while PatchGetName returns all 16 characters, as "Lead" followed by 12 spaces shows.
TEST(BankProgram, ProgramNames)
{
    Bank_Program bank("b");
    fillBank(bank);
    const juce::uint8* storage = bank.m_Data.getRawDataPointer();

    bank.set_ProgramName(5, "Lead");
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(bank.m_Data[5 * 1024 + 402 + k], static_cast<juce::uint8>("Lead            "[k]));
    EXPECT_EQ(bank.get_ProgramName(5), juce::String("Lead"));
    for (int k = 0; k < 16; ++k)
        bank.m_Patch.set(402 + k, bank.m_Data[5 * 1024 + 402 + k]);
    EXPECT_EQ(bank.PatchGetName(), juce::String("Lead            "));

    // The same rule as a program record: cut at 16, codes outside 20-159 as blanks.
    bank.set_ProgramName(6, juce::String::fromUTF8("Twenty Characters!!! \xc3\xa9"));
    // "Twenty Characters!!! é" is cut to its first 16 characters. Byte 418, just past the 16-byte
    // field, must keep its tagged value.
    EXPECT_EQ(bank.get_ProgramName(6), juce::String("Twenty Character"));
    EXPECT_EQ(slot(bank, 6)[418], taggedRecord(1006)[418]);

    // A zero byte adds nothing; trailing white space goes; a slot past the data has no name.
    writeName(bank.m_Data, 7 * 1024, "AB\0CD\t \0        ");
    // Of "AB\0CD\t \0" followed by 8 spaces, both zero bytes are skipped and the trailing tab and
    // spaces are trimmed, which leaves "ABCD". PatchGetName skips the zeros but does not trim, so
    // it returns 14 characters.
    EXPECT_EQ(bank.get_ProgramName(7), juce::String("ABCD"));
    writeName(bank.m_Patch, 0, "AB\0CD\t \0        ");
    EXPECT_EQ(bank.PatchGetName(), juce::String("ABCD\t         "));
    EXPECT_EQ(bank.get_ProgramName(99), juce::String());
    EXPECT_EQ(bank.get_ProgramName(-1), juce::String());

    // Setting a name on slots -1, 99 or 120 changes no byte and does not move the storage.
    const auto before = bank.m_Data;
    for (int k : {-1, 99, 120})
        bank.set_ProgramName(k, "Nowhere");
    EXPECT_EQ(bank.m_Data, before);
    EXPECT_EQ(bank.m_Data.getRawDataPointer(), storage);

    // Naming slot 0 of an empty bank does not create the slot.
    Bank_Program empty("e");
    empty.set_ProgramName(0, "Nothing");
    EXPECT_EQ(empty.m_Data.size(), 0);
}

TEST(BankProgram, SlotCopiesAndCurrentPatch)
{
    Bank_Program bank("Program Bank");
    fillBank(bank);
    const juce::uint8* storage = bank.m_Data.getRawDataPointer();

    // GetDataM returns a copy of the slot; slots -1 and 99 come back as 1024 zeros.
    EXPECT_EQ(bytesOf(bank.GetDataM(98)), taggedRecord(1098));
    EXPECT_EQ(bytesOf(bank.GetDataM(-1)), std::vector<juce::uint8>(1024, 0));
    EXPECT_EQ(bytesOf(bank.GetDataM(99)), std::vector<juce::uint8>(1024, 0));

    const auto program = taggedRecord(7);
    // PatchSetCollect writes the block into both the slot and the current patch.
    bank.PatchSetCollect(3, juce::MemoryBlock(program.data(), program.size()));
    EXPECT_EQ(slot(bank, 3), program);
    EXPECT_EQ(bytesOf(bank.CollectPatch()), program);

    // A short block supplies zeros; a slot outside 0-98 gets nothing but the patch still changes.
    std::vector<juce::uint8> shortProgram(program.begin(), program.begin() + 100);
    std::vector<juce::uint8> padded = shortProgram;
    padded.resize(1024, 0);
    bank.PatchSetCollect(4, juce::MemoryBlock(shortProgram.data(), shortProgram.size()));
    EXPECT_EQ(slot(bank, 4), padded);
    const auto before = bank.m_Data;
    // Slot 99 lies past the bank, so only the patch takes the program and m_Data stays byte for
    // byte the same.
    bank.PatchSetCollect(99, juce::MemoryBlock(program.data(), program.size()));
    EXPECT_EQ(bytesOf(bank.CollectPatch()), program);
    EXPECT_EQ(bank.m_Data, before);

    // PatchGetCollect stores the patch in the slot and returns it; a bad slot is left alone.
    EXPECT_EQ(bytesOf(bank.PatchGetCollect(-1)), program);
    EXPECT_EQ(bank.m_Data, before);
    EXPECT_EQ(bytesOf(bank.PatchGetCollect(10)), program);
    EXPECT_EQ(slot(bank, 10), program);
    EXPECT_EQ(bank.m_Data.size(), kBank);
    EXPECT_EQ(bank.m_Data.getRawDataPointer(), storage);
}

// On an empty bank, writing slot 0 creates it, giving 1024 bytes. Storing the patch into slot 1,
// the next free slot, grows the bank to 2048 bytes. Slot 99 adds nothing.
TEST(BankProgram, TemporaryBankGrowsInSlotOrder)
{
    Bank_Program bank("temporary");
    const auto program = taggedRecord(1);
    bank.PatchSetCollect(0, juce::MemoryBlock(program.data(), program.size()));
    EXPECT_EQ(bank.m_Data.size(), 1024);
    bank.PatchGetCollect(1);
    EXPECT_EQ(bank.m_Data.size(), 2048);
    EXPECT_EQ(slot(bank, 1), program);
    bank.PatchGetCollect(99);
    EXPECT_EQ(bank.m_Data.size(), 2048);
}
