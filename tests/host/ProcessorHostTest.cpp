#include <gtest/gtest.h>

#include "BundleProbes.h"
#include "DesktopUser.h"
#include "Hosted.h"
#include "PluginHost.h"

#include <algorithm>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <map>
#include "support/ParamGolden.h"
#include "support/RunningPlayHead.h"
#include "support/Wait.h"

// The processor as a host meets it through JUCE's VST3 hosting: its 882 parameters, its 99
// programs, its state chunk and its audio callback, with the simulated instrument on the saved
// MIDI ports of the instrument edition.
namespace
{
// Before any bundle is loaded in this process: the product then offers the simulated instrument.
const bool simulated = [] { return setenv("TERVIX_SIMULATED_INSTRUMENT", "1", 1) == 0; }();

constexpr int kChunkSize = kBankChunkSize;
constexpr int kPrograms = 99;

// One block through the hosted plug-in; returns the MIDI it gives back.
juce::MidiBuffer process(juce::AudioPluginInstance& instance, juce::AudioBuffer<float>& audio, juce::MidiBuffer midi = {})
{
    instance.processBlock(audio, midi);
    return midi;
}

class ProcessorHost : public ::testing::TestWithParam<Edition>
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(simulated);
        // The simulated instrument as the saved port pair, the clock switched on.
        saveSimulatedPortChoice(true);
    }

    LoadedPlugin load()
    {
        auto loaded = loadPlugin(GetParam());
        EXPECT_NE(loaded.instance, nullptr) << loaded.error;
        return loaded;
    }
};
} // namespace

TEST_P(ProcessorHost, ParametersWithNamesTextsAndValues)
{
    auto loaded = load();
    ASSERT_NE(loaded.instance, nullptr);
    auto& instance = *loaded.instance;
    const auto own = ownParameters(instance);
    ASSERT_EQ(own.size(), 882u);

    const std::map<int, const char*> names { { 0, "A Pitch 1" },    { 310, "B Pitch 1" },   { 618, "Program No." },
                                             { 623, "SlidLatch 2" }, { 625, "MOD WHEEL" },  { 631, "VOLUME" },
                                             { 751, "CC# 127" },     { 880, "PITCHBEND" },  { 881, "CHANNELPRESS" } };
    for (const auto& [index, name] : names)
        EXPECT_EQ(own.at(index)->getName(64), juce::String(name)) << index;
    for (const auto& [index, p] : own)
    {
        if (index < 618)
        {
            ASSERT_TRUE(p->getName(64).startsWith(index < 310 ? "A " : "B ")) << index;
        }
    }

    EXPECT_EQ(own.at(631)->getCurrentValueAsText(), "100");
    EXPECT_NEAR(own.at(631)->getValue(), 100.0f / 127.0f, 1.0e-6);
    EXPECT_EQ(own.at(880)->getCurrentValueAsText(), "0");

    // Set by the host: reaches the plug-in with the next block.
    instance.prepareToPlay(48000.0, 512);
    juce::AudioBuffer<float> audio(2, 512);
    audio.clear();
    own.at(631)->setValueNotifyingHost(64.0f / 127.0f);
    own.at(880)->setValueNotifyingHost(0.5f);
    process(instance, audio);
    EXPECT_EQ(own.at(631)->getCurrentValueAsText(), "64");
    EXPECT_EQ(own.at(880)->getCurrentValueAsText(), "8192");
    instance.releaseResources();
}

TEST_P(ProcessorHost, ProgramsNamedAfterThePresetBankAndAStateRoundTrip)
{
    auto loaded = load();
    ASSERT_NE(loaded.instance, nullptr);
    auto& instance = *loaded.instance;
    ASSERT_EQ(instance.getNumPrograms(), kPrograms);

    const auto chunk = bankChunkOf(instance);
    ASSERT_EQ(chunk.getSize(), (size_t) kChunkSize);
    EXPECT_EQ(juce::String::createStringFromData(chunk.getData(), 29), "Divovor12TervixBankVersion100");
    for (int k = 0; k < kPrograms; ++k)
    {
        // The name is bytes 402-417 of the program, one Latin-1 character each.
        const auto* bytes = static_cast<const juce::uint8*>(chunk.getData()) + 29 + k * 1024 + 402;
        juce::String name;
        for (int i = 0; i < 16; ++i)
            if (bytes[i] != 0)
                name += juce::String::charToString(static_cast<juce::juce_wchar>(bytes[i]));
        ASSERT_EQ(instance.getProgramName(k), name.trimEnd()) << k;
    }
    EXPECT_TRUE(instance.getProgramName(0).isNotEmpty());

    // Into a fresh instance and back out, byte for byte.
    juce::MemoryBlock state;
    instance.getStateInformation(state);
    auto fresh = load();
    ASSERT_NE(fresh.instance, nullptr);
    fresh.instance->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
    EXPECT_EQ(bankChunkOf(*fresh.instance), bankChunkOf(instance));
}

