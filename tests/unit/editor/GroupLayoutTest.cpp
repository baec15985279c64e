/*
 * Checks the static control tables that GroupLayout::rows returns for each section kind: row
 * counts, dense slot numbers, rectangles that do not overlap, families whose copies repeat a first
 * row, value ranges that have text under their display types, and agreement with the ParamList
 * descriptors except at listed parameters. One fixture builds a MidiCntrState once per suite, so a
 * test can check every control's parameter against the state's group map for both layers. Spot
 * checks and caption lists pin exact rows, so a change to the tables fails at a named slot.
 */
#include <gtest/gtest.h>

#include "device/MidiCntrState.h"
#include "editor/GroupLayout.h"
#include "params/ParDes.h"
#include "params/ParamList.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
// Ids per layer: a row B id is the row A id plus this, so row B's copy of parameter 85 has id 597.
constexpr int kLayerIds = 512;

// Builds the trace text for failure messages, e.g. kind 3 slot 0 parameter 85 "Frequency", so a
// failing row is named by section, slot, parameter and caption.
std::string describe(int kind, const ControlRow& r)
{
    return "kind " + std::to_string(kind) + " slot " + std::to_string(r.slot) + " parameter "
           + std::to_string(r.parameter) + " \"" + r.caption + "\"";
}

// The group codes come from the device state's parameter map, as the panel sees them.
class GroupLayoutMap : public ::testing::Test
{
protected:
    // Built once for the whole suite rather than per test, and shared by its tests; the
    // constructor argument is passed as it stands.
    static void SetUpTestSuite() { state = std::make_unique<MidiCntrState>(false); }
    static void TearDownTestSuite() { state.reset(); }
    // Set only between SetUpTestSuite and TearDownTestSuite; null outside the suite's run.
    static std::unique_ptr<MidiCntrState> state;
};

// Out-of-class definition of the static member, which the suite needs in order to link.
std::unique_ptr<MidiCntrState> GroupLayoutMap::state;
} // namespace

TEST(GroupLayout, ControlsPerSectionKind)
{
    // Indexed by kind; the entries sum to 248, e.g. kind 11 holds 48 rows, 3 families of 16
    // copies, and kind 7 holds 36, 9 families of 4.
    const int expected[GroupLayout::kKinds] = { 2, 61, 5, 12, 3, 10, 2, 36, 36, 9, 9, 48, 1, 4, 8, 2 };
    for (int kind = 0; kind < GroupLayout::kKinds; ++kind)
        EXPECT_EQ((int) GroupLayout::rows(kind).size(), expected[kind]) << "kind " << kind;
    EXPECT_EQ(GroupLayout::totalControls(), 248);

    // Spare sections and anything out of range build nothing.
    for (int kind : { -1, 16, 17, 18, 19, 20, 1000, -1000 })
        EXPECT_TRUE(GroupLayout::rows(kind).empty()) << "kind " << kind;
}

// Each row's slot must equal its index, no section may show a parameter twice, and every row needs
// a positive size, a non-negative origin, min below max and a non-null caption.
TEST(GroupLayout, SlotsAreDenseAndEachSectionIsWellFormed)
{
    // The ControlRow::kind values a row may carry, taken as they stand.
    const std::set<int> kinds = { 0, 1, 12, 101, 3 };
    for (int kind = 0; kind < GroupLayout::kKinds; ++kind)
    {
        const auto& rows = GroupLayout::rows(kind);
        std::set<int> parameters;
        for (size_t i = 0; i < rows.size(); ++i)
        {
            const ControlRow& r = rows[i];
            SCOPED_TRACE(describe(kind, r));
            // Dense slots: slot i sits at index i. Other tests index rows by slot and rely on
            // this.
            EXPECT_EQ(r.slot, (int) i);
            // insert().second is false for a value already present, so a parameter repeated within
            // one section fails here.
            EXPECT_TRUE(parameters.insert(r.parameter).second) << "parameter shown twice";
            EXPECT_TRUE(kinds.count(r.kind)) << r.kind;
            EXPECT_TRUE(r.knobStyle == 0 || r.knobStyle == 1 || r.knobStyle == 3);
            EXPECT_GT(r.w, 0);
            EXPECT_GT(r.h, 0);
            EXPECT_GE(r.x, 0);
            EXPECT_GE(r.y, 0);
            // Strictly below, so a control with a single-value range fails.
            EXPECT_LT(r.min, r.max);
            // ASSERT rather than EXPECT, so the std::string built on the next check never gets a
            // null pointer.
            ASSERT_NE(r.caption, nullptr);
            // Only the Split Point box goes without a caption: the AB MODE bar labels it.
            EXPECT_EQ(std::string(r.caption).empty(), kind == GroupLayout::G_abmode && r.slot == 0);
        }
    }
}

