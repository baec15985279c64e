// The X library's types and JUCE's windowing on X, which the test drives directly.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <gtest/gtest.h>

#include <atomic>
#include <dlfcn.h>
#include <string>

#include "plugin/PendingWindowEvents.h"
#include "plugin/XErrorGuard.h"
#include "support/TempHome.h"
#include "support/TestChild.h"

namespace
{
// The host's side: its own connection and the process's error handler, set before the plug-in
// comes, which ends the process on an error as Ardour's does unless it is the host's to count.
::Display* hostDisplay = nullptr;
::Display* pluginDisplay = nullptr;
XErrorHandler before = nullptr;
std::atomic<int> hostsErrors { 0 };
std::atomic<int> pluginErrorsAtHost { 0 };

int hostHandler(::Display* display, XErrorEvent* event)
{
    if (display == hostDisplay)
        ++hostsErrors;
    else if (display == pluginDisplay)
        ++pluginErrorsAtHost;
    else
        return before(display, event);
    return 0;
}

// Every event that what the plug-in's connection asked for so far brought, handled as the host's
// loop would.
void settle()
{
    auto* x = juce::X11Symbols::getInstance();
    do
    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        x->xSync(pluginDisplay, False);
    } while (PendingWindowEvents::handleQueued());
}

// The X library as the host calls it: JUCE's table of its functions goes with JUCE's connection.
struct HostXlib
{
    template <typename Function>
    static Function find(const char* name)
    {
        static void* const library = dlopen("libX11.so.6", RTLD_NOW);
        return reinterpret_cast<Function>(dlsym(library, name));
    }

    decltype(&XOpenDisplay) openDisplay = find<decltype(&XOpenDisplay)>("XOpenDisplay");
    decltype(&XCloseDisplay) closeDisplay = find<decltype(&XCloseDisplay)>("XCloseDisplay");
    decltype(&XSetErrorHandler) setErrorHandler = find<decltype(&XSetErrorHandler)>("XSetErrorHandler");
    decltype(&XQueryTree) queryTree = find<decltype(&XQueryTree)>("XQueryTree");
};

// One BadWindow, asked on display and answered before this returns.
void badWindow(const HostXlib& xlib, ::Display* display)
{
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    EXPECT_EQ(xlib.queryTree(display, None, &root, &parent, &children, &count), 0);
}

::Window hostWindow(::Window parent, int x, int y)
{
    auto* xs = juce::X11Symbols::getInstance();
    XSetWindowAttributes attributes {};
    // Placed as asked, whatever window manager the display has.
    attributes.override_redirect = True;
    return xs->xCreateWindow(hostDisplay, parent, x, y, 200, 200, 0, CopyFromParent, InputOutput, nullptr,
                             CWOverrideRedirect, &attributes);
}
} // namespace

