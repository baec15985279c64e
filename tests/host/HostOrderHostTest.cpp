#include <gtest/gtest.h>

#include "HostStates.h"
#include "Hosted.h"
#include "PluginHost.h"
#include "support/ParamGolden.h"

#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

// Hosts reopen a project and change programs each in their own order of calls. Whatever the order,
// right after every call the host reads every value the plug-in holds and the text of the sound it
// holds, and nothing the host restored or selected itself comes back to it as an edit. Each row is
// one host's order, through JUCE's VST3 hosting, on states whose 99 programs all differ:
// - JUCE's own: the state, then programs, then a block;
// - pluginval's program test, state test and state restoration test (Tracktion/pluginval,
//   Source/tests/BasicTests.cpp) with audio processing, in its fixed order and in 20 seeded orders;
// - Ardour 7 reopening a session: its last preset, the chunk, then its saved port values;
// - Qtractor reopening a session (rncbc/qtractor, src/qtractorVst3Plugin.cpp): the component's
//   state alone, its track's program, then every saved parameter value in index order, "Program
//   No." among them, straight to the edit controller.
namespace
{
const bool simulated = [] { return setenv("TERVIX_SIMULATED_INSTRUMENT", "1", 1) == 0; }();

constexpr int kViewed = 624;
constexpr int kHeader = 29;
constexpr int kRecord = 1024;
constexpr int kProgramNumber = 618;
// Behind the bank chunk of the host's state: the program number as bank and program.
constexpr int kStateSize = kBankChunkSize + 2;
// The parameter ids JUCE's wrapper gives its own program parameter (after 882 and the bypass).
constexpr Steinberg::Vst::ParamID kProgramParameter = 883;

// Interface ids spelled out, as the plug-in does: the SDK's objects for them are not linked here.
Steinberg::TUID kComponentIid = INLINE_UID(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802);

// A bank whose 99 programs all differ, program `stored` as the sound, host program `index` and
// program number `number` in it.
juce::MemoryBlock distinctState(const juce::MemoryBlock& hostState, int seed, int stored, int index, int number)
{
    auto component = componentStateOf(hostState);
    if (component.getSize() < (size_t) kStateSize)
        return {};
    auto* bytes = static_cast<juce::uint8*>(component.getData());
    const auto program = [&](int k) { return bytes + kHeader + k * kRecord; };
    for (int k = 0; k < 99; ++k)
        for (int i = 0; i < kRecord; ++i)
            // Names (402-417) kept readable; every other byte differs from program to program.
            program(k)[i] = (i >= 402 && i < 418) ? (juce::uint8) ('A' + (k + i + seed) % 26)
                                                  : (juce::uint8) ((i * 13 + k * 7 + seed * 31) % 100);
    std::memcpy(program(99), program(stored), kRecord);
    program(99)[kRecord] = (juce::uint8) index;
    program(99)[kRecord + 1] = (juce::uint8) (number / 99);
    program(99)[kRecord + 2] = (juce::uint8) (number % 99);
    return withComponentState(hostState, component);
}


class HostOrder : public ::testing::TestWithParam<Edition>
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(simulated);
        saveSimulatedPortChoice(false);
        for (const auto& row : loadParamGolden(TERVIX_PARAM_GOLDEN))
            if (row.host < kViewed)
                m_Table[row.host] = { row.id, row.max };
        ASSERT_EQ(m_Table.size(), (size_t) kViewed);
    }

    // What the host must read of host parameter h with this component state: its byte of the
    // stored program over the maximum, the program number over 791.
    std::vector<float> valuesOf(const juce::MemoryBlock& component) const
    {
        std::vector<float> values(kViewed, 0.0f);
        const auto* edit = static_cast<const juce::uint8*>(component.getData()) + kHeader + 99 * kRecord;
        for (const auto& [index, row] : m_Table)
            if (row.first < 1024)
                values[(size_t) index] = juce::jlimit(0.0f, 1.0f, edit[row.first] / (float) row.second);
        values[kProgramNumber] = component.getSize() >= (size_t) kStateSize ? (edit[kRecord + 1] * 99 + edit[kRecord + 2]) / 791.0f : 0.0f;
        return values;
    }

    // Host parameters 0-623 whose value the host reads now (the hosting's own and the edit
    // controller's) is not what the plug-in holds: the state it would save for the programs and
    // the program number, its own texts for the sliders and latches.
    std::vector<int> stale(Hosted& hosted)
    {
        juce::MemoryBlock state;
        hosted.instance().getStateInformation(state);
        const auto want = valuesOf(componentStateOf(state));
        std::vector<int> differing;
        for (int index = 0; index < kViewed; ++index)
        {
            auto* p = hosted.own.at(index);
            float expected = want[(size_t) index];
            if (index > kProgramNumber)
            {
                const auto text = p->getCurrentValueAsText();
                expected = text == "ON" ? 1.0f : text == "OFF" ? 0.0f : text.getIntValue() / (float) m_Table.at(index).second;
            }
            const auto inController = (float) hosted.controller->getParamNormalized((Steinberg::Vst::ParamID) index);
            if (std::abs(p->getValue() - expected) > 1.0e-3f || std::abs(inController - expected) > 1.0e-3f)
                differing.push_back(index);
        }
        return differing;
    }

    // Host parameters 0-618 whose text is not the text of the sound the state holds, as a fresh
    // instance given that state shows it.
    std::vector<int> wrongTexts(Hosted& hosted, const juce::MemoryBlock& sound)
    {
        auto& texts = m_ReferenceTexts[componentStateOf(sound).toBase64Encoding()];
        if (texts.empty())
        {
            if (m_Reference == nullptr)
                m_Reference = std::make_unique<Hosted>(GetParam());
            m_Reference->instance().setStateInformation(sound.getData(), (int) sound.getSize());
            for (int index = 0; index <= kProgramNumber; ++index)
                texts.push_back(m_Reference->own.at(index)->getCurrentValueAsText());
        }
        std::vector<int> differing;
        for (int index = 0; index <= kProgramNumber; ++index)
            if (hosted.own.at(index)->getCurrentValueAsText() != texts[(size_t) index])
                differing.push_back(index);
        return differing;
    }

    // The state a host saved after selecting host program k in the state base: k's program is
    // the sound.
    juce::MemoryBlock withSound(const juce::MemoryBlock& base, int k)
    {
        auto component = componentStateOf(base);
        auto* bytes = static_cast<juce::uint8*>(component.getData());
        std::memcpy(bytes + kHeader + 99 * kRecord, bytes + kHeader + k * kRecord, kRecord);
        bytes[kHeader + 100 * kRecord] = (juce::uint8) k;
        return withComponentState(base, component);
    }

    // Host parameters 0-618 whose value in the plug-in is not the sound's.
    std::vector<int> notTheSound(Hosted& hosted, const juce::MemoryBlock& sound)
    {
        juce::MemoryBlock state;
        hosted.instance().getStateInformation(state);
        const auto now = valuesOf(componentStateOf(state));
        const auto want = valuesOf(componentStateOf(sound));
        std::vector<int> differing;
        for (int index = 0; index <= kProgramNumber; ++index)
            if (std::abs(now[(size_t) index] - want[(size_t) index]) > 1.0e-3f)
                differing.push_back(index);
        return differing;
    }

    // After one call of a row: every value at once, the sound and its texts when it is known, no
    // edit.
    void check(Hosted& hosted, const std::string& call, const juce::MemoryBlock* sound)
    {
        SCOPED_TRACE(call);
        EXPECT_EQ(listed(stale(hosted)), "(0)") << "values read right after the call";
        if (sound != nullptr)
        {
            EXPECT_EQ(listed(notTheSound(hosted, *sound)), "(0)") << "the plug-in's sound";
            EXPECT_EQ(listed(wrongTexts(hosted, *sound)), "(0)") << "texts read right after the call";
        }
        EXPECT_EQ(hosted.counting->edits.load(), 0) << "edits reported to the host";
        EXPECT_EQ(hosted.counting->gestures.load(), 0) << "gestures reported to the host";
    }

    juce::MemoryBlock baseState(Hosted& hosted)
    {
        juce::MemoryBlock state;
        hosted.instance().getStateInformation(state);
        return state;
    }

    std::map<int, std::pair<int, int>> m_Table;
    std::unique_ptr<Hosted> m_Reference;
    // The texts a fresh instance shows of each sound, by its component state.
    std::map<juce::String, std::vector<juce::String>> m_ReferenceTexts;
};

