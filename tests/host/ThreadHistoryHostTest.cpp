#include <gtest/gtest.h>

#include "BundleProbes.h"
#include "DesktopUser.h"
#include "HostStates.h"
#include "Hosted.h"
#include "PluginHost.h"
#include "support/Wait.h"

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>

// A host call is taken by what it is and which instance it reaches, never by what its thread did
// before. Ardour runs a plug-in's processing on its user-interface thread, the one that makes its
// host calls, to bounce a track with processing (and a second instance there for its analysis
// window); JUCE's VST3 hosting here does the same. After the host's thread has processed another
// instance, or this one before its audio thread took over again or the plug-in was deactivated,
// the musician's orders of a knob and "Program No." end as in a process that never did: the same
// sound in the plug-in, in the host's view and in the instrument.
namespace
{
const bool simulated = [] { return setenv("TERVIX_SIMULATED_INSTRUMENT", "1", 1) == 0; }();

constexpr int kProgramIndex = 618;
constexpr int kFirst = 5 * 99 + 5, kSelected = 6 * 99 + 40;

enum class Before { nothing, anotherInstanceHere, thisInstanceHereThenAudioThread, thisInstanceHereThenDeactivated };
enum class Order { knobAndProgramAtOnce, knobThenProgramLater, programThenKnob, automationOnTheAudioThread, reopen };

const char* nameOf(Before b)
{
    switch (b)
    {
        case Before::nothing: return "a fresh thread";
        case Before::anotherInstanceHere: return "after the host's thread processed another instance";
        case Before::thisInstanceHereThenAudioThread: return "after the host's thread processed this one, then its audio thread";
        case Before::thisInstanceHereThenDeactivated: return "after the host's thread processed this one, then it was deactivated";
    }
    return "";
}

const char* nameOf(Order o)
{
    switch (o)
    {
        case Order::knobAndProgramAtOnce: return "knob and program at once";
        case Order::knobThenProgramLater: return "knob, then program later";
        case Order::programThenKnob: return "program, then knob";
        case Order::automationOnTheAudioThread: return "both automated in one block";
        case Order::reopen: return "a reopen";
    }
    return "";
}

class ThreadHistory : public ::testing::TestWithParam<Edition>
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(simulated);
        saveSimulatedPortChoice(false);
        m_Table = hostTable();
        // Kept for the whole test: the bundle and its simulated instrument stay loaded.
        m_Keeper = std::make_unique<Hosted>(GetParam());
        ASSERT_TRUE(m_Keeper->ready()) << m_Keeper->loaded.error;
        m_Probes = std::make_unique<BundleProbes>(GetParam());
        ASSERT_TRUE(m_Probes->isAvailable());
    }

    void TearDown() override
    {
        m_Probes.reset();
        m_Keeper.reset();
    }

    // What the host's thread does between two calls: its loop hands its parameter values to the
    // plug-in's controller, and the plug-in's messages posted meanwhile run.
    void settle()
    {
        EXPECT_TRUE(awaitHostDispatch());
        EXPECT_TRUE(awaitPluginMessages(*m_Probes));
    }

    void hostSets(Hosted& hosted, int index, float value)
    {
        hosted.own.at(index)->setValue(value);
        settle();
    }

    static float programValue(int number) { return number / 791.0f; }

    // The program number the plug-in saves with its state: bank and program after the edit buffer.
    static int programOf(juce::AudioPluginInstance& instance)
    {
        juce::MemoryBlock state;
        instance.getStateInformation(state);
        const auto component = componentStateOf(state);
        if (component.getSize() < (size_t) kBankChunkSize + 2)
            return -1;
        const auto* end = static_cast<const juce::uint8*>(component.getData()) + kBankChunkSize;
        return end[0] * 99 + end[1];
    }

    // Processing on the calling thread, as a bounce does.
    static void bounce(Hosted& hosted)
    {
        for (int k = 0; k < 4; ++k)
            hosted.block();
    }

    std::map<int, std::pair<int, int>> m_Table;
    std::unique_ptr<Hosted> m_Keeper;
    std::unique_ptr<BundleProbes> m_Probes;
};
} // namespace

