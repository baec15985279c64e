#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include "support/Wait.h"

// A MIDI input callback that keeps what arrives, for tests on another thread to read.
class RecordingMidiCallback : public juce::MidiInputCallback
{
public:
    void handleIncomingMidiMessage(juce::MidiInput*, const juce::MidiMessage& message) override
    {
        const juce::ScopedLock sl(lock);
        messages.add(message);
    }

    void handlePartialSysexMessage(juce::MidiInput*, const juce::uint8* data, int size, double) override
    {
        const juce::ScopedLock sl(lock);
        partials.add(juce::MemoryBlock(data, (size_t) size));
    }

    juce::Array<juce::MidiMessage> getMessages() const
    {
        const juce::ScopedLock sl(lock);
        return messages;
    }

    juce::Array<juce::MemoryBlock> getPartials() const
    {
        const juce::ScopedLock sl(lock);
        return partials;
    }

    void clear()
    {
        const juce::ScopedLock sl(lock);
        messages.clear();
        partials.clear();
    }

    // Waits until at least count messages have arrived; false after timeoutMs.
    bool waitForMessages(int count, int timeoutMs = 5000) const
    {
        return Wait::until([&] {
            const juce::ScopedLock sl(lock);
            return messages.size() >= count;
        }, timeoutMs);
    }

private:
    juce::CriticalSection lock;
    juce::Array<juce::MidiMessage> messages;
    juce::Array<juce::MemoryBlock> partials;
};
