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
    ASSERT_GE(knob.nrpn, 0);
    DesktopUser::pumpMessages(300);

    // The window never shown: the host moves the program from its audio thread, the instrument
    // edits a knob.
    blockOnAudioThread(hosted, 3 * 99 + 4, 7);
    DesktopUser::pumpMessages(300);
    ASSERT_TRUE(probes.sendNrpn(1, knob.nrpn, knob.max / 3));
    DesktopUser::pumpMessages(500);
    EXPECT_EQ(listed(hosted.counting->offThread()), "") << "without the editor";
    EXPECT_EQ(hosted.counting->edits.load(), 0) << "without the editor nothing is told from the plug-in's own thread";

    // The editor shown: the host's thread now runs the plug-in's messages.
    std::unique_ptr<juce::AudioProcessorEditor> editor(hosted.instance().createEditorIfNeeded());
    ASSERT_NE(editor, nullptr);
    editor->addToDesktop(0);
    editor->setVisible(true);
    DesktopUser::pumpMessages(500);
    const int editsBefore = hosted.counting->edits.load();
    ASSERT_TRUE(probes.sendNrpn(1, knob.nrpn, knob.max / 2));
    EXPECT_TRUE(Wait::until([&] { return hosted.counting->edits.load() > editsBefore; }, 3000, true))
        << "the instrument's edit is the musician's: reported on the host's thread";
    blockOnAudioThread(hosted, 5 * 99 + 40, 9);
    DesktopUser::pumpMessages(500);
    EXPECT_EQ(listed(hosted.counting->offThread()), "") << "with the editor";
    DesktopUser::closeEditor(editor);
    DesktopUser::pumpMessages(200);
}

INSTANTIATE_TEST_SUITE_P(Editions, HostThreadEditorHost, ::testing::Values(Edition::instrument, Edition::control),
                         [](const auto& info) { return info.param == Edition::instrument ? "Instrument" : "Control"; });
