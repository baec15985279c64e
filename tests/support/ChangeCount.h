#pragma once

// Counts the change messages a broadcaster delivers to it.

#include <juce_events/juce_events.h>

struct ChangeCount : juce::ChangeListener
{
    void changeListenerCallback(juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

// Change messages are asynchronous (and several pending ones arrive as one); this delivers any
// that are pending and returns how many arrived since the last call.
inline int messagesFrom(juce::ChangeBroadcaster& b, ChangeCount& c)
{
    b.dispatchPendingMessages();
    const int n = c.count;
    c.count = 0;
    return n;
}
