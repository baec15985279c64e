#include "device/InstrumentTimeline.h"

#include <cmath>

InstrumentTimeline::InstrumentTimeline(Sink hostSink, int flushIntervalMs)
    : m_HostEvents(kHostStreamBytes, std::move(hostSink), flushIntervalMs)
{
}

bool InstrumentTimeline::PushHostEvents(const juce::MidiBuffer& events, double startMs, double samplesPerSecond)
{
    return m_HostEvents.Push(events, startMs, samplesPerSecond, m_HostNotBefore);
}

const juce::MidiBuffer& InstrumentTimeline::Place(const juce::MidiBuffer& events, double startMs,
                                                  double& samplesPerSecond, double& placedStartMs)
{
    const double msPerSample = samplesPerSecond > 0.0 ? 1000.0 / samplesPerSecond : 1.0;
    placedStartMs = startMs;
    if (events.isEmpty())
        return events;
    // Positions ascend, so only the first can lie before the last event placed.
    if (startMs + events.getFirstEventTime() * msPerSample >= m_LastDue)
    {
        m_LastDue = startMs + events.getLastEventTime() * msPerSample;
        return events;
    }

    // Each event at its own time or right after the one ahead of it, in microseconds from the
    // first; the due time kept is the one the port computes from the rounded position.
    m_Placed.clear();
    bool first = true;
    for (const auto metadata : events)
    {
        const double due = juce::jmax(startMs + metadata.samplePosition * msPerSample, m_LastDue);
        if (first)
            placedStartMs = due;
        first = false;
        const double offset = std::ceil((due - placedStartMs) * 1000.0);
        m_Placed.addEvent(metadata.data, metadata.numBytes, static_cast<int>(juce::jmin(1.0e9, offset)));
        m_LastDue = placedStartMs + offset / 1000.0;
    }
    samplesPerSecond = 1.0e6;
    return m_Placed;
}