// A wrong step in a family rule puts two controls on top of each other.
TEST(GroupLayout, ControlsOfASectionDoNotOverlap)
{
    // Each pair in a section is tested once, with j starting past i, so the oscillator section's
    // 61 rows give 1830 pairs.
    for (int kind = 0; kind < GroupLayout::kKinds; ++kind)
    {
        const auto& rows = GroupLayout::rows(kind);
        for (size_t i = 0; i < rows.size(); ++i)
            for (size_t j = i + 1; j < rows.size(); ++j)
            {
                const ControlRow& a = rows[i];
                const ControlRow& b = rows[j];
                // Two rectangles are apart when one ends at or before the other starts on either
                // axis; shared edges, where a.x + a.w == b.x, count as apart.
                const bool apart = a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y
                                   || b.y + b.h <= a.y;
                EXPECT_TRUE(apart) << describe(kind, a) << " overlaps " << describe(kind, b);
            }
    }
}

// The copies of a family differ from its first row only in slot, parameter and position.
TEST(GroupLayout, FamiliesRepeatTheirFirstRow)
{
    // A family pattern: families first rows, each repeated copies times, laid out either
    // family-major, with a family's copies adjacent, or copy-major, with all first rows followed
    // by all second copies.
    struct Family
    {
        int kind, families, copies;
        bool familyMajor;
    };
    // The oscillator families fill slots 0-55 of 61; delay and LFO each fill all 36 of their rows;
    // modulation fills all 48.
    const Family families[] = {
        { GroupLayout::G_osc, 14, 4, true },
        { GroupLayout::G_delay, 9, 4, false },
        { GroupLayout::G_lfo, 9, 4, true },
        { GroupLayout::G_mod, 3, 16, true },
    };
    for (const Family& fam : families)
    {
        const auto& rows = GroupLayout::rows(fam.kind);
        for (int f = 0; f < fam.families; ++f)
        {
            // Maps family f and copy k to a slot. Family-major gives copies*f+k, so oscillator
            // family 1 copy 2 is slot 6; copy-major gives families*k+f, so delay family 1 copy 2
            // is slot 19.
            const auto slotOf = [&](int k) { return fam.familyMajor ? fam.copies * f + k : fam.families * k + f; };
            const ControlRow& first = rows[(size_t) slotOf(0)];
            for (int k = 1; k < fam.copies; ++k)
            {
                const ControlRow& r = rows[(size_t) slotOf(k)];
                SCOPED_TRACE(describe(fam.kind, r));
                // Copies take consecutive parameters: delay slot 9 is copy 1 of family 0 and shows
                // 96 + 1 = 97.
                EXPECT_EQ(r.parameter, first.parameter + k);
                EXPECT_STREQ(r.caption, first.caption);
                EXPECT_EQ(r.w, first.w);
                EXPECT_EQ(r.h, first.h);
                EXPECT_EQ(r.min, first.min);
                EXPECT_EQ(r.max, first.max);
                EXPECT_EQ(r.kind, first.kind);
                EXPECT_EQ(r.display, first.display);
                EXPECT_EQ(r.knobStyle, first.knobStyle);
            }
        }
    }
}

