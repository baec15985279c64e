/*
 * Checks ParDes's conversions from raw values to display text: SndParDes by display type code for
 * list entries, numbers, offsets and notes, KeyListCol note names, CategoryName, ByteValue's
 * reading of record bytes, and the popup-menu look that setLAF returns. List types read
 * consecutive entries of the ParDes_Names table, so a value past a list's end or below zero must
 * give an empty text, never the neighbouring list's entry.
 */
#include <gtest/gtest.h>

#include "params/ParDes.h"

#include <memory>

namespace
{
// One expected text for a display type code and a raw value.
struct TextCase
{
    int type;
    int value;
    const char* text;
};

// First, last and past-last entry of every list, and -1.
const TextCase kListCases[] = {
    { 1, 0, "Normal" },         { 1, 1, "Stack A+B" },      { 1, 2, "Split A|B" },        { 1, 3, "" },
    { 1, -1, "" },              { 2, 0, "Up" },             { 2, 4, "Random" },           { 2, 5, "" },
    { 2, -1, "" },              { 3, 0, "1 Octave" },       { 3, 2, "3 Octaves" },        { 3, 3, "" },
    { 3, -1, "" },              { 5, 0, "Half Note" },      { 5, 13, "64th N T" },        { 5, 14, "" },
    { 5, -1, "" },              { 7, 0, "Off" },            { 7, 104, "Mod 16 Amount" },  { 7, 105, "" },
    { 7, -1, "" },              { 8, 0, "64th" },           { 8, 11, "Whole" },           { 8, 12, "" },
    { 8, -1, "" },              { 9, 0, "FixRate" },        { 9, 3, "FixTime A" },        { 9, 4, "" },
    { 9, -1, "" },              { 10, 0, "32nd Trip" },     { 10, 15, "32 Qrtr" },        { 10, 16, "" },
    { 10, -1, "" },             { 10, 5, "8th " },          { 11, 0, "Triangle" },        { 11, 7, "Random" },
    { 11, 8, "" },              { 11, -1, "" },             { 12, 0, "OFF" },             { 12, 1, "ON" },
    { 12, 2, "" },              { 12, -1, "" },             { 14, 0, "Off" },             { 14, 19, "Violet Noise" },
    { 14, 20, "" },             { 14, -1, "" },             { 15, 0, "Tines" },           { 15, 11, "Meh" },
    { 15, 12, "" },             { 15, -1, "" },             { 17, 0, "Off" },             { 17, 27, "Audio Out" },
    { 17, 28, "" },             { 17, -1, "" },             { 20, 0, "1 Voice" },         { 20, 1, "All Voices" },
    { 20, 2, "" },              { 20, -1, "" },             { 24, 0, "Lowpass" },         { 24, 1, "Highpass" },
    { 24, 2, "" },              { 24, -1, "" },             { 180, 0, "Low Note" },       { 180, 5, "Last Retrig" },
    { 180, 6, "" },             { 180, -1, "" },
};

// Offset types subtract a centre: type 21 subtracts 127, so 254 reads 127; type 22 subtracts 50
// and type 23 subtracts 64. Type 16 reads 0 as OFF, 12 and 24 as octaves and other values up to 24
// as semitones. Note types name the pitch class and the value divided by 12, so 127 is 10 octaves
// plus 7, G10.
const TextCase kNumberCases[] = {
    { 0, 0, "0" },      { 0, -1, "-1" },    { 0, 255, "255" },      { 4, 0, "0" },       { 4, 3, "3" },
    { 4, 4, "" },       { 4, -1, "-1" },    { 6, 30, "30 bpm" },    { 6, 120, "120 bpm" }, { 16, 0, "OFF" },
    { 16, 1, "1 Semitones" }, { 16, 11, "11 Semitones" }, { 16, 12, "1 Octave" }, { 16, 13, "13 Semitones" },
    { 16, 23, "23 Semitones" }, { 16, 24, "2 Octaves" }, { 16, 25, "" }, { 16, -1, "" },
    { 21, 0, "-127" },  { 21, 126, "-1" },  { 21, 127, "0" },       { 21, 254, "127" },  { 22, 0, "-50" },
    { 22, 49, "-1" },   { 22, 50, "0" },    { 22, 100, "50" },      { 23, 0, "-64" },    { 23, 63, "-1" },
    { 23, 64, "0" },    { 23, 127, "63" },  { 13, 0, "C0" },        { 13, 60, "C5" },    { 13, 127, "G10" },
    { 13, -1, "" },     { 18, 60, "C5" },   { 18, 255, "D#21" },    { 18, -1, "" },
    // codes without a rule
    { 19, 0, "" },      { 25, 0, "" },      { 179, 0, "" },         { 181, 0, "" },      { -1, 0, "" },
};
} // namespace

TEST(ValueText, ListEntries)
{
    // Texts must match exactly, trailing spaces included, as in type 10's value 5.
    for (const auto& c : kListCases)
        EXPECT_EQ(ParDes::SndParDes(c.type, c.value), juce::String(c.text)) << "type " << c.type << " value " << c.value;
}

