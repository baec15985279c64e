#include <gtest/gtest.h>

#include "BundleProbes.h"
#include "DesktopUser.h"
#include "Hosted.h"
#include "support/ParamGolden.h"
#include "support/Wait.h"

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

// The host's handler is called on the host's own thread only, whatever moved the values: the
// host's audio thread ("Program No." automated, a program change on the track), the instrument's
// edits. Without the editor the plug-in's JUCE runs its messages on a thread of its own, from
// which it tells the host nothing (a host such as Qtractor crashes on a report from there); once
// the host shows the editor its thread runs them, and the instrument's edits reach it as edits.
namespace
{
const bool simulated = [] { return setenv("TERVIX_SIMULATED_INSTRUMENT", "1", 1) == 0; }();

constexpr int kProgramNumber = 618;

std::string listed(const std::vector<std::string>& calls)
{
    std::string text;
    for (const auto& call : calls)
        text += (text.empty() ? "" : ", ") + call;
    return text;
}

class HostThreadEditorHost : public ::testing::TestWithParam<Edition>
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(simulated);
        ASSERT_TRUE(DesktopUser::threadsReady());
        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
            GTEST_SKIP() << "no display";
        saveSimulatedPortChoice(false);
    }

    // A block on a thread of the host's audio engine, with "Program No." moved to number and, for
    // the instrument edition, a program change on the track.
    static void blockOnAudioThread(Hosted& hosted, int number, int program)
    {
        std::thread([&] {
            hosted.own.at(kProgramNumber)->setValue((float) number / 791.0f);
            juce::AudioBuffer<float> audio(2, 512);
            juce::MidiBuffer midi;
            midi.addEvent(juce::MidiMessage::programChange(1, program), 0);
            hosted.instance().processBlock(audio, midi);
        }).join();
    }
};
} // namespace

TEST_P(HostThreadEditorHost, NothingReachesTheHostFromAnotherThreadWithOrWithoutTheEditor)
{
    Hosted hosted(GetParam());
    ASSERT_TRUE(hosted.ready()) << hosted.loaded.error;
    const BundleProbes probes(GetParam());
    ASSERT_TRUE(probes.isAvailable()) << "the bundle does not show its simulated instrument";
    const auto rows = loadParamGolden(TERVIX_PARAM_GOLDEN);
    const auto& knob = rows[1];
    // Moved only to see the plug-in's beat run.
    const auto& marker = rows[5];
    ASSERT_TRUE(knob.nrpn >= 0 && marker.nrpn >= 0);
    // What the new instance posted to its message thread as it started has run.
    ASSERT_TRUE(awaitPluginMessages(probes));

    // The window never shown: the host moves the program from its audio thread, the instrument
    // edits a knob. The host's loop stands still until the program has reached the plug-in, which
    // takes it on its own thread, at its beat, and sends it on to the instrument. Then the hosting
    // hands the number to the controller too, on the host's thread (a state read would do it
    // later and have the plug-in take the program again, over the knob's edit).
    blockOnAudioThread(hosted, 3 * 99 + 4, 7);
    ASSERT_TRUE(Wait::until([&] { return instrumentHeardProgram(probes, 3, 4); }, DesktopUser::kPatienceMs))
        << "the program the host moved reached the plug-in";
    ASSERT_TRUE(awaitHostDispatch());
    ASSERT_TRUE(probes.sendNrpn(1, knob.nrpn, knob.max / 3));
    ASSERT_TRUE(Wait::until([&] { return editBufferByte(hosted.instance(), knob.id) == knob.max / 3; },
                            DesktopUser::kPatienceMs, false))
        << "the instrument's edit reached the plug-in";
    // A beat since: what it would tell of both, it has told.
    ASSERT_TRUE(awaitBeatWithoutWindow(hosted, probes, marker)) << "the plug-in's beat ran";
    EXPECT_EQ(listed(hosted.counting->offThread()), "") << "without the editor";
    EXPECT_EQ(hosted.counting->edits.load(), 0) << "without the editor nothing is told from the plug-in's own thread";

    // The editor shown: the host's thread now runs the plug-in's messages.
    std::unique_ptr<juce::AudioProcessorEditor> editor(hosted.instance().createEditorIfNeeded());
    ASSERT_NE(editor, nullptr);
    editor->addToDesktop(0);
    editor->setVisible(true);
    // A beat on the host's thread since: the first report of the values there is in the count
    // below, which then holds only what follows.
    ASSERT_TRUE(awaitBeatWithWindow(hosted, probes)) << "the plug-in's beat ran on the host's thread";
    const int editsBefore = hosted.counting->edits.load();
    ASSERT_TRUE(probes.sendNrpn(1, knob.nrpn, knob.max / 2));
    EXPECT_TRUE(Wait::until([&] { return hosted.counting->edits.load() > editsBefore; }, DesktopUser::kPatienceMs,
                            true))
        << "the instrument's edit is the musician's: reported on the host's thread";
    blockOnAudioThread(hosted, 5 * 99 + 40, 9);
    EXPECT_TRUE(Wait::until([&] { return instrumentHeardProgram(probes, 5, 40); }, DesktopUser::kPatienceMs, true))
        << "the program the host moved reached the plug-in";
    // Whatever taking the program posted has run too.
    EXPECT_TRUE(awaitPluginMessages(probes));
    EXPECT_EQ(listed(hosted.counting->offThread()), "") << "with the editor";
    DesktopUser::closeEditor(editor);
    // Lets the host's loop take what the closing stirred up before the instance goes; nothing is
    // checked after it.
    DesktopUser::pumpMessages(200);
}

INSTANTIATE_TEST_SUITE_P(Editions, HostThreadEditorHost, ::testing::Values(Edition::instrument, Edition::control),
                         [](const auto& info) { return info.param == Edition::instrument ? "Instrument" : "Control"; });