// Row A holds kinds 0-15, row B kinds 1-15 with ids 512 up; every id the parameter map gives a
// section is shown exactly once, in that section, and no control shows another section's id.
TEST_F(GroupLayoutMap, EveryGroupedParameterHasExactlyOneControlInItsSection)
{
    // m_ParGroup maps an id to its section kind; among the per-layer ids the count below treats 0
    // as "in no section".
    const auto& group = state->m_ParGroup;
    // Two layers of 512 ids, then ParamList::kExtraRows shared ids from 1024 on.
    ASSERT_EQ(group.size(), 2 * kLayerIds + ParamList::kExtraRows);

    std::map<int, int> shownBy; // id -> kind of the control showing it
    std::map<int, int> times;
    // Row B starts at kind 1, so the kind 0 controls, the slider latches, are counted for row A
    // only.
    for (int layer = 0; layer < 2; ++layer)
        for (int kind = layer == 0 ? 0 : 1; kind < GroupLayout::kKinds; ++kind)
            for (const ControlRow& r : GroupLayout::rows(kind))
            {
                // Parameters below 1024 are per layer and get row B's 512 offset; 1024 and up are
                // shared ids used as they stand, so latch 1028 stays 1028 on either layer.
                const int id = r.parameter < 1024 ? layer * kLayerIds + r.parameter : r.parameter;
                ASSERT_GE(id, 0);
                ASSERT_LT(id, group.size()) << describe(kind, r);
                // The map must put the id in the very section whose table lists it.
                EXPECT_EQ(group[id], kind) << describe(kind, r) << " layer " << layer;
                // Keeps the last kind seen; a second showing is caught through times.
                shownBy[id] = kind;
                ++times[id];
            }

    int grouped = 0;
    // Only per-layer ids are counted here; the shared ids from 1024 on are checked one by one
    // below.
    for (int id = 0; id < 2 * kLayerIds; ++id)
    {
        if (group[id] == 0)
            continue;
        ++grouped;
        EXPECT_EQ(times[id], 1) << "id " << id << " group " << group[id];
        EXPECT_EQ(shownBy[id], group[id]) << "id " << id;
    }
    // Each layer's 246 section controls, less the two slider latches of row A.
    EXPECT_EQ(grouped, 2 * 246);

    // The slider latches are the only controls outside the program record; the program number
    // (group 20) belongs to the top bar, not to a section.
    EXPECT_EQ(times[1028], 1);
    EXPECT_EQ(times[1029], 1);
    // Group 20 holds id 1024, yet no section control shows it.
    EXPECT_EQ(times.count(1024), 0u);
    EXPECT_EQ(group[1024], 20);
}

// Every value a control can take has a text under its display type.
TEST(GroupLayout, RangesFitTheValueListsOfTheirDisplayTypes)
{
    for (int kind = 0; kind < GroupLayout::kKinds; ++kind)
        for (const ControlRow& r : GroupLayout::rows(kind))
        {
            SCOPED_TRACE(describe(kind, r));
            // Both ends are checked on their own, so a missing text at min or max gets its own
            // failure.
            EXPECT_FALSE(ParDes::SndParDes(r.display, r.min).isEmpty());
            EXPECT_FALSE(ParDes::SndParDes(r.display, r.max).isEmpty());
            // Walks the whole range, up to 256 values for a 0-255 row such as delay Time.
            for (int v = r.min; v <= r.max; ++v)
                if (ParDes::SndParDes(r.display, v).isEmpty())
                {
                    ADD_FAILURE() << "no text for " << v << " under display type " << r.display;
                    // Stops at the first gap, so a row with many missing texts fails only once.
                    break;
                }
        }
}

