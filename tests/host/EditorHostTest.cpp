#include <gtest/gtest.h>

#include "PluginHost.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <set>

// The plug-in draws into an X window of its own, from a JUCE copy of its own: Xlib must be
// thread-safe before anything opens a display.
namespace
{
const bool xThreadsReady = [] { return XInitThreads() != 0; }();

int logXError(Display* display, XErrorEvent* event)
{
    char text[256] = {};
    XGetErrorText(display, event->error_code, text, sizeof(text));
    std::fprintf(stderr, "X error (ignored): %s, request %d\n", text, event->request_code);
    return 0;
}

void pumpMessages(int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil(ms); }

// What the window shows, read from the X server: a component snapshot of a hosted editor would
// only show the host's side of it.
juce::Image grabWindow(unsigned long window)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return {};
    XWindowAttributes attributes {};
    juce::Image image;
    if (XGetWindowAttributes(display, window, &attributes) != 0 && attributes.width > 0 && attributes.height > 0)
    {
        if (XImage* x = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                                  static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap))
        {
            image = juce::Image(juce::Image::RGB, attributes.width, attributes.height, true);
            const auto channel = [](unsigned long pixel, unsigned long mask) {
                if (mask == 0)
                    return static_cast<juce::uint8>(0);
                int shift = 0;
                while (((mask >> shift) & 1) == 0)
                    ++shift;
                return static_cast<juce::uint8>(((pixel & mask) >> shift) * 255 / (mask >> shift));
            };
            for (int y = 0; y < attributes.height; ++y)
                for (int x0 = 0; x0 < attributes.width; ++x0)
                {
                    const auto pixel = XGetPixel(x, x0, y);
                    image.setPixelAt(x0, y, juce::Colour(channel(pixel, x->red_mask), channel(pixel, x->green_mask),
                                                         channel(pixel, x->blue_mask)));
                }
            XDestroyImage(x);
        }
    }
    XCloseDisplay(display);
    return image;
}

juce::File geometryFile()
{
    return juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory)
        .getSiblingFile("TervixSettings")
        .getChildFile("zad12ltwh.dat");
}

class EditorHost : public ::testing::TestWithParam<Edition> {};
} // namespace

TEST_P(EditorHost, OpensOnTheDesktopDrawsAndWritesItsGeometryWhenClosed)
{
    ASSERT_TRUE(xThreadsReady);
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "no display";
    auto* previousHandler = XSetErrorHandler(logXError);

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
    for (int attempt = 0; attempt < 40 && snapshot.isValid() && snapshot.getPixelAt(600, 720).getARGB() != 0xff0d0d0du; ++attempt)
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
    // section buttons, and the keyboard drawer's place under the panel.
    EXPECT_EQ(snapshot.getPixelAt(600, 20).getARGB(), 0xff141414u);
    EXPECT_EQ(snapshot.getPixelAt(600, 720).getARGB(), 0xff0d0d0du);

    // Closed while still on the desktop, as a host closes it.
    editor.reset();
    pumpMessages(200);
    EXPECT_EQ(geometryFile().getSize(), 100);

    loaded.instance.reset();
    XSetErrorHandler(previousHandler);
}

INSTANTIATE_TEST_SUITE_P(Editions, EditorHost, ::testing::Values(Edition::instrument, Edition::control),
                         [](const auto& info) { return info.param == Edition::instrument ? "Instrument" : "Control"; });