// The host parameters pluginval sets at random: all but the bypass.
std::vector<juce::AudioProcessorParameter*> randomised(juce::AudioPluginInstance& instance)
{
    std::vector<juce::AudioProcessorParameter*> all;
    for (auto* p : instance.getParameters())
        if (p != instance.getBypassParameter() && p->isAutomatable())
            all.push_back(p);
    return all;
}

// Every host call reaching the plug-in from the host's thread waits for the plug-in's message
// thread: in the seeded orders only every seventh parameter, both program parameters among them,
// is set at random, so the 21 orders stay within the test's time.
bool setInOrder(int seed, size_t position, const juce::AudioProcessorParameter& p)
{
    return seed == 0 || position % 7 == 0 || p.getName(64) == "Program No." || p.getName(64) == "Program";
}
} // namespace

TEST_P(HostOrder, JucesOwnOrderStateThenProgramsThenABlock)
{
    Hosted hosted(GetParam());
    ASSERT_TRUE(hosted.ready()) << hosted.loaded.error;
    const auto base = baseState(hosted);
    const auto state = distinctState(base, 1, 12, 12, 2 * 99 + 40);
    ASSERT_FALSE(state.isEmpty());

    hosted.instance().setStateInformation(state.getData(), (int) state.getSize());
    check(hosted, "state", &state);
    for (const int k : { 3, 57, 98, 0, 12 })
    {
        hosted.instance().setCurrentProgram(k);
        const auto sound = withSound(state, k);
        check(hosted, "program " + std::to_string(k), &sound);
        EXPECT_EQ(hosted.instance().getCurrentProgram(), k);
        hosted.block();
        check(hosted, "a block after program " + std::to_string(k), &sound);
    }
}