// The plug-in's window sits in the host's, which the host destroys; before the plug-in hears of it,
// another top-level window moves, and JUCE walks up from its window (now gone) to see whether that
// one holds it. The server's BadWindow goes to the plug-in's connection.
TEST(TestChild, HostWindowGoneUnderThePlugin)
{
    if (TestChild::role().isEmpty())
        GTEST_SKIP() << "started by XErrorGuard.TheHostNeverGetsThePluginsErrors";
    auto* x = juce::X11Symbols::getInstance();
    pluginDisplay = juce::XWindowSystem::getInstance()->getDisplay();
    ASSERT_NE(pluginDisplay, nullptr);
    hostDisplay = x->xOpenDisplay(nullptr);
    ASSERT_NE(hostDisplay, nullptr);
    before = x->xSetErrorHandler(hostHandler);
    XErrorGuard::install();

    const auto root = x->xDefaultRootWindow(hostDisplay);
    const auto holder = hostWindow(root, 1800, 1000);
    x->xMapWindow(hostDisplay, holder);
    x->xSync(hostDisplay, False);
    juce::Component plugin;
    plugin.setBounds(0, 0, 60, 60);
    plugin.addToDesktop(0, reinterpret_cast<void*>(holder));
    plugin.setVisible(true);
    ASSERT_NE(plugin.getPeer(), nullptr);
    settle();
    const int kept = XErrorGuard::kept();

    x->xDestroyWindow(hostDisplay, holder);
    const auto other = hostWindow(root, 1700, 1000);
    x->xMoveResizeWindow(hostDisplay, other, 1710, 1010, 100, 100);
    x->xSync(hostDisplay, False);
    settle();
    EXPECT_GT(XErrorGuard::kept(), kept) << "JUCE asked the server about its gone window";
    EXPECT_EQ(pluginErrorsAtHost.load(), 0) << "the plug-in's errors reached the host's handler";

    // The host's own errors still reach its handler.
    ::Window rootOut = 0, parentOut = 0, *children = nullptr;
    unsigned int count = 0;
    EXPECT_EQ(x->xQueryTree(hostDisplay, holder, &rootOut, &parentOut, &children, &count), 0);
    EXPECT_EQ(hostsErrors.load(), 1);

    // Taken off the desktop, JUCE destroys a window that is already gone.
    plugin.removeFromDesktop();
    settle();
    EXPECT_EQ(pluginErrorsAtHost.load(), 0) << "the plug-in's errors reached the host's handler";
    x->xDestroyWindow(hostDisplay, other);
    x->xCloseDisplay(hostDisplay);
}

// JUCE closes its connection as the plug-in's last instance goes, and Xlib may hand the freed
// address to the next connection: the host's, or JUCE's own for the next instance. Two rounds, so
// a connection JUCE reopened (likely at its old address) is followed to its close as well.
TEST(TestChild, ConnectionsAfterJuceClosedItsOwn)
{
    if (TestChild::role().isEmpty())
        GTEST_SKIP() << "started by XErrorGuard.ConnectionsAfterJuceClosedItsOwnKeepTheirErrors";
    const HostXlib xlib;
    before = xlib.setErrorHandler(hostHandler);
    // As in a plug-in, JUCE then leaves the process's error handler as it is when it closes.
    juce::JUCEApplicationBase::createInstance = nullptr;

    for (int round = 1; round <= 2; ++round)
    {
        SCOPED_TRACE("round " + std::to_string(round));
        pluginDisplay = juce::XWindowSystem::getInstance()->getDisplay();
        ASSERT_NE(pluginDisplay, nullptr);
        XErrorGuard::install();
        const int kept = XErrorGuard::kept();
        {
            const juce::XWindowSystemUtilities::ScopedXLock lock;
            badWindow(xlib, pluginDisplay);
        }
        EXPECT_EQ(XErrorGuard::kept(), kept + 1) << "an error on JUCE's live connection";
        EXPECT_EQ(pluginErrorsAtHost.load(), 0) << "an error on JUCE's live connection reached the host's handler";

        // What the last instance's going does to the connection.
        juce::XWindowSystem::deleteInstance();
        pluginDisplay = nullptr;
        hostDisplay = xlib.openDisplay(nullptr);
        ASSERT_NE(hostDisplay, nullptr);
        badWindow(xlib, hostDisplay);
        EXPECT_EQ(hostsErrors.load(), round) << "an error on the host's new connection missed its handler";
        EXPECT_EQ(XErrorGuard::kept(), kept + 1);
        // Its address is free again for JUCE's next connection.
        xlib.closeDisplay(hostDisplay);
        hostDisplay = nullptr;
    }
}

// Each in a process of its own: the guard, once set, stays for the life of the process.
TEST(XErrorGuard, TheHostNeverGetsThePluginsErrors)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "no display";
    TempHome home;
    TestChild child("TestChild.HostWindowGoneUnderThePlugin", "host", home.folder());
    EXPECT_TRUE(child.passed());
}

TEST(XErrorGuard, ConnectionsAfterJuceClosedItsOwnKeepTheirErrors)
{
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "no display";
    TempHome home;
    TestChild child("TestChild.ConnectionsAfterJuceClosedItsOwn", "host", home.folder());
    EXPECT_TRUE(child.passed());
}