// The editor's ranges and display types match the host descriptors except where the boxes
// offer less (destinations, split point).
TEST(GroupLayout, DiffersFromTheDescriptorsOnlyWhereIntended)
{
    struct Difference
    {
        int min, max, display;
    };
    // Parameters allowed to differ from ParamList, with the range and display type the editor uses
    // for them: the destination boxes stop at 98, and the split point, 424, runs 0-127 under
    // display type 18.
    std::map<int, Difference> intended;
    for (int p : { 144, 145, 146, 147, 196, 197 })
        intended[p] = { 0, 98, 7 };
    for (int p = 238; p <= 253; ++p)
        intended[p] = { 0, 98, 7 };
    intended[424] = { 0, 127, 18 };

    std::set<int> differing;
    for (int kind = 0; kind < GroupLayout::kKinds; ++kind)
        for (const ControlRow& r : GroupLayout::rows(kind))
        {
            // Descriptor rows hold the per-layer parameters first and the shared ids from
            // kLayerRows on, so parameter 1028 reads row kLayerRows + 4.
            const int row = r.parameter < 1024 ? r.parameter : ParamList::kLayerRows + r.parameter - 1024;
            const ParamRow& d = ParamList::rows[row];
            if (d.min == r.min && d.max == r.max && d.type == r.display)
                continue;
            differing.insert(r.parameter);
            const auto it = intended.find(r.parameter);
            // Any difference outside the list stops the test and prints both sides.
            ASSERT_NE(it, intended.end()) << describe(kind, r) << " descriptor " << d.min << "-" << d.max
                                          << " type " << d.type;
            EXPECT_EQ(r.min, it->second.min) << describe(kind, r);
            EXPECT_EQ(r.max, it->second.max) << describe(kind, r);
            EXPECT_EQ(r.display, it->second.display) << describe(kind, r);
            // Keeps the display type equal to the descriptor's, so a listed parameter may differ
            // only in its range.
            EXPECT_EQ(d.type, r.display) << "only the range differs: " << describe(kind, r);
        }
    // Together with the ASSERT above, equal sizes mean every listed parameter really differs, so a
    // stale entry fails.
    EXPECT_EQ(differing.size(), intended.size());
    // Pins the descriptor side of two differences: 144 runs to 104 there against 98 in its box,
    // and 424 to 120 against 127.
    EXPECT_EQ(ParamList::rows[144].max, 104);
    EXPECT_EQ(ParamList::rows[424].max, 120);

    // Key Assign: six key-priority names, the last of them at 5, nothing beyond.
    const ControlRow& keyAssign = GroupLayout::rows(GroupLayout::G_unison)[3];
    // Key Assign is slot 3 of the unison section; display type 180 has no text at 6, and its text
    // at 0 differs from type 18's.
    EXPECT_EQ(keyAssign.parameter, 260);
    EXPECT_EQ(keyAssign.display, 180);
    EXPECT_EQ(keyAssign.max, 5);
    EXPECT_TRUE(ParDes::SndParDes(180, 6).isEmpty());
    EXPECT_NE(ParDes::SndParDes(180, 0), ParDes::SndParDes(18, 0));
}

