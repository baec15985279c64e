#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// An open MIDI output of the port layer, with a background thread that sends timed messages.
// Destroying it stops that thread and closes the port.
class MidiOutPort
{
public:
    virtual ~MidiOutPort() = default;

    // Queues every event of buffer to leave at startMs + position / samplesPerSecond seconds
    // (startMs on the millisecond counter); events due together leave in the order queued.
    virtual void sendBlockOfMessages(const juce::MidiBuffer& buffer, double startMs, double samplesPerSecond) = 0;
    // Writes the bytes of message to the port at once, on the calling thread.
    virtual void sendMessageNow(const juce::MidiMessage& message) = 0;
    virtual void clearAllPendingMessages() = 0;
    virtual void startBackgroundThread() = 0;
    // Pending messages are dropped when the thread ends.
    virtual void stopBackgroundThread() = 0;
    virtual bool isBackgroundThreadRunning() const = 0;
    // Another output has been open on the same device since the last call, or is open now, so
    // what the device heard last may have come from it. The system's ports cannot tell and
    // answer false.
    virtual bool othersOpenSinceAsked() { return false; }
};
