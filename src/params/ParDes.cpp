/*
 * Turns parameter values into display text. SndParDes first looks the display type code up in
 * kSubLists, each of which maps a code to a slice of ParDes_Names. Codes not found there go to a
 * switch that formats numbers or reads short local lists. An unknown code or an out-of-range value
 * gives the empty string. CategoryName reads the head of the same table, KeyListCol names notes,
 * ByteValue sign-extends record bytes, and setLAF builds a pop-up menu look.
 */
#include "params/ParDes.h"

// Sized by its initialisers: a missing or extra entry clashes with the declaration.
const char* const ParDes_Names[] = {
    // program categories (0)
    "- Not Assigned -", "Keys", "Organs", "Strings", "Soft Lead", "Bright Lead", "Res Lead", "Sync",
    "Soft Bass", "Bright Bass", "Res Bass", "Sub Bass", "Brass", "Instruments", "Evolution", "Motion",
    "Synth", "Vox", "Bells", "Harmonics", "Sequence", "Percussion", "Noise", "Sound FX", "Pads",
    "Arpeggiator",
    // oscillator shapes (26)
    "Off", "Sawtooth", "Pulse", "Triangle", "Sine", "Tines", "Mellow", "Church", "Muted", "Nasal",
    "Boing", "Gothic", "Ahhh", "Shrill", "Ohhhh", "Buzzzz", "Meh", "Red Noise", "White Noise",
    "Violet Noise",
    // glide modes (46)
    "FixRate", "FixRate A", "FixTime", "FixTime A",
    // note divisions (50)
    "64th", "32nd", "32nd.", "16th", "16th.", "8th", "8th.", "1/4", "Dotted 1/4.", "1/2", "1/2.",
    "Whole",
    // LFO shapes (62)
    "Triangle", "Rev. Sawtooth", "Sawtooth", "Square", "Pulse 1", "Pulse 2", "Pulse 3", "Random",
    // LFO sync rates (70)
    "32nd Trip", "32nd", "16th Trip", "16th", "8th Trip", "8th ", "Qrtr Trip", "1 Qrtr", "Qrtr Dot",
    "1/2 Note", "3 Qrtr", "4 Qrtr", "6 Qrtr", "8 Qrtr", "16 Qrtr", "32 Qrtr",
    // waves (86)
    "Tines", "Mellow", "Church", "Muted", "Nasal", "Boing", "Gothic", "Ahhh", "Shrill", "Ohhhh",
    "Buzzzz", "Meh",
    // modulation destinations (98)
    "Off", "Osc 1 Freq", "Osc 2 Freq", "Osc 3 Freq", "Osc 4 Freq", "Osc All Freq", "Osc 1 Level",
    "Osc 2 Level", "Osc 3 Level", "Osc 4 Level", "Osc 1 Shape Mod", "Osc 2 Shape Mod",
    "Osc 3 Shape Mod", "Osc 4 Shape Mod", "Osc All Shape Mod", "Sub Osc Level", "Osc 1 FM",
    "Osc 2 FM", "Osc 3 FM", "Osc 4 FM", "Osc All FM", "Osc 1 AM", "Osc 2 AM", "Osc 3 AM", "Osc 4 AM",
    "Osc All AM", "Osc 1 Slop", "Osc 2 Slop", "Osc 3 Slop", "Osc 4 Slop", "Osc All Slop", "Air",
    "Girth", "Hack", "Decimate", "Drive", "LPF Cutoff", "LPF Resonance", "HPF Cutoff",
    "HPF Resonance", "VCA", "Pan", "Pan Spread", "Feedback Amount", "Feedback Tuning",
    "Delay 1 Amount", "Delay 2 Amount", "Delay 3 Amount", "Delay 4 Amount", "Delay 1 Time",
    "Delay 2 Time", "Delay 3 Time", "Delay 4 Time", "Delay All Time", "Delay 1 Feedback",
    "Delay 2 Feedback", "Delay 3 Feedback", "Delay 4 Feedback", "Delay 1 Pan", "Delay 2 Pan",
    "Delay 3 Pan", "Delay 4 Pan", "LFO 1 Freq", "LFO 2 Freq", "LFO 3 Freq", "LFO 4 Freq",
    "LFO 1 Amount", "LFO 2 Amount", "LFO 3 Amount", "LFO 4 Amount", "LPF Env Amount",
    "Amp Env Amount", "Env 3 Amount", "Env 4 Amount", "LPF Env Attack", "Amp Env Attack",
    "Env 3 Attack", "Env 4 Attack", "All Env Attack", "LPF Env Decay", "Amp Env Decay",
    "Env 3 Decay", "Env 4 Decay", "All Env Decay", "LPF Env Release", "Amp Env Release",
    "Env 3 Release", "Env 4 Release", "All Env Release", "Mod 1 Amount", "Mod 2 Amount",
    "Mod 3 Amount", "Mod 4 Amount", "Mod 5 Amount", "Mod 6 Amount", "Mod 7 Amount", "Mod 8 Amount",
    "Mod 9 Amount", "Mod 10 Amount", "Mod 11 Amount", "Mod 12 Amount", "Mod 13 Amount",
    "Mod 14 Amount", "Mod 15 Amount", "Mod 16 Amount",
    // modulation sources (203)
    "Off", "Osc 1", "Osc 2", "Osc 3", "Osc 4", "LFO 1", "LFO 2", "LFO 3", "LFO 4", "Lowpass Env",
    "VCA Env", "Env 3", "Env 4", "Pitchbend", "Mod Wheel", "Slider 1 Pos.", "Slider 2 Pos.",
    "Slider 1 Press.", "Slider 2 Press.", "Aftertouch", "CC#2 Breath", "CC#2 Foot Pedal",
    "CC#2 Expression", "Velocity", "Note Number", "Random", "DC", "Audio Out",
    // layer modes (231), in the instrument's order: 1 stacks, 2 splits
    "Normal", "Stack A+B", "Split A|B",
    // key assignments (234)
    "Low Note", "Low Retrig", "High Note", "High Retrig", "Last Note", "Last Retrig",
    // arpeggiator modes (240)
    "Up", "Down", "Up + Down", "Assign", "Random",
    // arpeggiator clock divisions (245)
    "Half Note", "Quarter Note", "1/8", "1/8 Half Swing", "1/8 Full Swing", "1/8 Triplet", "1/16",
    "1/16 Half Swing", "1/16 Full Swing", "1/16 Triplet", "1/32", "32nd N", "32nd N T", "64th N T",
};