TEST_P(HostOrder, PluginvalsProgramAndStateTestsInItsOrders)
{
    // The groups in pluginval's own order first, then in 20 seeded orders. The texts, read live
    // from the plug-in whatever the order, are checked in the first.
    enum Group { programs, processing, stateTest, restoration };
    const char* const names[] = { "programs", "audio processing", "state", "state restoration" };
    for (int seed = 0; seed <= 20; ++seed)
    {
        std::vector<Group> order { programs, processing, stateTest, restoration };
        if (seed > 0)
        {
            juce::Random shuffle(seed);
            for (int i = (int) order.size() - 1; i > 0; --i)
                std::swap(order[(size_t) i], order[(size_t) shuffle.nextInt(i + 1)]);
        }
        std::string orderText;
        for (const auto g : order)
            orderText += std::string(names[g]) + ", ";
        SCOPED_TRACE("seed " + std::to_string(seed) + ": " + orderText);

        Hosted hosted(GetParam());
        ASSERT_TRUE(hosted.ready()) << hosted.loaded.error;
        const auto state = distinctState(baseState(hosted), seed, seed % 99, seed % 99, (seed * 37) % 792);
        hosted.instance().setStateInformation(state.getData(), (int) state.getSize());
        const auto sound = [seed](const juce::MemoryBlock& s) { return seed == 0 ? &s : nullptr; };
        check(hosted, "the session's state", sound(state));
        juce::Random random(seed + 100);
        auto& instance = hosted.instance();
        for (const auto g : order)
        {
            switch (g)
            {
                case programs:
                {
                    const int current = instance.getCurrentProgram();
                    for (int i = 0; i < 5; ++i)
                    {
                        instance.setCurrentProgram(random.nextInt(99));
                        check(hosted, "program test: a program", nullptr);
                    }
                    instance.setCurrentProgram(current);
                    check(hosted, "program test: the program it found", nullptr);
                    break;
                }
                case processing:
                    instance.releaseResources();
                    instance.prepareToPlay(44100.0, 512);
                    for (int i = 0; i < 10; ++i)
                        hosted.block();
                    check(hosted, "audio processing", nullptr);
                    break;
                case stateTest:
                case restoration:
                {
                    juce::MemoryBlock original;
                    instance.getStateInformation(original);
                    std::vector<float> before;
                    for (auto* p : randomised(instance))
                        before.push_back(p->getValue());
                    const auto all = randomised(instance);
                    for (size_t i = 0; i < all.size(); ++i)
                    {
                        const float value = random.nextFloat();
                        if (setInOrder(seed, i, *all[i]))
                            all[i]->setValue(value);
                    }
                    // The host's own changes reach the plug-in, none of them comes back.
                    EXPECT_EQ(hosted.counting->edits.load(), 0);
                    instance.setStateInformation(original.getData(), (int) original.getSize());
                    check(hosted, std::string(names[g]) + ": restored", sound(original));
                    if (g == restoration)
                    {
                        for (size_t i = 0; i < all.size() && i < (size_t) kViewed; ++i)
                        {
                            EXPECT_NEAR(all[i]->getValue(), before[i], 0.1f) << all[i]->getName(64) << " not restored";
                        }
                        juce::MemoryBlock again;
                        instance.getStateInformation(again);
                        EXPECT_EQ(componentStateOf(again), componentStateOf(original)) << "the state read back";
                    }
                    break;
                }
            }
        }
        if (::testing::Test::HasFailure())
            return;
    }
}

