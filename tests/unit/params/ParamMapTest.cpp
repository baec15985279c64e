/*
 * Checks the parameter tables that MidiCntrState::SetAutoParam builds against a reference table in
 * the test data folder, and checks the host and NRPN maps against each other. One state is built
 * before the suite's first test and dropped after its last, so every TEST_F reads the same tables
 * and none may change them. The last tests go through a whole processor for the texts a host
 * shows, and check that building the tables again changes nothing.
 */
#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include "device/MidiCntrState.h"
#include "params/ParDes.h"
#include "params/ParamList.h"
#include "support/ParamGolden.h"
#include "plugin/PluginProcessor.h"

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
constexpr int kIds = 1030;
// Value in m_IdToHost for an id the host is not given; it lies past the 624 host indexes.
constexpr int kNoHost = 2000;

// Reference table kept apart from the code's own table, one line per id 0..1029.
std::vector<GoldenRow> loadGolden() { return loadParamGolden(std::string(TERVIX_TEST_DATA_DIR) + "/param_golden.tsv"); }

// Ids 512 to 1023 share the names of ids 0 to 511, and ids 1024 to 1029 take name slots 512 to
// 517, so 518 names cover all 1030 ids; id 600 reads slot 88, id 1027 slot 515.
juce::String nameOf(const MidiCntrState& s, int id)
{
    return s.m_ParName[id < 512 ? id : id - 512];
}

class ParamMap : public ::testing::Test
{
protected:
    // Built once for the whole suite; the tests only read it, so their order does not matter.
    static void SetUpTestSuite()
    {
        state = std::make_unique<MidiCntrState>();
        state->SetAutoParam();
    }
    static void TearDownTestSuite() { state.reset(); }

    static std::unique_ptr<MidiCntrState> state;
};

std::unique_ptr<MidiCntrState> ParamMap::state;
} // namespace

TEST_F(ParamMap, TableSizes)
{
    const MidiCntrState& s = *state;
    EXPECT_EQ(s.m_ParName.size(), 518);
    EXPECT_EQ(s.m_ParMin.size(), kIds);
    EXPECT_EQ(s.m_ParMax.size(), kIds);
    EXPECT_EQ(s.m_ParType.size(), kIds);
    EXPECT_EQ(s.m_ParGroup.size(), kIds);
    EXPECT_EQ(s.m_IdToHost.size(), kIds);
    // The host sees 624 of the 1030 ids, and both NRPN maps cover only ids and numbers below 1024.
    EXPECT_EQ(s.m_HostToId.size(), 624);
    EXPECT_EQ(s.m_IdToNrpn.size(), 1024);
    EXPECT_EQ(s.m_NrpnToId.size(), 1024);
}

TEST_F(ParamMap, EveryIdMatchesTheGoldenTable)
{
    const auto golden = loadGolden();
    // Stops at once when the file is absent or short, rather than reporting every id as wrong.
    ASSERT_EQ(golden.size(), (size_t) kIds) << "golden table missing or malformed";
    const MidiCntrState& s = *state;

    for (int id = 0; id < kIds; ++id)
    {
        const GoldenRow& g = golden[(size_t) id];
        // Rows must be in id order, since the reference is indexed by id.
        ASSERT_EQ(g.id, id);
        SCOPED_TRACE("id " + std::to_string(id));
        EXPECT_EQ(nameOf(s, id), juce::String(g.name));
        EXPECT_EQ(s.m_ParMin[id], g.min);
        EXPECT_EQ(s.m_ParMax[id], g.max);
        EXPECT_EQ(s.m_ParType[id], g.type);
        EXPECT_EQ(s.m_ParGroup[id], g.group);
        EXPECT_EQ(s.m_IdToHost[id], g.host);
        // Ids from 1024 have no NRPN entry, so the reference must hold -1 for them.
        if (id < 1024)
            EXPECT_EQ(s.m_IdToNrpn[id], g.nrpn);
        else
            EXPECT_EQ(g.nrpn, -1);

        // The raw list must agree too, since tools read it without the device state.
        if (id < 512 || id >= 1024)
        {
            // Ids 512 to 1023 are skipped because they share rows with ids 0 to 511; a row records
            // only whether its id is exposed, true when the reference gives any host index but
            // kNoHost.
            const ParamRow& r = ParamList::rows[id < 512 ? id : id - 512];
            EXPECT_STREQ(r.name, g.name.c_str());
            EXPECT_EQ(r.min, g.min);
            EXPECT_EQ(r.max, g.max);
            EXPECT_EQ(r.type, g.type);
            EXPECT_EQ(r.group, g.group);
            EXPECT_EQ(r.host, g.host != kNoHost);
            EXPECT_EQ(r.nrpn, g.nrpn);
        }
    }
}

