/*
 * Drives the test display as a person would. Pointer moves, clicks, drags, wheel turns and keys
 * reach the X server through xdotool child processes, and double clicks go through XTest. Reads of
 * windows (pixels, bounds, mapping, top-level windows by process id) each open a short-lived Xlib
 * connection of their own. Waits run the JUCE message loop, so the plug-in handles events while
 * xdotool or a poll runs. Window ties a hosted editor to its native peer handle and maps editor
 * coordinates through its top-level component to the screen.
 */
#include "DesktopUser.h"

#include "support/Wait.h"

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace DesktopUser
{
namespace
{
// One connection of our own for each look: the host's JUCE keeps its own.
struct DisplayConnection
{
    // XOpenDisplay(nullptr) uses the DISPLAY environment variable; display stays null when no
    // server is reachable, and every caller checks for that before use.
    DisplayConnection() : display(XOpenDisplay(nullptr)) {}
    ~DisplayConnection()
    {
        if (display != nullptr)
            XCloseDisplay(display);
    }
    Display* display;
};

// Evaluated once during static initialisation, so Xlib's thread support is on before any function
// here opens a display; threadsReady only reports the result.
const bool xThreadsReady = [] { return XInitThreads() != 0; }();

// Returning 0 lets Xlib carry on after printing, so an error such as a window vanishing mid-query
// does not end the process.
int logXError(Display* display, XErrorEvent* event)
{
    char text[256] = {};
    XGetErrorText(display, event->error_code, text, sizeof(text));
    std::fprintf(stderr, "X error (ignored): %s, request %d\n", text, event->request_code);
    return 0;
}

// A zero mask returns 0 before the shift loop, which would otherwise never end. The masked bits
// are scaled to 0-255: for mask 0xF800 (5 bits at shift 11), pixel 0x7800 gives 15 * 255 / 31 =
// 123.
juce::uint8 channelOf(unsigned long pixel, unsigned long mask)
{
    if (mask == 0)
        return 0;
    int shift = 0;
    while (((mask >> shift) & 1) == 0)
        ++shift;
    return static_cast<juce::uint8>(((pixel & mask) >> shift) * 255 / (mask >> shift));
}
} // namespace

bool threadsReady() { return xThreadsReady; }

// The previous handler is stored as a void* and reinstated by the destructor, so nested logs must
// end in reverse order of creation.
XErrorLog::XErrorLog() : m_Previous(reinterpret_cast<void*>(XSetErrorHandler(logXError))) {}

XErrorLog::~XErrorLog() { XSetErrorHandler(reinterpret_cast<XErrorHandler>(m_Previous)); }

void pumpMessages(int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil(ms); }

// Posts a marker at the back of the queue and runs the loop until it has run; everything queued
// earlier has then been handled. The flag is shared so it outlives this frame if the 10-second
// wait gives up before the marker runs.
void drainMessages()
{
    auto handled = std::make_shared<std::atomic<bool>>(false);
    juce::MessageManager::callAsync([handled] { handled->store(true); });
    Wait::until([&] { return handled->load(); }, 10000, true);
}

void closeEditor(std::unique_ptr<juce::AudioProcessorEditor>& editor)
{
    if (editor == nullptr)
        return;
    // Twice: X events handled in the first round may post calls of their own. Nothing is handled
    // between the second round and the deletion.
    drainMessages();
    drainMessages();
    editor.reset();
}

bool available()
{
    // The query must succeed as well as the binary exist: it shows xdotool can connect to the
    // display.
    return juce::File("/usr/bin/xdotool").existsAsFile() && xdotool({ "getmouselocation" });
}

bool xdotool(const juce::StringArray& arguments)
{
    juce::StringArray command { "xdotool" };
    command.addArray(arguments);
    juce::ChildProcess process;
    // Output is captured so that a failing run can be logged with its arguments.
    if (! process.start(command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
        return false;
    // A guard against a hung X server only; xdotool normally ends within a second. The message
    // loop runs meanwhile when this is its thread.
    const bool onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
    Wait::until([&] { return ! process.isRunning(); }, 60000, onMessageThread);
    // Still running after the wait: killed and reported as a failure.
    if (process.isRunning())
    {
        process.kill();
        return false;
    }
    const auto output = process.readAllProcessOutput();
    if (process.getExitCode() != 0)
    {
        DBG("xdotool " << arguments.joinIntoString(" ") << ": " << output);
        return false;
    }
    return true;
}

juce::Image grabWindow(unsigned long window, juce::Rectangle<int> area)
{
    DisplayConnection connection;
    if (connection.display == nullptr)
        return {};
    XWindowAttributes attributes {};
    juce::Image image;
    if (XGetWindowAttributes(connection.display, window, &attributes) == 0)
        return {};
    const juce::Rectangle<int> whole(0, 0, attributes.width, attributes.height);
    // An empty area means the whole window; otherwise it is clipped to the window. On a 100 x 100
    // window, {90, 90, 20, 20} becomes {90, 90, 10, 10}, and an area wholly outside gives an empty
    // image.
    area = area.isEmpty() ? whole : area.getIntersection(whole);
    if (area.isEmpty())
        return {};
    // XGetImage returns null on failure, leaving image invalid; otherwise each pixel is converted
    // through the image's own colour masks into an opaque RGB image.
    if (XImage* x = XGetImage(connection.display, window, area.getX(), area.getY(), static_cast<unsigned>(area.getWidth()),
                              static_cast<unsigned>(area.getHeight()), AllPlanes, ZPixmap))
    {
        image = juce::Image(juce::Image::RGB, area.getWidth(), area.getHeight(), false);
        const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < area.getHeight(); ++y)
            for (int x0 = 0; x0 < area.getWidth(); ++x0)
            {
                const auto pixel = XGetPixel(x, x0, y);
                pixels.setPixelColour(x0, y, juce::Colour(channelOf(pixel, x->red_mask), channelOf(pixel, x->green_mask),
                                                          channelOf(pixel, x->blue_mask)));
            }
        XDestroyImage(x);
    }
    return image;
}

juce::Rectangle<int> windowBounds(unsigned long window)
{
    DisplayConnection connection;
    XWindowAttributes attributes {};
    if (connection.display == nullptr || XGetWindowAttributes(connection.display, window, &attributes) == 0)
        return {};
    // These x and y are relative to the window's parent, not the screen.
    return { attributes.x, attributes.y, attributes.width, attributes.height };
}

int topLevelWindowCount()
{
    DisplayConnection connection;
    // -1 stands for no display, kept apart from a count of 0.
    if (connection.display == nullptr)
        return -1;
    return static_cast<int>(topLevelWindowsOf(getpid()).size());
}

std::vector<unsigned long> topLevelWindowsOf(long pid)
{
    std::vector<unsigned long> own;
    DisplayConnection connection;
    if (connection.display == nullptr)
        return own;
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(connection.display, DefaultRootWindow(connection.display), &root, &parent, &children, &count) == 0)
        return own;
    // JUCE marks every window it makes with its process id; other tests share the display.
    const Atom pidAtom = XInternAtom(connection.display, "_NET_WM_PID", True);
    for (unsigned int i = 0; i < count && pidAtom != None; ++i)
    {
        Atom type = None;
        int format = 0;
        unsigned long items = 0, after = 0;
        unsigned char* data = nullptr;
        // Asks for one 32-bit CARDINAL item. Xlib returns format-32 data as an array of long,
        // hence the unsigned long read.
        if (XGetWindowProperty(connection.display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items,
                               &after, &data) == Success
            && data != nullptr)
        {
            if (items == 1 && format == 32 && static_cast<long>(*reinterpret_cast<unsigned long*>(data)) == pid)
                own.push_back(children[i]);
            // data is freed whenever Xlib returned it, whichever process the window belongs to.
            XFree(data);
        }
    }
    if (children != nullptr)
        XFree(children);
    return own;
}

bool isShown(unsigned long window)
{
    DisplayConnection connection;
    XWindowAttributes attributes {};
    // IsViewable needs the window and all its ancestors mapped; an unmapped or vanished window
    // gives false.
    return connection.display != nullptr && XGetWindowAttributes(connection.display, window, &attributes) != 0
           && attributes.map_state == IsViewable;
}

bool offerWindowManagerProtocols()
{
    DisplayConnection connection;
    if (connection.display == nullptr)
        return false;
    // With only_if_exists False, each atom is created on the server, so windows made later find
    // it; None here means the server did not create it.
    for (const char* name : { "WM_PROTOCOLS", "WM_DELETE_WINDOW", "WM_TAKE_FOCUS", "_NET_WM_PING" })
        if (XInternAtom(connection.display, name, False) == None)
            return false;
    return true;
}

bool askToClose(unsigned long window)
{
    DisplayConnection connection;
    if (connection.display == nullptr)
        return false;
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    // A WM_PROTOCOLS client message carrying WM_DELETE_WINDOW, as a window manager sends. With no
    // event mask, XSendEvent delivers it to the client that created the window.
    event.xclient.message_type = XInternAtom(connection.display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(connection.display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const bool sent = XSendEvent(connection.display, window, False, NoEventMask, &event) != 0;
    // XSync gets the event to the server before the connection closes on return.
    XSync(connection.display, False);
    return sent;
}

juce::Point<int> toScreen(unsigned long window, juce::Point<int> local)
{
    DisplayConnection connection;
    // With no display or a window of 0, the point comes back unchanged.
    if (connection.display == nullptr || window == 0)
        return local;
    int x = 0, y = 0;
    ::Window child = 0;
    XTranslateCoordinates(connection.display, static_cast<::Window>(window), DefaultRootWindow(connection.display),
                          local.x, local.y, &x, &y, &child);
    return { x, y };
}

bool moveOnScreen(juce::Point<int> p)
{
    // The trailing sleep runs inside xdotool, giving the server and the plug-in time before the
    // next command.
    return xdotool({ "mousemove", juce::String(p.x), juce::String(p.y), "sleep", "0.05" });
}

bool clickOnScreen(juce::Point<int> p, int button)
{
    return xdotool({ "mousemove", juce::String(p.x), juce::String(p.y), "sleep", "0.1", "click", juce::String(button),
                     "sleep", "0.1" });
}

bool doubleClickOnScreen(juce::Point<int> p)
{
    // The XTest library xdotool itself uses; the tests link only Xlib.
    using FakeButton = int (*)(Display*, unsigned int, Bool, unsigned long);
    // Looked up once per process and the library is never closed; a missing library or symbol
    // makes every double click return false.
    static const auto fakeButton = []() -> FakeButton {
        void* library = dlopen("libXtst.so.6", RTLD_NOW);
        return library != nullptr ? reinterpret_cast<FakeButton>(dlsym(library, "XTestFakeButtonEvent")) : nullptr;
    }();
    if (fakeButton == nullptr || ! moveOnScreen(p))
        return false;
    DisplayConnection connection;
    if (connection.display == nullptr)
        return false;
    // The server has taken the move (sent by another client) before the presses.
    const bool there = Wait::until(
        [&] {
            ::Window root = 0, child = 0;
            int x = -1, y = -1, wx = 0, wy = 0;
            unsigned int mask = 0;
            XQueryPointer(connection.display, DefaultRootWindow(connection.display), &root, &child, &x, &y, &wx, &wy,
                          &mask);
            return x == p.x && y == p.y;
        },
        kPatienceMs);
    if (! there)
        return false;
    // Two press and release pairs of button 1 on one connection, flushed together by XSync, so no
    // pause of this process can fall between the clicks.
    for (const Bool press : { True, False, True, False })
        fakeButton(connection.display, 1, press, CurrentTime);
    XSync(connection.display, False);
    return true;
}

bool holdAndDragOnScreen(juce::Point<int> a, juce::Point<int> b, int steps)
{
    juce::StringArray args { "mousemove", juce::String(a.x), juce::String(a.y), "sleep", "0.1", "mousedown", "1",
                             "sleep", "0.1" };
    // Steps below 1 become 1. Each move is the fraction k/steps of the way, so a = (0, 0), b =
    // (30, 0) and 10 steps give x = 3, 6, ... 30, ending exactly on b.
    steps = juce::jmax(1, steps);
    for (int k = 1; k <= steps; ++k)
    {
        const auto p = a + (b - a) * k / steps;
        args.addArray({ "mousemove", juce::String(p.x), juce::String(p.y), "sleep", "0.03" });
    }
    args.addArray({ "sleep", "0.1" });
    return xdotool(args);
}

bool releaseOnScreen() { return xdotool({ "mouseup", "1", "sleep", "0.1" }); }

bool dragOnScreen(juce::Point<int> a, juce::Point<int> b, const std::function<bool()>& taken, int steps)
{
    if (! holdAndDragOnScreen(a, b, steps))
        return false;
    // The button stays down until taken holds or the patience runs out, and is released either
    // way; a drag not taken gives false even when the release succeeds.
    const bool arrived = Wait::until(taken, kPatienceMs, true);
    return releaseOnScreen() && arrived;
}

bool wheelOnScreen(juce::Point<int> p, int notches)
{
    juce::StringArray args { "mousemove", juce::String(p.x), juce::String(p.y), "sleep", "0.1" };
    for (int k = 0; k < std::abs(notches); ++k)
        args.addArray({ "click", notches > 0 ? "4" : "5", "sleep", "0.05" });
    return xdotool(args);
}

bool key(const juce::String& keys) { return xdotool({ "key", keys, "sleep", "0.1" }); }

Window::Window(juce::Component& hostedEditor) : m_Editor(hostedEditor)
{
    // With no peer yet the handle stays 0, and toScreen then returns top-level coordinates
    // unchanged.
    if (auto* peer = hostedEditor.getPeer())
        m_Handle = reinterpret_cast<unsigned long>(peer->getNativeHandle());
}

juce::Point<int> Window::toScreen(juce::Point<int> local) const
{
    // The editor fills its own window; the plug-in's view sits at the editor's origin.
    return DesktopUser::toScreen(m_Handle, m_Editor.getTopLevelComponent()->getLocalPoint(&m_Editor, local));
}

juce::Colour Window::pixelAt(juce::Point<int> local) const
{
    // A 1 x 1 grab at the point; when it fails, the default Colour is transparent black.
    const auto image = grabWindow(m_Handle, { local.x, local.y, 1, 1 });
    return image.isValid() ? image.getPixelAt(0, 0) : juce::Colour();
}

bool Window::waitForColour(juce::Point<int> local, juce::Colour colour, int timeoutMs) const
{
    // ARGB values are compared; grabbed pixels are opaque, so colour needs full alpha to match.
    return Wait::until([&] { return pixelAt(local).getARGB() == colour.getARGB(); }, timeoutMs, true);
}
} // namespace DesktopUser
