#include <gtest/gtest.h>

#include "PluginHost.h"
#include "support/ParamGolden.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// What a host shows of the plug-in's parameters, through JUCE's VST3 hosting: every host
// parameter 0-623 follows the program the plug-in holds (a new instance, a host program, the
// host's bank select and program change, the instrument's dumps), without a gesture; and a state
// saved, every parameter moved, the state restored, brings every parameter back (the steps of the
// validator's state test).
namespace
{
const bool simulated = [] { return setenv("TERVIX_SIMULATED_INSTRUMENT", "1", 1) == 0; }();

constexpr int kViewed = 624;
constexpr int kHeader = 29;
constexpr int kRecord = 1024;

juce::File defaultProgramFile()
{
    return juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory)
        .getSiblingFile("Library/Prophet 12/preset.prop12patch");
}

// Host index -> (parameter id, maximum), from the reference table of the unit tests.
std::map<int, std::pair<int, int>> hostTable()
{
    std::map<int, std::pair<int, int>> table;
    for (const auto& row : loadParamGolden(TERVIX_PARAM_GOLDEN))
        if (row.host < kViewed)
            table[row.host] = { row.id, row.max };
    return table;
}

// Gestures the host hears of.
struct GestureLog : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index) override
    {
        const juce::ScopedLock sl(lock);
        begun.insert(index);
    }

    juce::CriticalSection lock;
    std::set<int> begun;
};

class HostViewHost : public ::testing::TestWithParam<Edition>
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(simulated);
        saveSimulatedPortChoice(false);

        // A default program, so that a new instance holds a sound the host must be shown.
        juce::MemoryBlock file;
        file.append("Divovor12TervixSettingsVersion100", 33);
        for (int i = 0; i < kRecord; ++i)
        {
            const auto byte = static_cast<juce::uint8>((i * 13 + 5) % 100);
            file.append(&byte, 1);
        }
        defaultProgramFile().getParentDirectory().createDirectory();
        defaultProgramFile().replaceWithData(file.getData(), file.getSize());

        m_Table = hostTable();
        ASSERT_EQ(m_Table.size(), (size_t) kViewed);
    }

    void TearDown() override { defaultProgramFile().deleteFile(); }

    // What getParameter gives for host index h: the edit buffer (the stored program of the bank
    // chunk) over the maximum, the program number over 791; sliders and latches stay 0 here.
    std::vector<float> expected(juce::AudioPluginInstance& instance, int programNumber)
    {
        const auto chunk = bankChunkOf(instance);
        std::vector<float> values(kViewed, 0.0f);
        if (chunk.getSize() != (size_t) kBankChunkSize)
            return {};
        const auto* edit = static_cast<const juce::uint8*>(chunk.getData()) + kHeader + 99 * kRecord;
        for (const auto& [index, row] : m_Table)
        {
            const auto [id, maximum] = row;
            if (id < 1024)
                values[(size_t) index] = juce::jlimit(0.0f, 1.0f, edit[id] / (float) maximum);
        }
        values[618] = programNumber / 791.0f;
        return values;
    }

    // Lets both sides run until the host holds what the plug-in holds; the indexes that differ.
    std::vector<int> follow(juce::AudioPluginInstance& instance, int programNumber)
    {
        const auto own = ownParameters(instance);
        std::vector<int> differing;
        const auto end = juce::Time::getMillisecondCounterHiRes() + 5000.0;
        do
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil(20);
            const auto want = expected(instance, programNumber);
            differing.clear();
            for (int index = 0; index < kViewed; ++index)
                if (want.empty() || std::abs(own.at(index)->getValue() - want[(size_t) index]) > 1.0e-3f)
                    differing.push_back(index);
        } while (! differing.empty() && juce::Time::getMillisecondCounterHiRes() < end);
        return differing;
    }

    std::map<int, std::pair<int, int>> m_Table;
};

std::string listed(const std::vector<int>& indexes)
{
    std::string text;
    for (size_t i = 0; i < indexes.size() && i < 12; ++i)
        text += std::to_string(indexes[i]) + " ";
    return text + "(" + std::to_string(indexes.size()) + ")";
}

