/*
 * Builds the control rows of every section kind once, on first use, and hands them out read-only.
 * Most sections are copied row by row from literal arrays. The oscillator, delay, LFO and
 * modulation sections are generated from first rows by a repeat rule. ENVELOPE 4 is derived from
 * the ENVELOPE 3 rows, with only its parameter numbers and knob styles changed. append and expand
 * keep every section in slot order, checked by asserts, so each row's slot equals its index in its
 * section; rows() looks a section up by kind and totalControls() sums them.
 */
#include "editor/GroupLayout.h"

#include <array>
#include <cassert>
#include <cstddef>

namespace
{
// Sections written out row by row.

const ControlRow kSliders[] = {
    // slot par  caption   x   y   w   h min max kind disp knob
    { 0, 1028, "Latch",   14, 38, 40, 32, 0, 1, 101, 0, 0 },
    { 1, 1029, "Latch",   70, 38, 40, 32, 0, 1, 101, 0, 0 },
};

const ControlRow kCharacter[] = {
    { 0, 76, "Air",      125, 108, 65, 72, 0, 127, 3, 0, 0 },
    { 1, 77, "Girth",     57, 108, 65, 72, 0, 127, 3, 0, 0 },
    { 2, 78, "Hack",     159, 180, 65, 72, 0, 127, 3, 0, 0 },
    { 3, 79, "Decimate",  23, 180, 65, 72, 0, 127, 3, 0, 0 },
    { 4, 80, "Drive",     91, 180, 65, 72, 0, 127, 3, 0, 0 },
};

const ControlRow kLowPass[] = {
    {  0,  85, "Frequency",    140,  34,  65, 72, 0, 164,   3,  0, 0 },
    {  1,  86, "Resonance",    208,  34,  65, 72, 0, 127,   3,  0, 0 },
    {  2,  87, "Key Amount",   276,  34,  65, 72, 0, 127,   3,  0, 0 },
    {  3,  88, "4 Pole",        72,  50,  65, 32, 0,   1, 101, 12, 0 },
    {  4, 168, "Env. Amount",   72, 106,  65, 72, 0, 254,   3, 21, 1 },
    {  5, 172, "Velocity Amt", 344,  34,  65, 72, 0, 127,   3,  0, 1 },
    {  6, 176, "Delay",          0, 106,  65, 72, 0, 127,   3,  0, 0 },
    {  7, 180, "Attack",       140, 106,  65, 72, 0, 127,   3,  0, 0 },
    {  8, 184, "Decay",        208, 106,  65, 72, 0, 127,   3,  0, 0 },
    {  9, 188, "Sustain",      276, 106,  65, 72, 0, 127,   3,  0, 0 },
    { 10, 192, "Release",      344, 106,  65, 72, 0, 127,   3,  0, 0 },
    { 11, 198, "Repeat",       570, 146, 100, 20, 0,   1,   1, 12, 0 },
};

const ControlRow kHighPass[] = {
    { 0, 89, "Frequency",  14,  34, 65, 72, 0, 127, 3, 0, 0 },
    { 1, 90, "Resonance",  82,  34, 65, 72, 0, 127, 3, 0, 0 },
    { 2, 91, "Key Amount", 48, 106, 65, 72, 0, 127, 3, 0, 0 },
};

// The envelope slots come first (the envelope editor addresses them by slot), the two level
// knobs after them.
const ControlRow kAmplifier[] = {
    { 0, 169, "Env. Amount",  176,  34,  65, 72, 0, 127, 3,  0, 1 },
    { 1, 173, "Velocity Amt", 244,  34,  65, 72, 0, 127, 3,  0, 1 },
    { 2, 177, "Delay",         42, 106,  65, 72, 0, 127, 3,  0, 0 },
    { 3, 181, "Attack",       140, 106,  65, 72, 0, 127, 3,  0, 0 },
    { 4, 185, "Decay",        208, 106,  65, 72, 0, 127, 3,  0, 0 },
    { 5, 189, "Sustain",      276, 106,  65, 72, 0, 127, 3,  0, 0 },
    { 6, 193, "Release",      344, 106,  65, 72, 0, 127, 3,  0, 0 },
    { 7, 199, "Repeat",       570, 146, 100, 20, 0,   1, 1, 12, 0 },
    { 8,  92, "Pan Spread",   312,  34,  65, 72, 0, 127, 3,  0, 0 },
    { 9,  93, "Voice Volume",  42,  34,  65, 72, 0, 127, 3,  0, 0 },
};

const ControlRow kFeedback[] = {
    { 0, 94, "Amount", 28,  34, 65, 72, 0, 254, 3, 21, 0 },
    { 1, 95, "Tune",   28, 106, 65, 72, 0,  48, 3,  0, 0 },
};

const ControlRow kDistortion[] = {
    { 0, 254, "Amount", 48, 72, 65, 72, 0, 127, 3, 0, 0 },
};

const ControlRow kUnison[] = {
    { 0, 257, "On/Off",     18,  46, 80, 20, 0,   1, 1,  12, 0 },
    { 1, 258, "Detune",     28,  78, 65, 72, 0, 127, 3,   0, 0 },
    { 2, 259, "Mode",       18, 164, 80, 36, 0,   1, 0,  20, 0 },
    { 3, 260, "Key Assign", 18, 204, 80, 36, 0,   5, 0, 180, 0 },
};

const ControlRow kArpeggiator[] = {
    { 0, 256, "BPM",          26,  36,  70, 72, 30, 250, 3,  6, 3 },
    { 1, 294, "Mode",         16, 196,  90, 36,  0,   4, 0,  2, 0 },
    { 2, 295, "Range",        16, 236,  90, 36,  0,   2, 0,  3, 0 },
    { 3, 296, "On/Off",       16, 108,  90, 20,  0,   1, 1, 12, 0 },
    { 4, 297, "Auto Latch",   16, 132,  90, 20,  0,   1, 1, 12, 0 },
    { 5, 298, "Clock Devide", 16, 156,  90, 36,  0,  10, 0,  5, 0 },
    { 6, 299, "Repeats",      16, 276,  90, 36,  0,   3, 0,  4, 0 },
    { 7, 300, "Lock Notes",   16, 312, 100, 20,  0,   1, 1, 12, 0 },
};

const ControlRow kAbMode[] = {
    { 0, 424, "",         270, 16, 36, 20, 0, 127,  0, 18, 0 },
    { 1, 425, "A B Mode",   0, 40, 90, 34, 0,   2, 12,  1, 0 },
};

// ENVELOPE 3 and ENVELOPE 4 share their rows; only parameters and knob styles differ.
struct EnvelopeRow
{
    ControlRow env3;
    // Replaces env3.parameter in the ENVELOPE 4 copy; in every row below it is the ENVELOPE 3
    // parameter plus 1, e.g. 170 and 171.
    int env4Parameter;
    // Replaces env3.knobStyle in the ENVELOPE 4 copy: Velocity Amt turns from style 0 to 1, and
    // every other row keeps its style.
    int env4KnobStyle;
};

const EnvelopeRow kEnvelopes[] = {
    { { 0, 170, "Env. Amount",  276,  34,  65, 72, 0, 254, 3, 21, 1 }, 171, 1 },
    { { 1, 174, "Velocity Amt", 344,  34,  65, 72, 0, 127, 3,  0, 0 }, 175, 1 },
    { { 2, 178, "Delay",         52, 106,  65, 72, 0, 127, 3,  0, 0 }, 179, 0 },
    { { 3, 182, "Attack",       140, 106,  65, 72, 0, 127, 3,  0, 0 }, 183, 0 },
    { { 4, 186, "Decay",        208, 106,  65, 72, 0, 127, 3,  0, 0 }, 187, 0 },
    { { 5, 190, "Sustain",      276, 106,  65, 72, 0, 127, 3,  0, 0 }, 191, 0 },
    { { 6, 194, "Release",      344, 106,  65, 72, 0, 127, 3,  0, 0 }, 195, 0 },
    { { 7, 196, "Destination",  140,  48, 120, 36, 0,  98, 0,  7, 0 }, 197, 0 },
    { { 8, 200, "Repeat",       570, 146, 100, 20, 0,   1, 1, 12, 0 }, 201, 0 },
};

// Sections built by rule: each first row stands for `copies` controls whose parameter numbers
// follow on from it and whose positions step over a grid of `columns` copies per line.
struct Rule
{
    // Controls each first row stands for, the first row itself included as copy 0.
    int copies;
    // Copies per line: copy k sits in column k % columns and on line k / columns.
    int columns;
    int dx;           // step to the next column
    int dy;           // step to the next line
    bool familyMajor; // slot = copies x family + copy; otherwise slot = families x copy + family
};

// Resizes the section for all families x copies rows at once and then writes each row into its
// slot, so rows may be filled out of slot order.
template <std::size_t N>
void expand(std::vector<ControlRow>& out, const ControlRow (&first)[N], Rule rule)
{
    const int families = (int) N;
    const int base = (int) out.size();
    out.resize((std::size_t) (base + families * rule.copies));
    for (int f = 0; f < families; ++f)
    {
        for (int k = 0; k < rule.copies; ++k)
        {
            // Delay example, {4, 4, 205, 0, false} with 9 families: copy 1 of Amount (f = 2) gets
            // slot 9 x 1 + 2 = 11, parameter 105 and x 76 + 205 = 281. Oscillator example, {4, 1,
            // 0, 72, true}: copy k of Level (f = 2) gets slot 4 x 2 + k, parameter 8 + k and y 36
            // + 72k.
            const int slot = rule.familyMajor ? rule.copies * f + k : families * k + f;
            // Copy 0 must land on the slot written in the literal row, so the literal slots must
            // match the rule; the check runs only in builds with assertions on.
            assert(k != 0 || slot == first[f].slot);
            ControlRow row = first[f];
            // Offset by the rows already in the section; every expand in buildTable runs on an
            // empty section, so base is 0 there.
            row.slot = base + slot;
            row.parameter += k;
            row.x += rule.dx * (k % rule.columns);
            row.y += rule.dy * (k / rule.columns);
            out[(std::size_t) (base + slot)] = row;
        }
    }
}

// Each row's literal slot must equal the section's current size: slots continue from the rows
// already there, e.g. the oscillator singles start at 56, right after the 14 x 4 expanded rows.
template <std::size_t N>
void append(std::vector<ControlRow>& out, const ControlRow (&rows)[N])
{
    for (const ControlRow& row : rows)
    {
        assert(row.slot == (int) out.size());
        out.push_back(row);
    }
}

// Oscillator 1 of each family; oscillators 2-4 lie 72 units lower each.
const ControlRow kOscFamilies[] = {
    {  0,  0, "Pitch",        0, 36, 65, 72, 0, 120, 3, 13, 3 },
    {  4,  4, "Fine",        68, 36, 65, 72, 0, 100, 3, 22, 3 },
    {  8,  8, "Level",      138, 36, 61, 72, 0, 127, 3,  0, 0 },
    { 12, 12, "Shape",      200, 72, 70, 36, 0,  19, 0, 14, 0 },
    { 16, 28, "Shape Mod",  274, 36, 65, 72, 0, 127, 3, 23, 0 },
    { 20, 16, "Wave L",     344, 72, 64, 36, 0,  11, 0, 15, 0 },
    { 24, 20, "Wave R",     412, 72, 64, 36, 0,  11, 0, 15, 0 },
    { 28, 32, "FM Amt",     480, 36, 65, 72, 0, 255, 3,  0, 0 },
    { 32, 36, "AM Amt",     548, 36, 65, 72, 0, 255, 3,  0, 0 },
    { 36, 44, "Slop",       616, 36, 65, 72, 0, 127, 3,  0, 0 },
    { 40, 48, "Glide",      684, 36, 65, 72, 0, 127, 3,  0, 0 },
    { 44, 52, "Sync",       752, 40, 95, 20, 0,   1, 1, 12, 0 },
    { 48, 56, "Key On/Off", 752, 64, 95, 20, 0,   1, 1, 12, 0 },
    { 52, 60, "Note Reset", 752, 88, 95, 20, 0,   1, 1, 12, 0 },
};

// Slots 56-60 follow the 56 expanded oscillator rows, and each stands for one control only.
const ControlRow kOscSingles[] = {
    { 56, 40, "Osc 1 Sub",      868,  36,  65, 72, 0, 127, 3,  0, 0 },
    { 57, 72, "Glide Mode",     852, 144,  90, 36, 0,   3, 0,  9, 0 },
    { 58, 73, "Glide On/Off",   848, 112, 100, 20, 0,   1, 1, 12, 0 },
    { 59, 74, "P. B. Range Up", 852, 216,  90, 36, 0,  12, 0, 16, 0 },
    { 60, 75, "P. B. Range Dn", 852, 264,  90, 36, 0,  24, 0, 16, 0 },
};

// Tap 0; taps 1-3 lie 205 units further right each.
const ControlRow kDelayTap[] = {
    { 0,  96, "Time",         8,  34, 65, 72, 0, 255, 3,  0, 3 },
    { 1, 100, "Time Sync",   68, 180, 80, 36, 0,  11, 0,  8, 0 },
    { 2, 104, "Amount",      76,  34, 65, 72, 0, 127, 3,  0, 0 },
    { 3, 108, "Feedback",    42, 106, 65, 72, 0, 127, 3,  0, 0 },
    { 4, 112, "Sync",        20, 180, 30, 20, 0,   1, 1, 12, 0 },
    { 5, 116, "LP Freq",      8, 220, 65, 72, 0, 127, 3,  0, 0 },
    { 6, 120, "HP Freq",     76, 220, 65, 72, 0, 127, 3,  0, 0 },
    { 7, 124, "Filter Mode", 42, 294, 65, 36, 0,   1, 0, 24, 0 },
    { 8, 164, "Pan",        112, 106, 65, 72, 0, 127, 3,  0, 0 },
};

// LFO 1 of each family; LFOs 2-4 lie 176 units further right each.
const ControlRow kLfoFamilies[] = {
    {  0, 128, "Frequency",      14,  78,  65, 72, 0, 255, 3,  0, 0 },
    {  4, 132, "Frequency Sync", 22, 224, 118, 34, 0,  15, 0, 10, 0 },
    {  8, 136, "Shape",          22, 260, 118, 34, 0,   7, 0, 11, 0 },
    { 12, 140, "Amount",         82,  78,  65, 72, 0, 127, 3,  0, 0 },
    { 16, 144, "Destination",    22, 296, 118, 34, 0,  98, 0,  7, 0 },
    { 20, 148, "Sync",           38,  34, 120, 20, 0,   1, 1, 12, 0 },
    { 24, 152, "Note Reset",     38,  56, 120, 20, 0,   1, 1, 12, 0 },
    { 28, 156, "Slew",           14, 150,  65, 72, 0, 127, 3,  0, 0 },
    { 32, 160, "Phase",          82, 150,  65, 72, 0, 127, 3,  0, 0 },
};

// Modulation slot 1; the sixteen slots sit in two lines of eight, 119 units apart across and
// 148 units apart down.
const ControlRow kModFamilies[] = {
    {  0, 206, "Source",       4,  40, 108, 34, 0,  27, 0, 17, 0 },
    { 16, 222, "Amount",      28, 116,  65, 72, 0, 254, 3, 21, 1 },
    { 32, 238, "Destination",  4,  80, 108, 34, 0,  98, 0,  7, 0 },
};

// Fills all 16 kinds from G_sliders to G_abmode; an assert fires in append or expand if a literal
// slot is out of place.
std::array<std::vector<ControlRow>, GroupLayout::kKinds> buildTable()
{
    std::array<std::vector<ControlRow>, GroupLayout::kKinds> t;

    append(t[GroupLayout::G_sliders], kSliders);

    // The four oscillators stack vertically in one column, 72 units apart, so oscillator 4 of
    // Pitch lies at y 36 + 216 = 252.
    expand(t[GroupLayout::G_osc], kOscFamilies, { 4, 1, 0, 72, true });
    append(t[GroupLayout::G_osc], kOscSingles);

    append(t[GroupLayout::G_char], kCharacter);
    append(t[GroupLayout::G_lpf], kLowPass);
    append(t[GroupLayout::G_hpf], kHighPass);
    append(t[GroupLayout::G_vca], kAmplifier);
    append(t[GroupLayout::G_feedback], kFeedback);

    // Tap major order: slots 0-8 hold the nine controls of tap 0, and slots 9-17 those of tap 1.
    expand(t[GroupLayout::G_delay], kDelayTap, { 4, 4, 205, 0, false });
    expand(t[GroupLayout::G_lfo], kLfoFamilies, { 4, 4, 176, 0, true });

    // Both envelope sections get their rows in the same order, so slot n of ENVELOPE 4 mirrors
    // slot n of ENVELOPE 3; their literal slots already run 0-8, so no assert is needed here.
    for (const EnvelopeRow& e : kEnvelopes)
    {
        t[GroupLayout::G_env3].push_back(e.env3);
        ControlRow env4 = e.env3;
        env4.parameter = e.env4Parameter;
        env4.knobStyle = e.env4KnobStyle;
        t[GroupLayout::G_env4].push_back(env4);
    }

    expand(t[GroupLayout::G_mod], kModFamilies, { 16, 8, 119, 148, true });

    append(t[GroupLayout::G_dist], kDistortion);
    append(t[GroupLayout::G_unison], kUnison);
    append(t[GroupLayout::G_arp], kArpeggiator);
    append(t[GroupLayout::G_abmode], kAbMode);
    return t;
}

// A function-local static: built by the first call and kept for the life of the program, so every
// later call returns the same table.
const std::array<std::vector<ControlRow>, GroupLayout::kKinds>& table()
{
    static const auto t = buildTable();
    return t;
}
} // namespace

const std::vector<ControlRow>& GroupLayout::rows(int kind)
{
    // A static empty vector, so a reference can still be returned for a kind outside the table.
    static const std::vector<ControlRow> none;
    // Unsigned so that -1 falls outside as well.
    if ((unsigned) kind >= (unsigned) kKinds)
        return none;
    return table()[(std::size_t) kind];
}

int GroupLayout::totalControls()
{
    // With the table built above the sum is 248: 2 + 61 + 5 + 12 + 3 + 10 + 2 + 36 + 36 + 9 + 9 +
    // 48 + 1 + 4 + 8 + 2.
    int n = 0;
    for (const auto& section : table())
        n += (int) section.size();
    return n;
}