TEST_P(HostOrder, ArdourReopensItsLastPresetThenTheChunkThenItsPortValues)
{
    // The session: a program picked in the window (the program number it shows), host program 12
    // and knobs turned (the sound differs from every program).
    Hosted saving(GetParam());
    ASSERT_TRUE(saving.ready()) << saving.loaded.error;
    auto component = componentStateOf(distinctState(baseState(saving), 3, 12, 12, 5 * 99 + 7));
    auto* sound = static_cast<juce::uint8*>(component.getData()) + kHeader + 99 * kRecord;
    for (int i = 0; i < 40; ++i)
        sound[i * 3] = (juce::uint8) ((sound[i * 3] + 11) % 100);
    const auto session = withComponentState(baseState(saving), component);
    saving.instance().setStateInformation(session.getData(), (int) session.getSize());
    std::vector<float> ports;
    for (int index = 0; index < 882; ++index)
        ports.push_back(saving.own.at(index)->getValue());
    // What it saw when the program was picked.
    ports[kProgramNumber] = (5 * 99 + 7) / 791.0f;

    Hosted hosted(GetParam());
    ASSERT_TRUE(hosted.ready()) << hosted.loaded.error;
    hosted.instance().setCurrentProgram(40);
    check(hosted, "last preset", nullptr);
    hosted.instance().setStateInformation(session.getData(), (int) session.getSize());
    check(hosted, "chunk", &session);
    for (int index = 0; index < 882; ++index)
        hosted.own.at(index)->setValue(ports[(size_t) index]);
    check(hosted, "port values", &session);
    hosted.block();
    check(hosted, "a block", &session);
}

TEST_P(HostOrder, QtractorReopensTheStateThenItsProgramThenItsSavedValues)
{
    Hosted saving(GetParam());
    ASSERT_TRUE(saving.ready()) << saving.loaded.error;
    auto component = componentStateOf(distinctState(baseState(saving), 4, 21, 21, 3 * 99 + 70));
    auto* sound = static_cast<juce::uint8*>(component.getData()) + kHeader + 99 * kRecord;
    for (int i = 0; i < 40; ++i)
        sound[i * 5] = (juce::uint8) ((sound[i * 5] + 17) % 100);
    const auto session = withComponentState(baseState(saving), component);
    saving.instance().setStateInformation(session.getData(), (int) session.getSize());
    std::map<Steinberg::Vst::ParamID, double> saved;
    for (int index = 0; index < kProgramNumber; ++index)
        saved[(Steinberg::Vst::ParamID) index] = saving.controller->getParamNormalized((Steinberg::Vst::ParamID) index);
    // What it saw when the program was picked.
    saved[kProgramNumber] = (3 * 99 + 70) / 791.0;

    Hosted hosted(GetParam());
    ASSERT_TRUE(hosted.ready()) << hosted.loaded.error;
    // Its state: the component's alone.
    ReadStream stream(component);
    Steinberg::Vst::IComponent* asComponent = nullptr;
    ASSERT_EQ(hosted.component->queryInterface(kComponentIid, reinterpret_cast<void**>(&asComponent)), Steinberg::kResultOk);
    asComponent->setState(&stream);
    asComponent->release();
    check(hosted, "state", &session);
    // The track's program.
    hosted.controller->setParamNormalized(kProgramParameter, 21 / 98.0);
    check(hosted, "its program", &session);
    for (const auto& [id, value] : saved)
        hosted.controller->setParamNormalized(id, value);
    check(hosted, "its saved values", &session);
    hosted.block();
    check(hosted, "a block", &session);
}

INSTANTIATE_TEST_SUITE_P(Editions, HostOrder, ::testing::Values(Edition::instrument, Edition::control),
                         [](const auto& info) { return info.param == Edition::instrument ? "Instrument" : "Control"; });
