/*
 * Checks the built-in factory bank resource and the initial program dump against the record layout
 * and the parameter table. The resource holds a 13-byte opening marker, then four banks of 99
 * records of 1024 bytes, then a closing marker and a list block of zeros between two more markers.
 * factoryRecord finds a record by bank and slot, and outOfRange tests each byte against the
 * ParamList row for its position, with both 512-byte layer halves using the same rows. The tests
 * cover the framing, the ranges, names, shared bytes and layer modes, and compare names with what
 * Bank_Program reports after PreloadFactoryData.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "device/programs/DSIProgBank.h"
#include "device/programs/DSIProgram.h"
#include "device/programs/ProgramFormat.h"
#include "params/ParamList.h"
#include "resources/BuiltinData.h"

namespace PF = ProgramFormat;

namespace
{
// One bank is 99 records of 1024 bytes: 99 * 1024 = 101376.
constexpr int kBank = 101376;
const juce::uint8* factory() { return resource_BankFolder_p12data_p12; }
// The 13 skips the opening marker checked in BlockLayout; bank 1 slot 2, for example, starts at 13
// + 101376 + 2048 = 103437.
const juce::uint8* factoryRecord(int f, int k) { return factory() + 13 + f * kBank + k * 1024; }

// Copies exactly `count` bytes, so embedded zero bytes stay in the string and take part in
// comparisons.
std::string text(const juce::uint8* bytes, int count) { return std::string(reinterpret_cast<const char*>(bytes), size_t(count)); }

// Names every byte of a record that lies outside its parameter's range (the category: 0-25).
std::string outOfRange(const juce::uint8* record)
{
    std::string faults;
    for (int id = 0; id < 1024; ++id)
    {
        // Bytes 0-511 and 512-1023 are the two layers and share one table row each, so id 600 is
        // checked against row 88.
        const int layerId = id % 512;
        const int min = layerId == 426 ? 0 : ParamList::rows[layerId].min;
        const int max = layerId == 426 ? 25 : ParamList::rows[layerId].max;
        if (record[id] < min || record[id] > max)
            faults += " id " + std::to_string(id) + "=" + std::to_string(record[id]);
    }
    // An empty string means every byte passed, which is what the tests compare against.
    return faults;
}
} // namespace

TEST(FactoryData, BlockLayout)
{
    // 405876 = 13 + 4 * 101376 + 13 + 13 + 320 + 13: the banks end at 405517, followed by the
    // closing marker, the list marker, 320 zero bytes and the list's closing marker.
    ASSERT_EQ(resource_BankFolder_p12data_p12Size, 405876);
    EXPECT_EQ(text(factory(), 13), "Roruz12 Data>");
    EXPECT_EQ(text(factory() + 405517, 13), "<Roruz12 Data");
    EXPECT_EQ(text(factory() + 405530, 13), "Roruz12pList>");
    for (int i = 405543; i < 405863; ++i)
        ASSERT_EQ(factory()[i], 0) << "list byte " << i;
    EXPECT_EQ(text(factory() + 405863, 13), "<Roruz12pList");
}

TEST(FactoryData, InitialProgramDump)
{
    // 1178 bytes: a 6-byte header, the data, and the closing 0xF7 at index 1177.
    ASSERT_EQ(resource_BankFolder_basicprogram_p_pSize, 1178);
    const juce::uint8* dump = resource_BankFolder_basicprogram_p_p;
    const juce::uint8 header[] = {0xF0, 0x01, 0x29, 0x02, 0x00, 0x00};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(dump[i], header[i]) << i;
    EXPECT_EQ(dump[1177], 0xF7);
    // Every byte between header and 0xF7 must have its top bit clear, as MIDI System Exclusive
    // data bytes must.
    for (int i = 6; i < 1177; ++i)
        ASSERT_LT(dump[i], 0x80) << "byte " << i;

    // A default-constructed DSI_Program's record must also pass the same range check as the
    // factory records.
    DSI_Program initial;
    EXPECT_EQ(outOfRange(initial.m_Data.getRawDataPointer()), "");
}

TEST(FactoryData, EveryByteWithinItsParameterRange)
{
    for (int f = 0; f < 4; ++f)
        for (int k = 0; k < 99; ++k)
            EXPECT_EQ(outOfRange(factoryRecord(f, k)), "") << "bank " << f << " slot " << k;
}

TEST(FactoryData, NamesCategoriesAndLayerModes)
{
    std::set<std::string> names;
    std::set<int> categories, modes;
    int highBytes = 0, arpeggiated = 0;
    for (int f = 0; f < 4; ++f)
    {
        // A fresh bank per factory bank is preloaded so its program names can be compared with the
        // raw record bytes.
        Bank_Program bank("Factory");
        bank.PreloadFactoryData(f);
        for (int k = 0; k < 99; ++k)
        {
            const juce::uint8* r = factoryRecord(f, k);
            const std::string where = "bank " + std::to_string(f) + " slot " + std::to_string(k);
            // The name is 20 bytes at offset 402 of layer A; layer B holds the same name at 512 +
            // 402 = 914.
            const std::string name = text(r + 402, 20);
            EXPECT_EQ(text(r + 914, 20), name) << where;
            EXPECT_NE(name[0], ' ') << where;
            // insert reports false for a name already seen, so names must be unique across all 396
            // programs.
            EXPECT_TRUE(names.insert(name).second) << where << " repeats " << name;
            // The bank reports only the first 16 characters of the name, with trailing spaces cut.
            EXPECT_EQ(bank.get_ProgramName(k), juce::String(name.substr(0, 16)).trimEnd()) << where;
            // Bytes 424, 425 and 426 must hold the same value in both layers; 425 is read as the
            // layer mode and 426 as the category.
            for (int shared : {424, 425, 426})
                EXPECT_EQ(r[shared], r[512 + shared]) << where << " byte " << shared;
            categories.insert(r[426]);
            modes.insert(r[425]);
            // The instrument stores a keyboard split as 2 and stacked layers as 1.
            const juce::String upper = juce::String(name).toUpperCase();
            if (upper.contains("SPLIT"))
            {
                EXPECT_EQ(r[425], 2) << where << " " << name;
            }
            if (upper.contains("STACK"))
            {
                EXPECT_EQ(r[425], 1) << where << " " << name;
            }
            // Counts programs where byte 296 of either layer (296 or 512 + 296 = 808) is non-zero.
            arpeggiated += r[296] != 0 || r[808] != 0;
            for (int i = 0; i < 1024; ++i)
                highBytes += r[i] > 127;
        }
    }
    // All 26 category values 0-25 must appear somewhere in the factory set.
    EXPECT_EQ(categories.size(), 26u);
    EXPECT_EQ(modes, (std::set<int>{0, 1, 2}));
    // More than 396 bytes above 127 means, over 396 programs, more than one such byte per program
    // on average.
    EXPECT_GT(highBytes, 396);
    EXPECT_GT(arpeggiated, 0);
}
