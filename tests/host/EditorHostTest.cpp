#include <gtest/gtest.h>

#include "DesktopUser.h"
#include "PluginHost.h"
#include "support/Artefacts.h"
#include "support/Wait.h"

// The editor of each edition on the test display, read back from the X server.
namespace
{
using DesktopUser::grabWindow;

juce::File geometryFile() { return settingsFile("zad12ltwh.dat"); }

// The editor panel's top bar between the channel label and the section buttons, and the keyboard
// drawer's title bar ("topSide") right of its status text.
constexpr juce::uint32 kTopBar = 0xff141414u, kDrawerTitle = 0xff26282cu;

class EditorHost : public ::testing::TestWithParam<Edition> {};
} // namespace

TEST_P(EditorHost, OpensOnTheDesktopDrawsAndWritesItsGeometryWhenClosed)
{
    ASSERT_TRUE(DesktopUser::threadsReady());
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "no display";
    const DesktopUser::XErrorLog xErrors;

    geometryFile().deleteFile();
    auto loaded = loadPlugin(GetParam());
    ASSERT_NE(loaded.instance, nullptr) << loaded.error;

    std::unique_ptr<juce::AudioProcessorEditor> editor(loaded.instance->createEditorIfNeeded());
    ASSERT_NE(editor, nullptr);
    editor->setTopLeftPosition(40, 40);
    editor->addToDesktop(0);
    editor->setVisible(true);

    EXPECT_EQ(editor->getWidth(), 1200);
    EXPECT_EQ(editor->getHeight(), 730);
    ASSERT_NE(editor->getPeer(), nullptr);
    const auto window = reinterpret_cast<unsigned long>(editor->getPeer()->getNativeHandle());
    // Taken once the window shows the top bar and the drawer's title bar in their own colours: the
    // first frame has come and the start-up splash, which dims the window, has left it.
    juce::Image snapshot;
    EXPECT_TRUE(Wait::until([&] {
        snapshot = grabWindow(window);
        return snapshot.isValid() && snapshot.getPixelAt(600, 20).getARGB() == kTopBar
               && snapshot.getPixelAt(600, 720).getARGB() == kDrawerTitle;
    }, DesktopUser::kPatienceMs, true)) << "the plug-in never drew without the splash";
    ASSERT_TRUE(snapshot.isValid());

    const auto name = juce::String(GetParam() == Edition::instrument ? "instrument" : "control");
    const auto png = juce::File(TERVIX_SNAPSHOT_DIR).getChildFile("editor-" + name + ".png");
    ASSERT_TRUE(WritePng(snapshot, png));
    EXPECT_GT(png.getSize(), 0);

    // The plug-in's own drawing: the editor panel's top bar between the channel label and the
    // section buttons, and the keyboard drawer's title bar under the panel.
    EXPECT_EQ(snapshot.getPixelAt(600, 20).getARGB(), kTopBar);
    EXPECT_EQ(snapshot.getPixelAt(600, 720).getARGB(), kDrawerTitle);

    // Closed while still on the desktop, as a host closes it.
    DesktopUser::closeEditor(editor);
    EXPECT_TRUE(Wait::until([] { return geometryFile().getSize() == 100; }, DesktopUser::kPatienceMs, true))
        << "the geometry file has " << geometryFile().getSize() << " bytes";

    loaded.instance.reset();
}

INSTANTIATE_TEST_SUITE_P(Editions, EditorHost, ::testing::Values(Edition::instrument, Edition::control),
                         [](const auto& info) { return info.param == Edition::instrument ? "Instrument" : "Control"; });