TEST_P(ProcessorHost, AudioPassesThroughAndHostMidiReachesTheInstrument)
{
    auto loaded = load();
    ASSERT_NE(loaded.instance, nullptr);
    auto& instance = *loaded.instance;
    RunningPlayHead head;
    instance.setPlayHead(&head);
    instance.prepareToPlay(48000.0, 512);

    juce::AudioBuffer<float> audio(2, 512);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 512; ++i)
            audio.setSample(ch, i, std::sin(0.01f * (float) (i + 100 * ch)));
    const juce::AudioBuffer<float> input(audio);
    process(instance, audio);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ(audio.getSample(ch, i), input.getSample(ch, i)) << ch << " " << i;

    // The edit buffer starts empty; the instrument's own comes back when the host's MIDI asks it
    // for it (the request is forwarded by the thru, while the clock runs with the transport).
    const auto own = ownParameters(instance);
    juce::StringArray before;
    for (int index = 0; index < 310; ++index)
        before.add(own.at(index)->getCurrentValueAsText());

    const juce::uint8 request[] = { 0xF0, 0x01, 0x2B, 0x06, 0xF7 };
    juce::MidiBuffer midi;
    midi.addEvent(request, sizeof(request), 10);
    midi.addEvent(juce::MidiMessage::noteOn(1, 60, (juce::uint8) 100), 20);
    const auto returned = process(instance, audio, midi);
    EXPECT_TRUE(returned.isEmpty()) << "the host's own events do not come back";

    const auto textsChanged = [&] {
        for (int index = 0; index < 310; ++index)
            if (own.at(index)->getCurrentValueAsText() != before[index])
                return true;
        return false;
    };
    // The transport runs on, the host's loop between its blocks.
    const auto transport = [&] {
        head.ppq += 512.0 / 24000.0;
        process(instance, audio);
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
    };
    if (GetParam() == Edition::instrument)
    {
        EXPECT_TRUE(Wait::polled(textsChanged, DesktopUser::kPatienceMs, transport))
            << "the instrument's edit buffer never arrived";
    }
    else
    {
        // Whatever it forwarded would have been answered by now: a layer-B value it sends the
        // instrument afterwards has arrived there, and then one the instrument sends it back has
        // arrived in the plug-in. Each cable keeps its order.
        const BundleProbes probes(GetParam());
        ASSERT_TRUE(probes.isAvailable());
        const auto golden = loadParamGolden(TERVIX_PARAM_GOLDEN);
        const auto row = std::find_if(golden.begin(), golden.end(), [](const GoldenRow& r) {
            return r.host >= 310 && r.host < 618 && r.nrpn >= 0 && r.max >= 3;
        });
        ASSERT_NE(row, golden.end());
        const auto inInstrument = [&] { return instrumentByte(probes, row->id); };
        const auto inPlugin = [&] { return editBufferByte(instance, row->id); };
        const auto other = [&](int a, int b) {
            int value = 0;
            while (value == a || value == b)
                ++value;
            return value;
        };
        const int sent = other(inInstrument(), inPlugin());
        own.at(row->host)->setValueNotifyingHost((float) sent / (float) row->max);
        EXPECT_TRUE(Wait::polled([&] { return inInstrument() == sent; }, DesktopUser::kPatienceMs, transport))
            << "the plug-in's own edit reached the instrument";
        const int back = other(sent, inPlugin());
        ASSERT_TRUE(probes.sendNrpn(1, row->nrpn, back));
        EXPECT_TRUE(Wait::polled([&] { return inPlugin() == back; }, DesktopUser::kPatienceMs, transport))
            << "the instrument's edit reached the plug-in";
        EXPECT_FALSE(textsChanged()) << "the controller edition forwards nothing";
    }

    instance.releaseResources();
    instance.setPlayHead(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Editions, ProcessorHost, ::testing::Values(Edition::instrument, Edition::control),
                         [](const auto& info) { return info.param == Edition::instrument ? "Instrument" : "Control"; });