namespace
{
// Counted from the initialisers, so nameEntry's bound always matches the table.
constexpr int kNameCount = (int) (sizeof(ParDes_Names) / sizeof(ParDes_Names[0]));
// The categories are entries 0..25, at the head of ParDes_Names.
constexpr int kCategoryCount = 26;

// code is a display type code; first and count give the slice of ParDes_Names that its values
// 0..count-1 read.
struct SubList
{
    int code;
    int first;
    int count;
};

// Display type codes that read a sub-list of ParDes_Names.
constexpr SubList kSubLists[] = {
    { 1, 231, 3 },  { 2, 240, 5 },  { 5, 245, 14 }, { 7, 98, 105 }, { 8, 50, 12 },  { 9, 46, 4 },
    { 10, 70, 16 }, { 11, 62, 8 },  { 14, 26, 20 }, { 15, 86, 12 }, { 17, 203, 28 }, { 180, 234, 6 },
};

// Any index outside the table gives an empty string instead of reading past the array.
juce::String nameEntry(int entry)
{
    return entry >= 0 && entry < kNameCount ? juce::String(ParDes_Names[entry]) : juce::String();
}

// Entry `value` of a list of literal texts, or empty when out of range.
template <size_t N>
juce::String pick(const char* const (&texts)[N], int value)
{
    // N is the array's own length, so every list is bounded by its real size.
    return value >= 0 && value < (int) N ? juce::String(texts[value]) : juce::String();
}

// 7 gives "7 Semitones" and 12 gives "1 Octave"; a value below 0 or above 24 gives an empty
// string.
juce::String semitones(int value)
{
    if (value == 0) return "OFF";
    if (value == 12) return "1 Octave";
    if (value == 24) return "2 Octaves";
    if (value > 0 && value < 24) return juce::String(value) + " Semitones";
    return {};
}
} // namespace

