#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

// A person at the test display: finds a hosted editor's X windows, moves the real pointer and
// types with xdotool (through the X server, as a person's mouse would), and reads back what the
// server shows. The caller is the message thread: while xdotool runs, the message loop runs too,
// so the plug-in sees the events as they come.
namespace DesktopUser
{
// How long a check waits for what it expects the plug-in to show, send or write: only a failing
// run waits this long, so it leaves a loaded machine plenty of room.
constexpr int kPatienceMs = 15000;

// Xlib made thread-safe before anything opens a display: the plug-in draws into X windows of its
// own, from a JUCE copy of its own.
bool threadsReady();

// While it lives, X errors are logged instead of ending the process.
class XErrorLog
{
public:
    XErrorLog();
    ~XErrorLog();

private:
    void* m_Previous;
};

// Runs the message loop for ms milliseconds.
void pumpMessages(int ms);

// Runs the message loop until every message posted before the call has been handled.
void drainMessages();

// Closes a hosted editor while it is on the desktop, as a host does, once the calls the hosting
// posted have run. JUCE's window embedding (XEmbedComponent) posts a call to itself, by plain
// pointer, whenever the plug-in's window is configured; one still queued when the editor is
// deleted would run on freed memory.
void closeEditor(std::unique_ptr<juce::AudioProcessorEditor>& editor);

// True when xdotool is installed and the display takes its events.
bool available();

// Runs xdotool with arguments (several commands may be chained in one call) while the message loop
// runs; true when it ended well.
bool xdotool(const juce::StringArray& arguments);

// What the X server shows of window and its children: all of it, or area (window coordinates).
juce::Image grabWindow(unsigned long window, juce::Rectangle<int> area = {});

// The window's size as the X server has it; empty when it is gone.
juce::Rectangle<int> windowBounds(unsigned long window);

// How many windows of this process the screen's root window holds (mapped or not).
int topLevelWindowCount();
// The windows of the process pid (JUCE marks each with it) that the screen's root window holds,
// mapped or not.
std::vector<unsigned long> topLevelWindowsOf(long pid);
// Whether the window is mapped on the screen.
bool isShown(unsigned long window);
// Makes the atoms of the window manager's protocols exist, as any desktop's window manager has:
// JUCE takes them only if they exist when it makes a window, and names no protocol otherwise (a
// bare test display has none).
bool offerWindowManagerProtocols();
// Asks the window to close as a window manager does when its close button is pressed
// (WM_DELETE_WINDOW); the window must have been made after offerWindowManagerProtocols.
bool askToClose(unsigned long window);

// A point of window (its own coordinates) on the screen.
juce::Point<int> toScreen(unsigned long window, juce::Point<int> local);

// The pointer on the screen: moved there, clicked there, or dragged with the left button held
// down from a to b in steps, as a hand drags.
bool moveOnScreen(juce::Point<int> p);
bool clickOnScreen(juce::Point<int> p, int button = 1);
// A double click of the left button at p: both clicks handed to the X server at once. JUCE counts
// a second press as one of a double click only within 400 ms of the first by the server's clock,
// and a process that paused between them may be held back longer on a loaded machine.
bool doubleClickOnScreen(juce::Point<int> p);
// The drag with the button still held at b, and its release later.
bool holdAndDragOnScreen(juce::Point<int> a, juce::Point<int> b, int steps = 12);
bool releaseOnScreen();
// The whole drag, released once taken() holds (the message loop running meanwhile): the plug-in
// lets go of a drag whose button has been up on the screen for a moment (a release it takes as lost
// over another window), whatever moves it has still to take, and a loaded machine may lag that far
// behind the pointer. False when the drag was not taken.
bool dragOnScreen(juce::Point<int> a, juce::Point<int> b, const std::function<bool()>& taken, int steps = 12);
// The wheel turned at p by notches (positive: up, away from the user).
bool wheelOnScreen(juce::Point<int> p, int notches);
// Keys by xdotool's names ("Return", "Down", "ctrl+c") to the window that has the focus.
bool key(const juce::String& keys);

// The editor of a hosted plug-in on the desktop: its own window, and points given in the editor's
// coordinates mapped to the screen.
class Window
{
public:
    explicit Window(juce::Component& hostedEditor);

    unsigned long handle() const { return m_Handle; }
    juce::Point<int> toScreen(juce::Point<int> local) const;

    bool click(juce::Point<int> local, int button = 1) { return clickOnScreen(toScreen(local), button); }
    bool drag(juce::Point<int> from, juce::Point<int> to, const std::function<bool()>& taken, int steps = 12)
    {
        return dragOnScreen(toScreen(from), toScreen(to), taken, steps);
    }
    bool moveTo(juce::Point<int> local) { return moveOnScreen(toScreen(local)); }
    bool holdAndDrag(juce::Point<int> from, juce::Point<int> to, int steps = 12)
    {
        return holdAndDragOnScreen(toScreen(from), toScreen(to), steps);
    }
    bool wheel(juce::Point<int> local, int notches) { return wheelOnScreen(toScreen(local), notches); }

    juce::Image grab() const { return grabWindow(m_Handle); }
    // One pixel (transparent black when it cannot be read).
    juce::Colour pixelAt(juce::Point<int> local) const;
    // Waits, with the message loop running, until the window shows colour at local (the
    // first frame on a loaded machine may be late); false if it never does.
    bool waitForColour(juce::Point<int> local, juce::Colour colour, int timeoutMs = 10000) const;

private:
    juce::Component& m_Editor;
    unsigned long m_Handle = 0;
};
} // namespace DesktopUser