TEST_F(ParamMap, HostMapsInvertEachOther)
{
    const MidiCntrState& s = *state;
    // Host index to id and back must give the same index; with exactly 624 exposed ids counted
    // below, the two maps pair ids and host indexes one to one.
    for (int h = 0; h < 624; ++h)
        EXPECT_EQ(s.m_IdToHost[s.m_HostToId[h]], h) << "host " << h;

    int exposed = 0;
    for (int id = 0; id < kIds; ++id)
    {
        const int h = s.m_IdToHost[id];
        if (h == kNoHost)
            continue;
        ++exposed;
        EXPECT_EQ(s.m_HostToId[h], id) << "id " << id;
    }
    EXPECT_EQ(exposed, 624);
}

TEST_F(ParamMap, HostMapEdgeCases)
{
    const MidiCntrState& s = *state;
    // Pairs at the edges of the host ranges: host 309 leads to id 425 and host 310 to id 512, and
    // hosts 618 to 623 lead to ids 1024 to 1029.
    const std::pair<int, int> hostToId[] = { { 0, 0 },      { 309, 425 },   { 310, 512 },  { 617, 881 },
                                             { 618, 1024 }, { 623, 1029 }, { 275, 337 },  { 276, 338 },
                                             { 596, 860 } };
    for (auto [h, id] : hostToId)
    {
        EXPECT_EQ(s.m_HostToId[h], id) << "host " << h;
        EXPECT_EQ(s.m_IdToHost[id], h) << "id " << id;
    }
    for (int id : { 936, 937, 882, 370, 426 })
        EXPECT_EQ(s.m_IdToHost[id], kNoHost) << "id " << id;
}

TEST_F(ParamMap, NamesAndRanges)
{
    const MidiCntrState& s = *state;
    EXPECT_EQ(nameOf(s, 600), "LPF 4 Pole");
    EXPECT_EQ(nameOf(s, 1027), "Slider Press");
    EXPECT_EQ(nameOf(s, 370), "");
    EXPECT_EQ(nameOf(s, 882), "");
    EXPECT_EQ(nameOf(s, 298), "Arp Clock Devide");
    EXPECT_EQ(nameOf(s, 337), "ArpNote 32");
    EXPECT_EQ(nameOf(s, 338), "ArpVel 1");
    EXPECT_EQ(nameOf(s, 860), "ArpVel 11");
    for (int id = 202; id <= 205; ++id)
        EXPECT_EQ(nameOf(s, id), "rfu");

    EXPECT_EQ(s.m_ParMin[306], -1);
    EXPECT_EQ(s.m_ParMax[306], 127);
    EXPECT_EQ(s.m_ParMin[818], -1);
    EXPECT_EQ(s.m_ParMax[1024], 791);
    EXPECT_EQ(s.m_ParGroup[1024], 20);
    EXPECT_EQ(s.m_ParMin[256], 30);
    EXPECT_EQ(s.m_ParMax[256], 250);
    EXPECT_EQ(s.m_ParType[256], 6);
    EXPECT_EQ(s.m_ParMax[85], 164);
}

TEST_F(ParamMap, NrpnMapsInvertEachOther)
{
    const MidiCntrState& s = *state;
    for (int id = 0; id < 1024; ++id)
    {
        const int n = s.m_IdToNrpn[id];
        // Id 934 is skipped for the same reason: it shares number 1023 with id 935, each 512 past
        // the pair 422 and 423.
        if (n < 0 || id == 422 || id == 934) // 422 and 423 share one number, which leads to 423
            continue;
        EXPECT_EQ(s.m_NrpnToId[n], id) << "id " << id;
    }
    int named = 0;
    for (int n = 0; n < 1024; ++n)
    {
        const int id = s.m_NrpnToId[n];
        if (id < 0)
            continue;
        ++named;
        EXPECT_EQ(s.m_IdToNrpn[id], n) << "nrpn " << n;
    }
    // Exactly 496 numbers lead to an id, and each must come back from the id it leads to.
    EXPECT_EQ(named, 2 * 248);
}

TEST_F(ParamMap, NrpnEdgeCases)
{
    const MidiCntrState& s = *state;
    // Pairs at the edges of both layers; in each pair shown for ids from 512, both the id and the
    // number are 512 past a pair below 512, as 164 to 429 and 676 to 941.
    const std::pair<int, int> pairs[] = { { 0, 0 }, { 1, 18 }, { 40, 72 }, { 64, 77 }, { 423, 511 },
                                          { 935, 1023 }, { 164, 429 }, { 676, 941 } };
    for (auto [id, n] : pairs)
    {
        EXPECT_EQ(s.m_IdToNrpn[id], n) << "id " << id;
        EXPECT_EQ(s.m_NrpnToId[n], id) << "nrpn " << n;
    }
    EXPECT_EQ(s.m_IdToNrpn[422], 511);
    EXPECT_EQ(s.m_IdToNrpn[934], 1023);
    EXPECT_EQ(s.m_IdToNrpn[818], -1);
    EXPECT_EQ(s.m_IdToNrpn[936], 799);
    // Unused ids and numbers read -1 here, unlike reads outside the tables, which read 0.
    EXPECT_EQ(s.m_NrpnToId[14], -1);
    EXPECT_EQ(s.m_NrpnToId[526], -1);
    // Any entry left at 0 would point at id 0, so this catches numbers that were never filled in.
    for (int n = 1; n < 1024; ++n)
        ASSERT_NE(s.m_NrpnToId[n], 0) << "only number 0 leads to id 0, not " << n;
}

