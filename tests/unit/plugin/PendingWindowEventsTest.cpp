// The X library's types and JUCE's windowing on X, which the test drives directly.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <dlfcn.h>

#include <gtest/gtest.h>

#include "plugin/PendingWindowEvents.h"
#include "support/Wait.h"

namespace
{
struct WheelCount : juce::Component
{
    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override { ++notches; }
    void paint(juce::Graphics&) override { ++paints; }
    int notches = 0;
    int paints = 0;
};

// A round trip to the X server: every event that what was asked of it so far brought is in the X
// library's queue.
void roundTrip()
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    juce::X11Symbols::getInstance()->xSync(display, False);
}

// A wheel notch on the component's window, read by the X library into its own queue before the
// message loop looks at the connection: the server is asked for an answer right after the notch,
// as a timer's pointer query or a paint's completion check does while the pointer is used.
void wheelNotchReadAhead(juce::Component& target)
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    auto* x = juce::X11Symbols::getInstance();
    const auto window = (::Window) target.getPeer()->getNativeHandle();
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    XEvent notch {};
    notch.xbutton.type = ButtonPress;
    notch.xbutton.display = display;
    notch.xbutton.window = window;
    notch.xbutton.root = x->xRootWindow(display, x->xDefaultScreen(display));
    notch.xbutton.x = 20;
    notch.xbutton.y = 20;
    notch.xbutton.x_root = target.getScreenX() + 20;
    notch.xbutton.y_root = target.getScreenY() + 20;
    notch.xbutton.button = Button4;
    notch.xbutton.same_screen = True;
    x->xSendEvent(display, window, False, ButtonPressMask, &notch);
    x->xSync(display, False);
}
} // namespace

// A window's event that a call waiting for the X server has read ahead stays in the library's
// queue: the loop wakes only when the socket has data, and on a quiet display nothing more arrives
// while the pointer rests. No message loop runs between the read-ahead and the first checks below,
// so another client's traffic on the shared test display cannot hand the notch over in our place.
TEST(PendingWindowEvents, AWheelNotchTheXLibraryReadAheadIsHandledWithoutWaitingForTheNextEvent)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "no display";
    // JUCE unloads the X library at exit; the tables it keeps for the life of the process (a
    // window title's locale conversion) would then read as leaks under LeakSanitizer.
    static void* const keepX11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NODELETE);
    ASSERT_NE(keepX11, nullptr);
    WheelCount target;
    // Away from where the other tests' windows open: nothing else sends this window events.
    target.setBounds(1800, 1100, 60, 60);
    target.addToDesktop(0);
    target.setVisible(true);
    ASSERT_NE(target.getPeer(), nullptr);
    // What the window's creation brought is handled first: its mapping and exposure, the paint
    // that asks for, and the server's word that the paint is done. Nothing is left to come.
    roundTrip();
    PendingWindowEvents::handleQueued();
    const int painted = target.paints;
    ASSERT_TRUE(Wait::until([&] { return target.paints > painted; }, 10000, true)) << "the exposed window is painted";
    do
        roundTrip();
    while (PendingWindowEvents::handleQueued());
    const auto before = target.notches;

    // Handed over at once, nothing left behind.
    wheelNotchReadAhead(target);
    EXPECT_EQ(target.notches, before) << "the notch is only queued, not yet handled";
    EXPECT_TRUE(PendingWindowEvents::handleQueued()) << "the X library holds the notch";
    EXPECT_EQ(target.notches, before + 1);
    EXPECT_FALSE(PendingWindowEvents::handleQueued()) << "nothing left in the X library's queue";

    // The editor's pump does the same on its own: handed over by the time the pump has had a turn
    // after the read-ahead, not when the next event wakes the loop. Then the queue is emptied: other
    // clients of a shared display may have brought events of their own meanwhile, but none of them is
    // the notch, which was handed over once.
    const PendingWindowEvents pump;
    wheelNotchReadAhead(target);
    ASSERT_TRUE(Wait::timerTurns(PendingWindowEvents::kTickMs, 2));
    EXPECT_EQ(target.notches, before + 2) << "handed over within the pump's tick";
    do
        roundTrip();
    while (PendingWindowEvents::handleQueued());
    EXPECT_EQ(target.notches, before + 2) << "handed over once";
}