// Both editions in one process, as in one host: each instance edits the one simulated instrument
// and receives what the other sent, in turn, and the one left keeps its link when the other is
// closed (either of the two).
TEST(ProcessorHostProcess, BothEditionsEditAndReceiveTheOneInstrumentInTurn)
{
    ASSERT_TRUE(simulated);
    saveSimulatedPortChoice(false);
    const auto golden = loadParamGolden(TERVIX_PARAM_GOLDEN);
    std::vector<const GoldenRow*> rows; // layer A parameters both the host and the instrument know
    for (const auto& row : golden)
        if (row.id < 512 && row.host >= 0 && row.host < 310 && row.nrpn >= 0 && row.max >= 100 && rows.size() < 3)
            rows.push_back(&row);
    ASSERT_EQ(rows.size(), 3u);

    for (const auto closed : { Edition::control, Edition::instrument })
    {
        SCOPED_TRACE(closed == Edition::control ? "the controller edition closed" : "the instrument edition closed");
        std::map<Edition, std::unique_ptr<juce::AudioPluginInstance>> instances;
        for (const auto edition : { Edition::instrument, Edition::control })
        {
            auto loaded = loadPlugin(edition);
            ASSERT_NE(loaded.instance, nullptr) << loaded.error;
            loaded.instance->prepareToPlay(48000.0, 512);
            instances[edition] = std::move(loaded.instance);
        }
        // The instrument as the instrument edition's bundle shows it.
        const BundleProbes probes(Edition::instrument);
        ASSERT_TRUE(probes.isAvailable());

        juce::AudioBuffer<float> audio(2, 512);
        const auto block = [&](Edition edition, juce::MidiBuffer midi = {}) {
            audio.clear();
            instances.at(edition)->processBlock(audio, midi);
        };
        // A value neither the instrument nor any instance holds yet, so nothing seen is left over.
        int next = closed == Edition::control ? 10 : 60;
        const auto fresh = [&](const GoldenRow& row) {
            const auto held = [&](int value) {
                const auto record = probes.editBuffer();
                if ((size_t) row.id < record.size() && record[(size_t) row.id] == value)
                    return true;
                for (const auto& [edition, instance] : instances)
                    if (std::lround(ownParameters(*instance).at(row.host)->getValue() * (float) row.max) == value)
                        return true;
                return false;
            };
            int value = next++;
            while (held(value))
                value = next++;
            return value;
        };
        const auto edit = [&](Edition edition, const GoldenRow& row) {
            const int value = fresh(row);
            ownParameters(*instances.at(edition)).at(row.host)->setValueNotifyingHost((float) value / (float) row.max);
            block(edition);
            return Wait::until([&] {
                       const auto record = probes.editBuffer();
                       return (size_t) row.id < record.size() && record[(size_t) row.id] == value;
                   }, DesktopUser::kPatienceMs, true)
                       ? value : -1;
        };
        // Without the editor the host's view follows at its next call on its own thread (here it
        // saves the project).
        const auto shows = [&](Edition edition, const GoldenRow& row, int value) {
            auto* parameter = ownParameters(*instances.at(edition)).at(row.host);
            return Wait::until([&] {
                block(edition);
                juce::MemoryBlock state;
                instances.at(edition)->getStateInformation(state);
                return std::abs(parameter->getValue() * (float) row.max - (float) value) < 0.01f;
            }, DesktopUser::kPatienceMs, true);
        };
        // The instrument edition asks for the edit buffer through the host's MIDI (its thru).
        const auto receive = [&] {
            const juce::uint8 request[] = { 0xF0, 0x01, 0x2B, 0x06, 0xF7 };
            juce::MidiBuffer midi;
            midi.addEvent(request, sizeof(request), 0);
            block(Edition::instrument, midi);
        };

        const int fromControl = edit(Edition::control, *rows[0]);
        EXPECT_GE(fromControl, 0) << "the controller edition's edit reached the instrument";
        receive();
        EXPECT_TRUE(shows(Edition::instrument, *rows[0], fromControl)) << "the instrument edition received it";
        const int fromInstrument = edit(Edition::instrument, *rows[1]);
        EXPECT_GE(fromInstrument, 0) << "the instrument edition's edit reached the instrument";
        const int again = edit(Edition::control, *rows[0]);
        EXPECT_GE(again, 0) << "the same parameter again from the controller edition";
        const int panel = fresh(*rows[2]);
        ASSERT_TRUE(probes.sendNrpn(1, rows[2]->nrpn, panel));
        for (const auto edition : { Edition::instrument, Edition::control })
            EXPECT_TRUE(shows(edition, *rows[2], panel)) << "the instrument's own edit in both";

        instances.at(closed)->releaseResources();
        instances.erase(closed);
        const auto left = closed == Edition::control ? Edition::instrument : Edition::control;
        EXPECT_GE(edit(left, *rows[0]), 0) << "an edit after the other closed";
        EXPECT_GE(edit(left, *rows[1]), 0);
        const int panelAfter = fresh(*rows[2]);
        ASSERT_TRUE(probes.sendNrpn(1, rows[2]->nrpn, panelAfter));
        EXPECT_TRUE(shows(left, *rows[2], panelAfter)) << "the instrument's edit after the other closed";
        instances.at(left)->releaseResources();
    }
}
