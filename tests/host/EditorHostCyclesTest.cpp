#include <gtest/gtest.h>

#include "BundleProbes.h"
#include "DesktopUser.h"
#include "PluginHost.h"
#include "support/Wait.h"

#include <cstdlib>

// A host that loads a bundle, opens and closes its editor and unloads it again and again in one
// process, as a plug-in scanner or validator does: each closing frees what the window prepared (a
// host that never shuts the bundle's JUCE down would otherwise find it leaked at exit), and when
// the process ends JUCE's leak detectors (the bundle's and the host's) find nothing left. The
// cycles run in a child process, because the detectors speak only while a process ends.
namespace
{
constexpr const char* kChildVariable = "TERVIX_EDITOR_CYCLES_CHILD";
constexpr int kCycles = 10;

bool isChildProcess() { return std::getenv(kChildVariable) != nullptr; }

// Before any bundle is loaded in this process: the bundle then answers the probes.
const bool simulated = [] { return setenv("TERVIX_SIMULATED_INSTRUMENT", "1", 1) == 0; }();

// Loads, opens the editor on the desktop until it has drawn, closes it and unloads, kCycles times.
void runCycles(Edition edition)
{
    for (int cycle = 0; cycle < kCycles; ++cycle)
    {
        SCOPED_TRACE("cycle " + std::to_string(cycle));
        auto loaded = loadPlugin(edition);
        ASSERT_NE(loaded.instance, nullptr) << loaded.error;
        loaded.instance->prepareToPlay(48000.0, 512);
        {
            std::unique_ptr<juce::AudioProcessorEditor> editor(loaded.instance->createEditorIfNeeded());
            ASSERT_NE(editor, nullptr);
            editor->setTopLeftPosition(40, 40);
            editor->addToDesktop(0);
            editor->setVisible(true);
            DesktopUser::Window window(*editor);
            // Drawn once at least: the knobs have prepared their images.
            EXPECT_TRUE(window.waitForColour({ 600, 20 }, juce::Colour(0xff141414), 15000));
            EXPECT_TRUE(Wait::until([&] { return BundleProbes(edition).preparedImages() > 0; }, 10000, true));
        }
        EXPECT_TRUE(Wait::until([&] { return BundleProbes(edition).preparedImages() == 0; }, DesktopUser::kPatienceMs, true))
            << "the closed window left " << BundleProbes(edition).preparedImages() << " images behind";
        loaded.instance->releaseResources();
        loaded.instance.reset();
        // Paces the cycles only; what is checked is waited for.
        DesktopUser::pumpMessages(50);
    }
}

class EditorHostCycles : public ::testing::TestWithParam<Edition> {};
} // namespace

TEST_P(EditorHostCycles, TenLoadOpenCloseUnloadCyclesLeaveNothingLeaked)
{
    ASSERT_TRUE(simulated);
    ASSERT_TRUE(DesktopUser::threadsReady());
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "no display";
    const DesktopUser::XErrorLog xErrors;

    if (isChildProcess())
    {
        runCycles(GetParam());
        return;
    }

    const auto name = std::string(::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name()) + "."
                      + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    juce::ChildProcess child;
    ASSERT_EQ(setenv(kChildVariable, "1", 1), 0);
    const bool started = child.start(juce::StringArray { juce::File::getSpecialLocation(
                                                             juce::File::currentExecutableFile).getFullPathName(),
                                                         "--gtest_filter=" + juce::String(name) },
                                     juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr);
    unsetenv(kChildVariable);
    ASSERT_TRUE(started);
    const auto output = child.readAllProcessOutput();
    ASSERT_TRUE(child.waitForProcessToFinish(60000));

    EXPECT_EQ(child.getExitCode(), 0u) << output;
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output;
    // JUCE's detectors name each class with objects left: "*** Leaked objects detected: ...".
    EXPECT_FALSE(output.contains("Leaked objects")) << output;
}

INSTANTIATE_TEST_SUITE_P(Editions, EditorHostCycles, ::testing::Values(Edition::instrument, Edition::control),
                         [](const auto& info) { return info.param == Edition::instrument ? "Instrument" : "Control"; });