TEST(GroupLayout, SpotChecks)
{
    struct Spot
    {
        int kind;
        // Each expected row is written in ControlRow field order, slot first and knob style last.
        ControlRow row;
    };
    // clang-format off
    const Spot spots[] = {
        { GroupLayout::G_sliders,  { 0, 1028, "Latch", 14, 38, 40, 32, 0, 1, 101, 0, 0 } },
        { GroupLayout::G_sliders,  { 1, 1029, "Latch", 70, 38, 40, 32, 0, 1, 101, 0, 0 } },
        { GroupLayout::G_osc,      { 0, 0, "Pitch", 0, 36, 65, 72, 0, 120, 3, 13, 3 } },
        { GroupLayout::G_osc,      { 3, 3, "Pitch", 0, 252, 65, 72, 0, 120, 3, 13, 3 } },
        { GroupLayout::G_osc,      { 7, 7, "Fine", 68, 252, 65, 72, 0, 100, 3, 22, 3 } },
        { GroupLayout::G_osc,      { 13, 13, "Shape", 200, 144, 70, 36, 0, 19, 0, 14, 0 } },
        { GroupLayout::G_osc,      { 16, 28, "Shape Mod", 274, 36, 65, 72, 0, 127, 3, 23, 0 } },
        { GroupLayout::G_osc,      { 19, 31, "Shape Mod", 274, 252, 65, 72, 0, 127, 3, 23, 0 } },
        { GroupLayout::G_osc,      { 22, 18, "Wave L", 344, 216, 64, 36, 0, 11, 0, 15, 0 } },
        { GroupLayout::G_osc,      { 55, 63, "Note Reset", 752, 304, 95, 20, 0, 1, 1, 12, 0 } },
        { GroupLayout::G_osc,      { 56, 40, "Osc 1 Sub", 868, 36, 65, 72, 0, 127, 3, 0, 0 } },
        { GroupLayout::G_osc,      { 58, 73, "Glide On/Off", 848, 112, 100, 20, 0, 1, 1, 12, 0 } },
        { GroupLayout::G_osc,      { 60, 75, "P. B. Range Dn", 852, 264, 90, 36, 0, 24, 0, 16, 0 } },
        { GroupLayout::G_char,     { 3, 79, "Decimate", 23, 180, 65, 72, 0, 127, 3, 0, 0 } },
        { GroupLayout::G_lpf,      { 0, 85, "Frequency", 140, 34, 65, 72, 0, 164, 3, 0, 0 } },
        { GroupLayout::G_lpf,      { 3, 88, "4 Pole", 72, 50, 65, 32, 0, 1, 101, 12, 0 } },
        { GroupLayout::G_lpf,      { 4, 168, "Env. Amount", 72, 106, 65, 72, 0, 254, 3, 21, 1 } },
        { GroupLayout::G_lpf,      { 7, 180, "Attack", 140, 106, 65, 72, 0, 127, 3, 0, 0 } },
        { GroupLayout::G_lpf,      { 11, 198, "Repeat", 570, 146, 100, 20, 0, 1, 1, 12, 0 } },
        { GroupLayout::G_hpf,      { 2, 91, "Key Amount", 48, 106, 65, 72, 0, 127, 3, 0, 0 } },
        { GroupLayout::G_vca,      { 3, 181, "Attack", 140, 106, 65, 72, 0, 127, 3, 0, 0 } },
        { GroupLayout::G_vca,      { 8, 92, "Pan Spread", 312, 34, 65, 72, 0, 127, 3, 0, 0 } },
        { GroupLayout::G_vca,      { 9, 93, "Voice Volume", 42, 34, 65, 72, 0, 127, 3, 0, 0 } },
        { GroupLayout::G_feedback, { 0, 94, "Amount", 28, 34, 65, 72, 0, 254, 3, 21, 0 } },
        { GroupLayout::G_delay,    { 0, 96, "Time", 8, 34, 65, 72, 0, 255, 3, 0, 3 } },
        { GroupLayout::G_delay,    { 9, 97, "Time", 213, 34, 65, 72, 0, 255, 3, 0, 3 } },
        { GroupLayout::G_delay,    { 16, 125, "Filter Mode", 247, 294, 65, 36, 0, 1, 0, 24, 0 } },
        { GroupLayout::G_delay,    { 35, 167, "Pan", 727, 106, 65, 72, 0, 127, 3, 0, 0 } },
        { GroupLayout::G_lfo,      { 4, 132, "Frequency Sync", 22, 224, 118, 34, 0, 15, 0, 10, 0 } },
        { GroupLayout::G_lfo,      { 19, 147, "Destination", 550, 296, 118, 34, 0, 98, 0, 7, 0 } },
        { GroupLayout::G_lfo,      { 35, 163, "Phase", 610, 150, 65, 72, 0, 127, 3, 0, 0 } },
        { GroupLayout::G_env3,     { 0, 170, "Env. Amount", 276, 34, 65, 72, 0, 254, 3, 21, 1 } },
        { GroupLayout::G_env3,     { 1, 174, "Velocity Amt", 344, 34, 65, 72, 0, 127, 3, 0, 0 } },
        { GroupLayout::G_env3,     { 3, 182, "Attack", 140, 106, 65, 72, 0, 127, 3, 0, 0 } },
        { GroupLayout::G_env3,     { 7, 196, "Destination", 140, 48, 120, 36, 0, 98, 0, 7, 0 } },
        { GroupLayout::G_env4,     { 1, 175, "Velocity Amt", 344, 34, 65, 72, 0, 127, 3, 0, 1 } },
        { GroupLayout::G_env4,     { 8, 201, "Repeat", 570, 146, 100, 20, 0, 1, 1, 12, 0 } },
        { GroupLayout::G_mod,      { 0, 206, "Source", 4, 40, 108, 34, 0, 27, 0, 17, 0 } },
        { GroupLayout::G_mod,      { 9, 215, "Source", 123, 188, 108, 34, 0, 27, 0, 17, 0 } },
        { GroupLayout::G_mod,      { 23, 229, "Amount", 861, 116, 65, 72, 0, 254, 3, 21, 1 } },
        { GroupLayout::G_mod,      { 47, 253, "Destination", 837, 228, 108, 34, 0, 98, 0, 7, 0 } },
        { GroupLayout::G_dist,     { 0, 254, "Amount", 48, 72, 65, 72, 0, 127, 3, 0, 0 } },
        { GroupLayout::G_unison,   { 2, 259, "Mode", 18, 164, 80, 36, 0, 1, 0, 20, 0 } },
        { GroupLayout::G_unison,   { 3, 260, "Key Assign", 18, 204, 80, 36, 0, 5, 0, 180, 0 } },
        { GroupLayout::G_arp,      { 0, 256, "BPM", 26, 36, 70, 72, 30, 250, 3, 6, 3 } },
        { GroupLayout::G_arp,      { 5, 298, "Clock Devide", 16, 156, 90, 36, 0, 10, 0, 5, 0 } },
        { GroupLayout::G_arp,      { 7, 300, "Lock Notes", 16, 312, 100, 20, 0, 1, 1, 12, 0 } },
        { GroupLayout::G_abmode,   { 0, 424, "", 270, 16, 36, 20, 0, 127, 0, 18, 0 } },
        { GroupLayout::G_abmode,   { 1, 425, "A B Mode", 0, 40, 90, 34, 0, 2, 12, 1, 0 } },
    };
    // clang-format on
    std::set<int> kindsSeen;
    for (const Spot& s : spots)
    {
        const auto& rows = GroupLayout::rows(s.kind);
        // ASSERT, so a spot past the end of a short section stops before rows is indexed.
        ASSERT_LT((size_t) s.row.slot, rows.size()) << describe(s.kind, s.row);
        // The expected slot picks the actual row, so the spot pins position as well as content.
        const ControlRow& r = rows[(size_t) s.row.slot];
        SCOPED_TRACE(describe(s.kind, s.row));
        EXPECT_EQ(r.parameter, s.row.parameter);
        EXPECT_STREQ(r.caption, s.row.caption);
        EXPECT_EQ(r.x, s.row.x);
        EXPECT_EQ(r.y, s.row.y);
        EXPECT_EQ(r.w, s.row.w);
        EXPECT_EQ(r.h, s.row.h);
        EXPECT_EQ(r.min, s.row.min);
        EXPECT_EQ(r.max, s.row.max);
        EXPECT_EQ(r.kind, s.row.kind);
        EXPECT_EQ(r.display, s.row.display);
        EXPECT_EQ(r.knobStyle, s.row.knobStyle);
        kindsSeen.insert(s.kind);
    }
    // Every section kind needs at least one spot, so no kind's table goes unchecked.
    EXPECT_EQ((int) kindsSeen.size(), GroupLayout::kKinds);
}

