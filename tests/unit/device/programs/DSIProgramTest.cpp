/*
 * Checks DSI_Program, which holds one 1024-byte program record in m_Data. Pack_Data packs a record
 * into a 1176-byte edit buffer dump: a 4-byte header, 1171 packed bytes, then 0xF7. Each group of
 * up to 7 record bytes becomes a header byte, whose bit k is the top bit of byte k, followed by
 * the 7-bit low parts. Since 1024 = 146 * 7 + 2, the record packs as 146 full packets of 8 bytes
 * (1168 bytes) plus a final 3-byte packet, 1171 bytes in all. UnPack_Data reverses this,
 * DataFilter accepts input by its length, and the name occupies 16 bytes at offset 402.
 */
#include <gtest/gtest.h>

#include <random>

#include "device/programs/DSIProgram.h"
#include "device/programs/ProgramFormat.h"
#include "resources/BuiltinData.h"

namespace PF = ProgramFormat;

namespace
{
juce::Array<juce::uint8> zeroRecord()
{
    juce::Array<juce::uint8> record;
    record.resize(PF::kRecordSize);
    return record;
}

juce::Array<juce::uint8> randomRecord(std::mt19937& gen)
{
    juce::Array<juce::uint8> record;
    for (int i = 0; i < PF::kRecordSize; ++i)
        record.add(static_cast<juce::uint8>(gen() & 0xFF));
    return record;
}

juce::Array<juce::uint8> slice(const juce::Array<juce::uint8>& bytes, int start, int count)
{
    return juce::Array<juce::uint8>(bytes.getRawDataPointer() + start, count);
}

juce::Array<juce::uint8> bytesOf(std::initializer_list<int> values)
{
    juce::Array<juce::uint8> bytes;
    for (int v : values)
        bytes.add(static_cast<juce::uint8>(v));
    return bytes;
}

void setName(DSI_Program& p, const char* bytes16)
{
    for (int k = 0; k < 16; ++k)
        p.m_Data.set(402 + k, static_cast<juce::uint8>(bytes16[k]));
}
} // namespace

TEST(DSIProgramPacking, KnownPacketsAndFrame)
{
    DSI_Program p;
    auto record = zeroRecord();
    // The top bits of 0x82 (byte 1) and 0xFF (byte 6) give the header 0x02 | 0x40 = 0x42, followed
    // by the low parts 01 02 03 04 05 06 7F.
    const juce::uint8 first[] = {0x01, 0x82, 0x03, 0x04, 0x05, 0x06, 0xFF};
    for (int i = 0; i < 7; ++i)
        record.set(i, first[i]);
    // Record bytes 1022 and 1023 form the final packet: the header 0x01 carries the top bit of
    // 0x80, which leaves the data bytes 0x00 and 0x01.
    record.set(1022, 0x80);
    record.set(1023, 0x01);

    const auto dump = p.Pack_Data(record);
    ASSERT_EQ(dump.size(), 1176);
    EXPECT_EQ(dump[0], 0xF0);
    EXPECT_EQ(dump[1], 0x01);
    EXPECT_EQ(dump[2], 0x2B);
    EXPECT_EQ(dump[3], 0x03);
    EXPECT_EQ(dump[1175], 0xF7);
    const juce::uint8 packet0[] = {0x42, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x7F};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(dump[4 + i], packet0[i]) << "byte " << i;
    // The three-byte last packet starts at packed byte 1168.
    EXPECT_EQ(dump[4 + 1168], 0x01);
    EXPECT_EQ(dump[4 + 1169], 0x00);
    EXPECT_EQ(dump[4 + 1170], 0x01);
}

TEST(DSIProgramPacking, ZeroRecordGivesZeroBody)
{
    DSI_Program p;
    auto record = zeroRecord();
    const auto dump = p.Pack_Data(record);
    ASSERT_EQ(dump.size(), 1176);
    // A zero record produces only zero bytes between the 4-byte header and the closing 0xF7.
    for (int i = 4; i < 1175; ++i)
        ASSERT_EQ(dump[i], 0) << "byte " << i;
}

TEST(DSIProgramPacking, RandomRecordsRoundTrip)
{
    std::mt19937 gen(12345);
    DSI_Program packer;
    for (int round = 0; round < 200; ++round)
    {
        auto record = randomRecord(gen);
        if (round == 0)
            for (int i = 0; i < PF::kRecordSize; ++i)
                record.set(i, 0xFF); // every high bit, the last packet's included
        const auto dump = packer.Pack_Data(record);
        // Every byte between the leading 0xF0 and the closing 0xF7 must stay below 0x80, which
        // makes it a valid MIDI data byte.
        for (int i = 1; i < 1175; ++i)
            ASSERT_LT(dump[i], 0x80) << "round " << round << " byte " << i;

        DSI_Program target;
        // Only the 1171 packed bytes after the 4-byte header go to UnPack_Data.
        target.UnPack_Data(slice(dump, 4, PF::kPackedSize));
        ASSERT_EQ(target.m_Data, record) << "round " << round;
    }
}