TEST(ValueText, NumbersOffsetsAndNotes)
{
    for (const auto& c : kNumberCases)
        EXPECT_EQ(ParDes::SndParDes(c.type, c.value), juce::String(c.text)) << "type " << c.type << " value " << c.value;
}

TEST(ValueText, KeyListColNamesEveryPitchClass)
{
    const char* names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    // The octave is the number divided by 12, so 24 to 35 read octave 2 and 120 reads C10; any
    // negative number gives an empty name, not only -1.
    for (int n = 0; n < 12; ++n)
    {
        EXPECT_EQ(ParDes::KeyListCol(n), juce::String(names[n]) + "0");
        EXPECT_EQ(ParDes::KeyListCol(24 + n), juce::String(names[n]) + "2");
    }
    EXPECT_EQ(ParDes::KeyListCol(120), "C10");
    EXPECT_EQ(ParDes::KeyListCol(-1), "");
    EXPECT_EQ(ParDes::KeyListCol(-13), "");
}

TEST(ValueText, NamesTableHoldsPlainAscii)
{
    // The count comes from the array itself, so an entry added or dropped fails here.
    constexpr int count = (int) (sizeof(ParDes_Names) / sizeof(ParDes_Names[0]));
    ASSERT_EQ(count, 259);
    for (int i = 0; i < count; ++i)
    {
        ASSERT_NE(ParDes_Names[i], nullptr) << "entry " << i;
        // Every byte of every entry must be below 128.
        for (const char* p = ParDes_Names[i]; *p != 0; ++p)
            EXPECT_LT((unsigned char) *p, 128) << "entry " << i;
    }
    // Sub-list boundaries: each list's first entry sits where its display code starts reading.
    EXPECT_STREQ(ParDes_Names[25], "Arpeggiator");
    // Type 17 reads value 27 as Audio Out at entry 230, so its list starts at entry 203; type 5's
    // last value, 13, sits at 258, the table's last entry.
    EXPECT_STREQ(ParDes_Names[26], "Off");
    EXPECT_STREQ(ParDes_Names[230], "Audio Out");
    EXPECT_STREQ(ParDes_Names[258], "64th N T");
}

TEST(ValueText, CategoryNames)
{
    // Codes 0 to 25 have names; 26 and above, and negative codes, give an empty text.
    EXPECT_EQ(ParDes::CategoryName(0), "- Not Assigned -");
    EXPECT_EQ(ParDes::CategoryName(1), "Keys");
    EXPECT_EQ(ParDes::CategoryName(25), "Arpeggiator");
    EXPECT_EQ(ParDes::CategoryName(26), "");
    EXPECT_EQ(ParDes::CategoryName(255), "");
    EXPECT_EQ(ParDes::CategoryName(-1), "");
}

TEST(ValueText, RecordBytesOfSignedParameters)
{
    // With a negative minimum the byte reads as signed, so 255 reads -1 and 128 reads -128, and
    // 0x1FF reads -1 as 255 does; with a minimum of 0 or more the byte comes back as it is.
    const struct { int byte, minimum, value; } cases[] = {
        { 255, -1, -1 }, { 128, -1, -128 }, { 127, -1, 127 }, { 0, -1, 0 },
        { 255, 0, 255 }, { 128, 30, 128 },  { 0, 0, 0 },      { 0x1FF, -1, -1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParDes::ByteValue(c.byte, c.minimum), c.value) << c.byte << " min " << c.minimum;
}

TEST(ValueText, MenuLookIsNewEachTimeWithTheMenuColours)
{
    // Each call must return a new object, so one holder dropping its look cannot affect another.
    auto a = ParDes::setLAF();
    auto b = ParDes::setLAF();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a.get(), b.get());

    // Reference for the colours the menu look leaves as they are.
    juce::LookAndFeel_V2 plain;
    for (auto* laf : { a.get(), b.get() })
    {
        EXPECT_EQ(laf->findColour(juce::PopupMenu::backgroundColourId), juce::Colour(0xFF000000));
        EXPECT_EQ(laf->findColour(juce::PopupMenu::textColourId), juce::Colour(0xFFFFFFFF));
        EXPECT_EQ(laf->findColour(juce::PopupMenu::headerTextColourId), juce::Colour(0xFFFFFFFF));
        EXPECT_EQ(laf->findColour(juce::PopupMenu::highlightedBackgroundColourId), juce::Colour(0xFF808080));
        EXPECT_EQ(laf->findColour(juce::PopupMenu::highlightedTextColourId), juce::Colour(0xFFFFFFFF));
        // Everything else keeps the plain look.
        EXPECT_EQ(laf->findColour(juce::TextButton::buttonColourId), plain.findColour(juce::TextButton::buttonColourId));
        EXPECT_EQ(laf->findColour(juce::ComboBox::backgroundColourId), plain.findColour(juce::ComboBox::backgroundColourId));
    }
}
