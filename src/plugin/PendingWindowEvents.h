#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// While it lives, window events that the X library has already read from the display connection
// are handled within a tick. A plug-in's windows get their events through the host's run loop,
// which wakes only when the connection's socket has data; a call that waits for the X server's
// answer (a pointer query of the tooltips, a paint's completion check) reads the events that came
// meanwhile into the library's own queue, where they would wait for the next event to arrive: a
// click or a wheel notch would take effect only once the pointer moved again.
class PendingWindowEvents : private juce::Timer
{
public:
    PendingWindowEvents();
    ~PendingWindowEvents() override;

    // Hands the windowing the events the X library holds; false when it held none. Message thread.
    static bool handleQueued();

    // Often enough that a held-back click is not felt, rarely enough to cost nothing.
    static constexpr int kTickMs = 10;

private:
    void timerCallback() override;

    JUCE_DECLARE_NON_COPYABLE(PendingWindowEvents)
};