TEST(DSIProgramPacking, PackLeavesOwnRecordAndZeroFillsShortInput)
{
    DSI_Program p;
    const auto before = p.m_Data;
    juce::Array<juce::uint8> shortRecord;
    shortRecord.add(0x81);
    const auto dump = p.Pack_Data(shortRecord);
    ASSERT_EQ(dump.size(), 1176);
    // The single byte 0x81 packs as the header 0x01 and the data byte 0x01. The 1023 missing
    // record bytes count as zeros, and the object's own record stays untouched.
    EXPECT_EQ(dump[4], 0x01);
    EXPECT_EQ(dump[5], 0x01);
    for (int i = 6; i < 1175; ++i)
        ASSERT_EQ(dump[i], 0) << "byte " << i;
    EXPECT_EQ(p.m_Data, before);
}

TEST(DSIProgramPacking, UnpackOfOddInputs)
{
    DSI_Program p;

    // Short input: the record bytes it does not reach are 0.
    p.UnPack_Data(bytesOf({0x03, 0x10, 0x20}));
    ASSERT_EQ(p.m_Data.size(), 1024);
    // Header 0x03 sets the top bit of the first two data bytes, so 0x10 becomes 0x90 and 0x20
    // becomes 0xA0.
    EXPECT_EQ(p.m_Data[0], 0x90);
    EXPECT_EQ(p.m_Data[1], 0xA0);
    for (int i = 2; i < 1024; ++i)
        ASSERT_EQ(p.m_Data[i], 0) << "byte " << i;

    // A data byte with bit 7 already set wraps modulo 256; bit 7 of a first byte means nothing.
    p.UnPack_Data(bytesOf({0x81, 0xFF, 0x05}));
    // 0xFF plus 0x80 from bit 0 of 0x81 is 0x17F, kept as 0x7F. Bit 1 is clear, so 0x05 is kept as
    // it is.
    EXPECT_EQ(p.m_Data[0], 0x7F);
    EXPECT_EQ(p.m_Data[1], 0x05);

    // Longer input: what falls beyond byte 1023 is dropped.
    juce::Array<juce::uint8> longInput;
    longInput.insertMultiple(0, 0x7F, 1500);
    p.UnPack_Data(longInput);
    ASSERT_EQ(p.m_Data.size(), 1024);
    // With every input byte 0x7F, record byte 1023 is data byte 1 of the last packet; bit 1 of its
    // header is set, so it becomes 0xFF.
    EXPECT_EQ(p.m_Data[1023], 0xFF);

    p.UnPack_Data({});
    ASSERT_EQ(p.m_Data.size(), 1024);
    EXPECT_EQ(p.m_Data[500], 0);
}

TEST(DSIProgramDataFilter, TakesTheThreeFormsByLength)
{
    std::mt19937 gen(7);
    auto record = randomRecord(gen);
    DSI_Program packer;
    const auto editDump = packer.Pack_Data(record);

    // A program dump is 6 header bytes + 1171 packed bytes + 0xF7 = 1178 bytes; the edit buffer
    // dump is 1176 bytes and a raw record is 1024.
    auto programDump = bytesOf({0x00, 0x01, 0x2B, 0x02, 0x03, 0x04}); // no F0: not examined
    programDump.addArray(editDump.getRawDataPointer() + 4, PF::kPackedSize);
    programDump.add(0xF7);

    struct Case { const char* what; juce::Array<juce::uint8> bytes; bool taken; };
    const Case cases[] = {
        {"program dump", programDump, true},
        {"edit buffer dump", editDump, true},
        {"raw record", record, true},
        {"1177 bytes", slice(programDump, 0, 1177), false},
        {"1175 bytes", slice(editDump, 0, 1175), false},
        {"1023 bytes", slice(record, 0, 1023), false},
        {"empty", {}, false},
    };
    // Input of any other length is rejected and leaves the built-in record unchanged. Every
    // accepted form must unpack to the same record.
    for (const auto& c : cases)
    {
        DSI_Program p;
        const auto before = p.m_Data;
        EXPECT_EQ(p.DataFilter(c.bytes), c.taken) << c.what;
        EXPECT_EQ(p.m_Data, c.taken ? record : before) << c.what;
        EXPECT_EQ(p.m_Data.size(), 1024) << c.what;
    }
}

