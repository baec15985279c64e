#include <gtest/gtest.h>

#include "DesktopUser.h"
#include "PluginHost.h"

// The editor of each edition on the test display, read back from the X server.
namespace
{
using DesktopUser::grabWindow;
using DesktopUser::pumpMessages;

juce::File geometryFile() { return settingsFile("zad12ltwh.dat"); }

// The keyboard drawer's title bar ("topSide") right of its status text.
constexpr juce::uint32 kDrawerTitle = 0xff26282cu;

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
    pumpMessages(1500);

    EXPECT_EQ(editor->getWidth(), 1200);
    EXPECT_EQ(editor->getHeight(), 730);
    ASSERT_NE(editor->getPeer(), nullptr);
    const auto window = reinterpret_cast<unsigned long>(editor->getPeer()->getNativeHandle());
    // A loaded machine may take longer to show the first frame.
    auto snapshot = grabWindow(window);
    for (int attempt = 0; attempt < 40 && snapshot.isValid() && snapshot.getPixelAt(600, 720).getARGB() != kDrawerTitle; ++attempt)
    {
        pumpMessages(250);
        snapshot = grabWindow(window);
    }
    ASSERT_TRUE(snapshot.isValid());

    const auto name = juce::String(GetParam() == Edition::instrument ? "instrument" : "control");
    const auto png = juce::File(TERVIX_SNAPSHOT_DIR).getChildFile("editor-" + name + ".png");
    png.deleteFile();
    {
        juce::FileOutputStream out(png);
        ASSERT_TRUE(out.openedOk());
        ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(snapshot, out));
    }
    EXPECT_GT(png.getSize(), 0);

    // The plug-in's own drawing: the editor panel's top bar between the channel label and the
    // section buttons, and the keyboard drawer's title bar under the panel.
    EXPECT_EQ(snapshot.getPixelAt(600, 20).getARGB(), 0xff141414u);
    EXPECT_EQ(snapshot.getPixelAt(600, 720).getARGB(), kDrawerTitle);

    // Closed while still on the desktop, as a host closes it.
    editor.reset();
    pumpMessages(200);
    EXPECT_EQ(geometryFile().getSize(), 100);

    loaded.instance.reset();
}

INSTANTIATE_TEST_SUITE_P(Editions, EditorHost, ::testing::Values(Edition::instrument, Edition::control),
                         [](const auto& info) { return info.param == Edition::instrument ? "Instrument" : "Control"; });