juce::String ParDes::SndParDes(int displayType, int value)
{
    // Code 1 with value 2 reads entry 231 + 2 = 233, "Split A|B"; value 3 gives an empty string,
    // because count keeps each lookup inside its own slice.
    for (const auto& list : kSubLists)
        if (list.code == displayType)
            return value >= 0 && value < list.count ? nameEntry(list.first + value) : juce::String();

    // Short lists for the codes that kSubLists does not cover.
    static const char* const octaves[] = { "1 Octave", "2 Octaves", "3 Octaves" };
    static const char* const offOn[] = { "OFF", "ON" };
    static const char* const voices[] = { "1 Voice", "All Voices" };
    static const char* const filters[] = { "Lowpass", "Highpass" };

    switch (displayType)
    {
        case 0:  return juce::String(value);
        case 3:  return pick(octaves, value);
        // Any value up to 3 is shown as a number, and so are negative values.
        case 4:  return value <= 3 ? juce::String(value) : juce::String();
        case 6:  return juce::String(value) + " bpm";
        case 12: return pick(offOn, value);
        case 13:
        // Codes 13 and 18 both show note names.
        case 18: return KeyListCol(value);
        case 16: return semitones(value);
        case 20: return pick(voices, value);
        // These codes centre their raw ranges: 127 shows as 0 for code 21, 50 for code 22 and 64
        // for code 23.
        case 21: return juce::String(value - 127);
        case 22: return juce::String(value - 50);
        case 23: return juce::String(value - 64);
        case 24: return pick(filters, value);
        default: return {};
    }
}

juce::String ParDes::KeyListCol(int note)
{
    static const char* const names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    if (note < 0)
        return {};
    // 61 gives names[1] = "C#" and octave 61 / 12 = 5, so "C#5".
    return juce::String(names[note % 12]) + juce::String(note / 12);
}

std::unique_ptr<juce::LookAndFeel_V2> ParDes::setLAF()
{
    // A new look is made on each call, and the caller owns it.
    auto laf = std::make_unique<juce::LookAndFeel_V2>();
    laf->setColour(juce::PopupMenu::backgroundColourId, juce::Colour(0xFF000000));
    laf->setColour(juce::PopupMenu::textColourId, juce::Colour(0xFFFFFFFF));
    laf->setColour(juce::PopupMenu::headerTextColourId, juce::Colour(0xFFFFFFFF));
    laf->setColour(juce::PopupMenu::highlightedBackgroundColourId, juce::Colour(0xFF808080));
    laf->setColour(juce::PopupMenu::highlightedTextColourId, juce::Colour(0xFFFFFFFF));
    return laf;
}

juce::String ParDes::CategoryName(int category)
{
    // The bound keeps category bytes 26 and above from reading the oscillator shapes that follow
    // in the table.
    return category >= 0 && category < kCategoryCount ? nameEntry(category) : juce::String();
}

int ParDes::ByteValue(int recordByte, int minimum)
{
    // Only the low 8 bits count. With a negative minimum, 128..255 become -128..-1, so 200 gives
    // -56; with a minimum of 0 or more, 255 stays 255.
    const int b = recordByte & 0xFF;
    return minimum < 0 && b > 127 ? b - 256 : b;
}