TEST(DSIProgramInitial, NewObjectHoldsTheBuiltInProgram)
{
    DSI_Program p;
    ASSERT_EQ(p.m_Data.size(), 1024);
    // GetName returns all 16 name characters, trailing spaces included.
    EXPECT_EQ(p.GetName(), juce::String("Basic Program   "));
    EXPECT_EQ(p.m_FrameCount, 0);

    // Both halves of the record, starting at 0 and at 512, are checked at the same offsets. Twenty
    // bytes from 402 hold "Basic Program" padded with spaces.
    for (int layer : {0, 512})
    {
        for (int k = 0; k < 20; ++k)
            EXPECT_EQ(p.m_Data[layer + 402 + k], static_cast<juce::uint8>(k < 13 ? "Basic Program"[k] : ' '));
        EXPECT_EQ(p.m_Data[layer + 424], 60);
        EXPECT_EQ(p.m_Data[layer + 425], 1);
        EXPECT_EQ(p.m_Data[layer + 426], 0);
        EXPECT_EQ(p.m_Data[layer + 296], 0);
    }

    // Bit 7 of every record byte comes from the packet headers of the built-in dump.
    const juce::uint8* packed = resource_BankFolder_basicprogram_p_p + 6;
    int highBytes = 0;
    for (int i = 0; i < 1024; ++i)
    {
        const int group = i / 7, k = i % 7;
        const bool high = (packed[group * 8] >> k) & 1;
        ASSERT_EQ(p.m_Data[i], (packed[group * 8 + 1 + k] | (high ? 0x80 : 0))) << "byte " << i;
        highBytes += p.m_Data[i] > 127 ? 1 : 0;
    }
    // At least one byte must have its top bit set, so the header path is really exercised.
    EXPECT_GT(highBytes, 0);
}

TEST(DSIProgramNames, GetNameShowsControlBytesAsA)
{
    DSI_Program p;
    // A zero byte shows as 'A', and the name keeps all 16 positions.
    setName(p, "Bass\0           ");
    EXPECT_EQ(p.GetName(), juce::String("BassA           "));

    // 0x1F shows as 'A', and 0x20 shows as a space. The bytes 0x7F, 0x80, 0xE9 and 0xFF are shown
    // as their own codes.
    setName(p, "\x1F\x20\x7F\x80\x9F\xA0\xE9\xFF        ");
    const juce::String name = p.GetName();
    ASSERT_EQ(name.length(), 16);
    EXPECT_EQ(name[0], 'A');
    EXPECT_EQ(name[1], ' ');
    EXPECT_EQ(name[2], 0x7F);
    EXPECT_EQ(name[3], 0x80);
    EXPECT_EQ(name[6], 0xE9);
    EXPECT_EQ(name[7], 0xFF);
}

TEST(DSIProgramNames, RenameStoresSixteenFilteredCharacters)
{
    // Rename keeps character codes from 20 to 159 and turns all others into spaces. The é (233),
    // the code 19 and the code 160 become blanks, while 20 and 159 are kept. Names longer than 16
    // characters are cut, and shorter ones are padded.
    struct Case { juce::String name; const char* stored; };
    const Case cases[] = {
        {"Lead", "Lead            "},
        {"", "                "},
        {"Twenty Characters!!!", "Twenty Character"},
        {juce::String::fromUTF8("Caf\xc3\xa9 Noir"), "Caf  Noir       "},            // e acute (233)
        {juce::String::charToString(20) + juce::String::charToString(19) + "x", "\x14 x             "},
        {juce::String::charToString(159) + juce::String::charToString(160), "\x9F               "},
    };
    for (const auto& c : cases)
    {
        DSI_Program p;
        // Bytes 418-421 are given known values, so a write past the 16-byte field would show.
        // Everything outside 402-417 must stay unchanged.
        for (int i = 418; i < 422; ++i)
            p.m_Data.set(i, static_cast<juce::uint8>(200 + i - 418));
        const auto before = p.m_Data;
        p.Rename(c.name);
        for (int k = 0; k < 16; ++k)
            EXPECT_EQ(p.m_Data[402 + k], static_cast<juce::uint8>(c.stored[k])) << c.name << " char " << k;
        for (int i = 0; i < 1024; ++i)
        {
            if (i < 402 || i > 417)
            {
                ASSERT_EQ(p.m_Data[i], before[i]) << c.name << " byte " << i;
            }
        }
    }
}

TEST(DSIProgramCopy, CopyFromMTakesOnlyWholeRecords)
{
    std::mt19937 gen(3);
    const auto record = randomRecord(gen);
    // Only a block of exactly 1024 bytes replaces the record; sizes 0, 1023 and 1025 leave it as
    // it was. The frame count is never touched.
    for (size_t size : {size_t(0), size_t(1023), size_t(1025), size_t(1024)})
    {
        DSI_Program p;
        p.m_FrameCount = 5;
        const auto before = p.m_Data;
        juce::MemoryBlock block(size, true);
        block.copyFrom(record.getRawDataPointer(), 0, juce::jmin(size, size_t(1024)));
        p.CopyFromM(block);
        EXPECT_EQ(p.m_Data, size == 1024 ? record : before) << size;
        EXPECT_EQ(p.m_FrameCount, 5);
    }
}
