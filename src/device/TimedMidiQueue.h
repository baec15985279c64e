#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>
#include <vector>

// Carries timed MIDI from the audio thread to the instrument's output. The audio thread writes
// each event with its due time into storage reserved up front, without allocating or locking; a
// 1 ms timer thread hands what has arrived to the sink, which queues it on the output.
class TimedMidiQueue : private juce::HighResolutionTimer
{
public:
    // startMs is on the high-resolution millisecond counter; event positions count at
    // samplesPerSecond from there.
    using Sink = std::function<void(const juce::MidiBuffer& events, double startMs, double samplesPerSecond)>;

    // flushIntervalMs 0: no timer, Flush is called by hand.
    TimedMidiQueue(int capacityBytes, Sink sink, int flushIntervalMs = 1);
    ~TimedMidiQueue() override;

    // Audio thread. Queues every event of buffer to leave at startMs + position / samplesPerSecond
    // seconds, but not before notBeforeMs, which then becomes the last event's time: a stream
    // that keeps its own notBeforeMs keeps its order even when blocks come faster than real time.
    // Events that find no room are dropped; the result says whether every event found room.
    bool Push(const juce::MidiBuffer& buffer, double startMs, double samplesPerSecond, double& notBeforeMs);

    // Hands everything queued so far to the sink on the calling thread (the timer does this).
    void Flush();

    // Stops the timer; nothing reaches the sink afterwards, Flush included.
    void Stop();

private:
    void hiResTimerCallback() override;
    void Write(const void* data, int size, int start1, int size1, int start2);

    struct Header
    {
        double dueMs;
        juce::uint16 size;
    };

    juce::AbstractFifo m_Fifo;
    std::vector<juce::uint8> m_Storage;
    Sink m_Sink;
    juce::MidiBuffer m_Batch;          // timer thread only
    std::vector<juce::uint8> m_Event;  // timer thread only
    juce::CriticalSection m_FlushLock; // one flush at a time, and none after Stop
    bool m_Stopped = false;

    JUCE_DECLARE_NON_COPYABLE(TimedMidiQueue)
};