// Slot numbers other parts of the panel address directly.
TEST(GroupLayout, SlotsOthersAddress)
{
    // Envelope editor stages: delay/attack/decay/sustain/release slots of each envelope section.
    struct Env
    {
        // Slot of the attack knob and its parameter, for one envelope section.
        int kind, attackSlot, firstAttackParameter;
    };
    for (const Env& e : { Env { GroupLayout::G_lpf, 7, 180 }, Env { GroupLayout::G_vca, 3, 181 },
                          Env { GroupLayout::G_env3, 3, 182 }, Env { GroupLayout::G_env4, 3, 183 } })
    {
        const auto& rows = GroupLayout::rows(e.kind);
        // Stages use consecutive slots while their parameters step by 4, so the four envelopes
        // interleave: attacks 180-183 and lpf decay 184.
        for (int stage = 0; stage < 4; ++stage) // attack, decay, sustain, release
            EXPECT_EQ(rows[(size_t) (e.attackSlot + stage)].parameter, e.firstAttackParameter + 4 * stage)
                << "kind " << e.kind << " stage " << stage;
    }

    // Shape Mod of oscillators 1-4 in slots 16-19, the shapes in 12-15.
    const auto& osc = GroupLayout::rows(GroupLayout::G_osc);
    // Slots 0-7 hold oscillator Pitch and Fine, per the spot checks; they and each delay tap's
    // Time, at slots 0, 9, 18 and 27, use knob style 3.
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_EQ(osc[(size_t) (16 + k)].parameter, 28 + k);
        EXPECT_EQ(osc[(size_t) (12 + k)].parameter, 12 + k);
        EXPECT_EQ(osc[(size_t) k].knobStyle, 3);
        EXPECT_EQ(osc[(size_t) (4 + k)].knobStyle, 3);
        EXPECT_EQ(GroupLayout::rows(GroupLayout::G_delay)[(size_t) (9 * k)].knobStyle, 3);
    }
}