// Waits until the host has processed n blocks of the transport while its message loop runs.
void run(juce::AudioPluginInstance& instance, int blocks, juce::MidiBuffer midi = {})
{
    juce::AudioBuffer<float> audio(2, 512);
    for (int k = 0; k < blocks; ++k)
    {
        audio.clear();
        instance.processBlock(audio, midi);
        midi.clear();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    }
}
} // namespace

TEST_P(HostViewHost, HostParametersFollowTheProgramWithoutGestures)
{
    auto loaded = loadPlugin(GetParam());
    ASSERT_NE(loaded.instance, nullptr) << loaded.error;
    auto& instance = *loaded.instance;
    GestureLog gestures;
    instance.addListener(&gestures);
    instance.prepareToPlay(48000.0, 512);

    EXPECT_EQ(listed(follow(instance, 0)), "(0)") << "right after adding";
    const auto own = ownParameters(instance);
    EXPECT_GT(own.at(0)->getValue(), 0.0f) << "the default program reached the host";

    for (const int k : { 4, 57, 98 })
    {
        instance.setCurrentProgram(k);
        EXPECT_EQ(listed(follow(instance, 0)), "(0)") << "host program " << k;
    }

    if (GetParam() == Edition::instrument)
    {
        // Bank select and program change from the host's MIDI track.
        juce::MidiBuffer midi;
        midi.addEvent(juce::MidiMessage::controllerEvent(1, 32, 5), 0);
        midi.addEvent(juce::MidiMessage::programChange(1, 12), 1);
        run(instance, 1, midi);
        EXPECT_EQ(listed(follow(instance, 5 * 99 + 12)), "(0)") << "host program change";

        // The instrument's program dump, asked for through the thru; then its edit buffer.
        const juce::uint8 programRequest[] = { 0xF0, 0x01, 0x2B, 0x05, 0x02, 0x21, 0xF7 };
        midi.addEvent(programRequest, sizeof(programRequest), 0);
        run(instance, 40, midi);
        EXPECT_EQ(listed(follow(instance, 2 * 99 + 0x21)), "(0)") << "instrument's program dump";

        const juce::uint8 editRequest[] = { 0xF0, 0x01, 0x2B, 0x06, 0xF7 };
        midi.addEvent(editRequest, sizeof(editRequest), 0);
        run(instance, 40, midi);
        EXPECT_EQ(listed(follow(instance, 2 * 99 + 0x21)), "(0)") << "instrument's edit buffer";
    }

    const juce::ScopedLock sl(gestures.lock);
    EXPECT_TRUE(gestures.begun.empty()) << "a gesture begun on " << *gestures.begun.begin();
    instance.removeListener(&gestures);
    instance.releaseResources();
}

TEST_P(HostViewHost, StateRestoresEveryParameter)
{
    auto loaded = loadPlugin(GetParam());
    ASSERT_NE(loaded.instance, nullptr) << loaded.error;
    auto& instance = *loaded.instance;
    instance.prepareToPlay(48000.0, 512);
    instance.setCurrentProgram(7);
    ASSERT_EQ(listed(follow(instance, 0)), "(0)");
    run(instance, 2);

    const auto own = ownParameters(instance);
    ASSERT_EQ(own.size(), 882u);
    juce::MemoryBlock saved;
    instance.getStateInformation(saved);
    std::map<int, float> before;
    for (const auto& [index, p] : own)
        before[index] = p->getValue();

    // Every parameter to a random value, reaching the plug-in.
    juce::Random random(8);
    for (const auto& [index, p] : own)
        p->setValueNotifyingHost(random.nextFloat());
    run(instance, 4);
    int moved = 0;
    for (const auto& [index, p] : own)
        moved += std::abs(p->getValue() - before[index]) > 1.0e-3f ? 1 : 0;
    EXPECT_GT(moved, 300);

    instance.setStateInformation(saved.getData(), static_cast<int>(saved.getSize()));
    run(instance, 4);
    std::vector<int> differing;
    for (const auto& [index, p] : own)
        if (std::abs(p->getValue() - before[index]) > 1.0e-3f)
            differing.push_back(index);
    EXPECT_EQ(listed(differing), "(0)");
    instance.releaseResources();
}

INSTANTIATE_TEST_SUITE_P(Editions, HostViewHost, ::testing::Values(Edition::instrument, Edition::control),
                         [](const auto& info) { return info.param == Edition::instrument ? "Instrument" : "Control"; });
