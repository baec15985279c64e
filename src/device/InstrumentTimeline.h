#pragma once

#include "device/TimedMidiQueue.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>
#include <limits>

// One timeline to the instrument: the order in which the plug-in changes what it plays is the
// order in which the instrument hears it.
//
// 1. The port sends in the order things are queued. No message is queued to leave before the one
//    queued ahead of it (Place moves it up to that one's time), so a message never overtakes
//    another, whatever their delays.
// 2. The host's events are one stream, queued block by block by the thread that runs the block,
//    without a lock (PushHostEvents): in each block the thru and the clock at their sample
//    positions, a program the host's MIDI or "Program No." selects (bank select and program change)
//    at its position, and the host's parameter values at the block's start, or right after the
//    block's last program change, since values set in a program's block are kept over it. The
//    output delay moves the whole stream, program changes included.
// 3. Everything else (the window's edits, picks and notes, requests and dumps, a value the host
//    sets from its own thread) is queued as it happens, to leave at once or right after the last
//    message queued, whichever is later. What the host stream holds is handed to the port first
//    (FlushHostEvents), so nothing overtakes a message already on its way.
// 4. The plug-in's own state follows the same order: the message thread applies the host changes
//    the audio thread handed over before any change of its own, and applies them without sending
//    again what the host stream already carried.
class InstrumentTimeline
{
public:
    // Receives the host stream's events as the port is to queue them (positions at
    // samplesPerSecond from startMs), on the thread that flushes.
    using Sink = TimedMidiQueue::Sink;

    static constexpr int kHostStreamBytes = 1 << 18;   // room for a bank of program dumps in one block

    explicit InstrumentTimeline(Sink hostSink, int flushIntervalMs = 1);

    // Audio thread: queues one block's events to leave at startMs + position / samplesPerSecond,
    // never before the stream's last event. False when some found no room (they are dropped).
    bool PushHostEvents(const juce::MidiBuffer& events, double startMs, double samplesPerSecond);

    // Hands what the host stream holds to its sink now, on the calling thread.
    void FlushHostEvents() { m_HostEvents.Flush(); }

    // Nothing reaches the sink afterwards.
    void Stop() { m_HostEvents.Stop(); }

    // Under the port's lock: events timed from startMs at samplesPerSecond, none due before the last
    // event placed. Returns the events to queue, timed from placedStartMs in microseconds, or the
    // events themselves (placedStartMs = startMs, rate unchanged) when none had to move.
    const juce::MidiBuffer& Place(const juce::MidiBuffer& events, double startMs, double& samplesPerSecond,
                                  double& placedStartMs);

    // Under the port's lock: something went out at once outside the queue (a long System
    // Exclusive message); what is queued next does not go before it.
    void SentAt(double ms) { m_LastDue = juce::jmax(m_LastDue, ms); }
    // Under the port's lock: the port's queue was emptied or replaced.
    void Forget() { m_LastDue = std::numeric_limits<double>::lowest(); }

private:
    TimedMidiQueue m_HostEvents;
    double m_HostNotBefore = 0.0;                              // audio thread
    double m_LastDue = std::numeric_limits<double>::lowest();  // port lock
    juce::MidiBuffer m_Placed;                                 // port lock

    JUCE_DECLARE_NON_COPYABLE(InstrumentTimeline)
};