// Every caption exactly, in slot order; runs of one caption (the copies of a family) count once.
TEST(GroupLayout, CaptionsInSlotOrder)
{
    // One tap's nine captions, repeated for four taps: delay rows are copy-major, so equal
    // captions are never adjacent and do not merge into runs.
    const std::vector<std::string> delayTap = { "Time", "Time Sync", "Amount", "Feedback", "Sync",
                                                "LP Freq", "HP Freq", "Filter Mode", "Pan" };
    std::vector<std::string> delay;
    for (int t = 0; t < 4; ++t)
        delay.insert(delay.end(), delayTap.begin(), delayTap.end());
    // Shared by the two envelope sections, kinds 9 and 10.
    const std::vector<std::string> envelope = { "Env. Amount", "Velocity Amt", "Delay", "Attack", "Decay",
                                                "Sustain", "Release", "Destination", "Repeat" };

    // Indexed by kind, one list of caption runs per section.
    const std::vector<std::string> expected[GroupLayout::kKinds] = {
        { "Latch" },
        { "Pitch", "Fine", "Level", "Shape", "Shape Mod", "Wave L", "Wave R", "FM Amt", "AM Amt", "Slop",
          "Glide", "Sync", "Key On/Off", "Note Reset", "Osc 1 Sub", "Glide Mode", "Glide On/Off",
          "P. B. Range Up", "P. B. Range Dn" },
        { "Air", "Girth", "Hack", "Decimate", "Drive" },
        { "Frequency", "Resonance", "Key Amount", "4 Pole", "Env. Amount", "Velocity Amt", "Delay", "Attack",
          "Decay", "Sustain", "Release", "Repeat" },
        { "Frequency", "Resonance", "Key Amount" },
        { "Env. Amount", "Velocity Amt", "Delay", "Attack", "Decay", "Sustain", "Release", "Repeat",
          "Pan Spread", "Voice Volume" },
        { "Amount", "Tune" },
        delay,
        { "Frequency", "Frequency Sync", "Shape", "Amount", "Destination", "Sync", "Note Reset", "Slew",
          "Phase" },
        envelope,
        envelope,
        { "Source", "Amount", "Destination" },
        { "Amount" },
        { "On/Off", "Detune", "Mode", "Key Assign" },
        { "BPM", "Mode", "Range", "On/Off", "Auto Latch", "Clock Devide", "Repeats", "Lock Notes" },
        { "", "A B Mode" },
    };
    for (int kind = 0; kind < GroupLayout::kKinds; ++kind)
    {
        // Adjacent equal captions merge into one entry, so a family-major family, such as four
        // Pitch rows, counts once.
        std::vector<std::string> runs;
        for (const ControlRow& r : GroupLayout::rows(kind))
            if (runs.empty() || runs.back() != r.caption)
                runs.emplace_back(r.caption);
        EXPECT_EQ(runs, expected[kind]) << "kind " << kind;
    }
}