TEST_P(ThreadHistory, TheMusiciansOrdersEndAsInAFreshProcess)
{
    // A knob whose value differs between the two programs, and a third value for it.
    int knob = -1, id = -1, maximum = 0;
    std::vector<double> first, selected;
    {
        auto& probe = *m_Keeper;
        hostSets(probe, kProgramIndex, programValue(kFirst));
        first = soundValues(probe.instance(), m_Table);
        hostSets(probe, kProgramIndex, programValue(kSelected));
        selected = soundValues(probe.instance(), m_Table);
        ASSERT_EQ(first.size(), selected.size());
        for (int index = 0; index < (int) first.size() && knob < 0; ++index)
            if (m_Table.at(index).second >= 3 && first[(size_t) index] != selected[(size_t) index])
                knob = index;
        ASSERT_GE(knob, 0) << "the programs differ";
        id = m_Table.at(knob).first;
        maximum = m_Table.at(knob).second;
    }
    const int fromFirst = juce::roundToInt(first[(size_t) knob] * maximum);
    const int fromSelected = juce::roundToInt(selected[(size_t) knob] * maximum);
    int third = 0;
    while (third == fromFirst || third == fromSelected)
        ++third;

    for (const auto before : { Before::nothing, Before::anotherInstanceHere, Before::thisInstanceHereThenAudioThread,
                               Before::thisInstanceHereThenDeactivated })
        for (const auto order : { Order::knobAndProgramAtOnce, Order::knobThenProgramLater, Order::programThenKnob,
                                  Order::automationOnTheAudioThread, Order::reopen })
        {
            SCOPED_TRACE(std::string(nameOf(before)) + ": " + nameOf(order));
            Hosted hosted(GetParam());
            ASSERT_TRUE(hosted.ready()) << hosted.loaded.error;
            auto& instance = hosted.instance();
            auto* knobParameter = hosted.own.at(knob);
            hostSets(hosted, kProgramIndex, programValue(kFirst));
            ASSERT_EQ(editBufferByte(instance, id), fromFirst);
            juce::MemoryBlock saved;
            instance.getStateInformation(saved);

            std::unique_ptr<Hosted> other;
            switch (before)
            {
                case Before::nothing: break;
                case Before::anotherInstanceHere:
                    other = std::make_unique<Hosted>(GetParam());
                    ASSERT_TRUE(other->ready());
                    bounce(*other);
                    break;
                case Before::thisInstanceHereThenAudioThread:
                    bounce(hosted);
                    std::thread([&] { hosted.block(); }).join();
                    break;
                case Before::thisInstanceHereThenDeactivated:
                    bounce(hosted);
                    instance.releaseResources();
                    instance.prepareToPlay(48000.0, 512);
                    break;
            }
            settle();

            const float knobValue = third / (float) maximum;
            int wantedKnob = third, wantedProgram = kSelected;
            switch (order)
            {
                case Order::knobAndProgramAtOnce:
                    // The host hands both over in one turn of its loop: the program comes last.
                    knobParameter->setValue(knobValue);
                    hostSets(hosted, kProgramIndex, programValue(kSelected));
                    wantedKnob = fromSelected;
                    break;
                case Order::knobThenProgramLater:
                    hostSets(hosted, knob, knobValue);
                    hostSets(hosted, kProgramIndex, programValue(kSelected));
                    wantedKnob = fromSelected;
                    break;
                case Order::programThenKnob:
                    hostSets(hosted, kProgramIndex, programValue(kSelected));
                    hostSets(hosted, knob, knobValue);
                    break;
                case Order::automationOnTheAudioThread:
                    // Set in the block that selects the program: over it.
                    std::thread([&] {
                        knobParameter->setValue(knobValue);
                        hosted.own.at(kProgramIndex)->setValue(programValue(kSelected));
                        hosted.block();
                    }).join();
                    settle();
                    break;
                case Order::reopen:
                    // Somewhere else first; then the saved state, and the values the host saved
                    // with it set back, as Qtractor does.
                    hostSets(hosted, kProgramIndex, programValue(kSelected));
                    instance.setStateInformation(saved.getData(), (int) saved.getSize());
                    for (int index = 0; index < kProgramIndex; ++index)
                        hosted.own.at(index)->setValue((float) first[(size_t) index]);
                    hostSets(hosted, kProgramIndex, programValue(kFirst));
                    wantedKnob = fromFirst;
                    wantedProgram = kFirst;
                    break;
            }

            // A restored state leaves the instrument as it is; everything else reaches it.
            const bool instrumentFollows = order != Order::reopen;
            const auto agree = [&] {
                return editBufferByte(instance, id) == wantedKnob && programOf(instance) == wantedProgram
                       && std::abs(knobParameter->getValue() - wantedKnob / (float) maximum) < 0.5f / maximum
                       && (! instrumentFollows || instrumentByte(*m_Probes, id) == wantedKnob);
            };
            Wait::until(agree, DesktopUser::kPatienceMs, true);
            EXPECT_EQ(programOf(instance), wantedProgram) << "the program";
            EXPECT_EQ(editBufferByte(instance, id), wantedKnob) << "the knob in the plug-in";
            EXPECT_NEAR(knobParameter->getValue(), wantedKnob / (float) maximum, 0.5f / maximum) << "in the host's view";
            if (instrumentFollows)
                EXPECT_EQ(instrumentByte(*m_Probes, id), wantedKnob) << "in the instrument";
            instance.releaseResources();
        }
}

INSTANTIATE_TEST_SUITE_P(Editions, ThreadHistory, ::testing::Values(Edition::instrument, Edition::control),
                         [](const auto& info) { return info.param == Edition::instrument ? "Instrument" : "Control"; });