TEST_F(ParamMap, ReadsOutsideTheTablesGiveZeroOrEmpty)
{
    const MidiCntrState& s = *state;
    // Reads outside the tables, negative indexes included, give 0 or an empty name rather than -1,
    // so a 0 read here does not show that an entry exists.
    EXPECT_EQ(s.m_ParMin[kIds], 0);
    EXPECT_EQ(s.m_ParMax[kIds], 0);
    EXPECT_EQ(s.m_ParType[-1], 0);
    EXPECT_EQ(s.m_ParGroup[kIds], 0);
    EXPECT_EQ(s.m_IdToHost[kIds], 0);
    EXPECT_EQ(s.m_HostToId[624], 0);
    EXPECT_EQ(s.m_ParName[518], "");
    EXPECT_EQ(s.m_ParName[-1], "");
    EXPECT_EQ(s.m_IdToNrpn[1024], 0);
    EXPECT_EQ(s.m_NrpnToId[1024], 0);
}

// Through the host's own interface: the texts a host shows for these ids.
TEST(ParamMapHost, HostTextsOfSpecialIds)
{
    // A whole processor with its own state; texts are asked for by host index, so each id first
    // goes through m_IdToHost.
    TervixAudioProcessor processor;
    const MidiCntrState& s = processor.m_State;
    auto& patch = processor.m_State.m_PresetBank->m_Patch;
    // Writes the raw byte into the current patch, then reads back the text the host would show for
    // that id.
    const auto textOf = [&](int id, juce::uint8 byte) {
        patch.set(id, byte);
        return processor.getParameterText(s.m_IdToHost[id]);
    };
    // Unison key assignment shows its assignment, not a note.
    EXPECT_EQ(textOf(260, 5), "Last Retrig");
    EXPECT_EQ(textOf(772, 0), "Low Note");
    // An unset arpeggiator note (byte 255) reads -1; a velocity byte stays unsigned.
    EXPECT_EQ(textOf(306, 255), "-1");
    EXPECT_EQ(textOf(338, 255), "255");
    EXPECT_EQ(textOf(424, 60), "C5");
    EXPECT_EQ(textOf(425, 2), "Split A|B");

    // Every arpeggiator note of both layers (host indexes 244-275 and 554-585).
    for (const auto& range : { juce::Range<int>(244, 276), juce::Range<int>(554, 586) })
        for (int index = range.getStart(); index < range.getEnd(); ++index)
        {
            const int id = s.m_HostToId[index];
            // Each arpeggiator note must have a negative minimum, which is why byte 255 reads -1
            // while 60 reads as a plain number.
            ASSERT_LT(s.m_ParMin[id], 0) << index;
            patch.set(id, 255);
            EXPECT_EQ(processor.getParameterText(index), "-1") << index;
            patch.set(id, 60);
            EXPECT_EQ(processor.getParameterText(index), "60") << index;
        }
}

TEST(ParamMapBuild, RunningTwiceDoesNotDoubleTheTables)
{
    // A second SetAutoParam must replace its tables rather than add to them, and a second
    // Load_NRPNs must do the same for the NRPN maps.
    MidiCntrState once;
    once.SetAutoParam();
    MidiCntrState twice;
    twice.SetAutoParam();
    twice.SetAutoParam();

    EXPECT_EQ(twice.m_ParName, once.m_ParName);
    EXPECT_EQ(twice.m_ParMin, once.m_ParMin);
    EXPECT_EQ(twice.m_ParMax, once.m_ParMax);
    EXPECT_EQ(twice.m_ParType, once.m_ParType);
    EXPECT_EQ(twice.m_ParGroup, once.m_ParGroup);
    EXPECT_EQ(twice.m_IdToHost, once.m_IdToHost);
    EXPECT_EQ(twice.m_HostToId, once.m_HostToId);
    EXPECT_EQ(twice.m_IdToNrpn, once.m_IdToNrpn);
    EXPECT_EQ(twice.m_NrpnToId, once.m_NrpnToId);
    EXPECT_EQ(twice.m_ParMin.size(), kIds);

    twice.Load_NRPNs();
    EXPECT_EQ(twice.m_IdToNrpn, once.m_IdToNrpn);
    EXPECT_EQ(twice.m_NrpnToId, once.m_NrpnToId);
}
