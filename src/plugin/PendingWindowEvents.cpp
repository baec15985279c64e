// The X library's types and JUCE's windowing on X, which this file works with.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "plugin/PendingWindowEvents.h"

#if JUCE_LINUX || JUCE_BSD
#include <juce_events/native/juce_linux_EventLoopInternal.h>
#endif

PendingWindowEvents::PendingWindowEvents() { startTimer(kTickMs); }

PendingWindowEvents::~PendingWindowEvents() { stopTimer(); }

bool PendingWindowEvents::handleQueued()
{
#if JUCE_LINUX || JUCE_BSD
    auto* windowing = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowing != nullptr ? windowing->getDisplay() : nullptr;
    if (display == nullptr)
        return false;
    int queued = 0, connection = -1;
    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        auto* x = juce::X11Symbols::getInstance();
        // Only what was read already: nothing is read from the socket here.
        queued = x->xEventsQueued(display, QueuedAlready);
        connection = x->xConnectionNumber(display);
    }
    if (queued <= 0)
        return false;
    // JUCE's own handler of the connection, as if the socket had woken it: it takes every pending
    // event.
    juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd(connection);
    return true;
#else
    return false;
#endif
}

void PendingWindowEvents::timerCallback() { handleQueued(); }
