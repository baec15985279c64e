#include "plugin/QM_MidiClock.h"

#include <cmath>
#include <limits>

namespace
{
double finiteOr(double value, double fallback) { return std::isfinite(value) ? value : fallback; }

// Halves go up, as the instrument's own sample arithmetic does.
double roundHalfUp(double value) { return std::floor(value + 0.5); }

juce::int64 nonNegativeModulo(juce::int64 value, juce::int64 divisor)
{
    const auto r = value % divisor;
    return r < 0 ? r + divisor : r;
}
} // namespace

QM_MidiClock::QM_MidiClock()
    : m_TickMsg(std::make_unique<juce::MidiMessage>(juce::MidiMessage::midiClock())),
      m_ContinueMsg(std::make_unique<juce::MidiMessage>(juce::MidiMessage::midiContinue())),
      m_StopMsg(std::make_unique<juce::MidiMessage>(juce::MidiMessage::midiStop())),
      m_SongPosMsg(std::make_unique<juce::MidiMessage>(juce::MidiMessage::songPositionPointer(0)))
{
}

QM_MidiClock::~QM_MidiClock()
{
    m_SongPosMsg.reset();
    m_StopMsg.reset();
    m_ContinueMsg.reset();
    m_TickMsg.reset();
}

int QM_MidiClock::TickLength(double sampleRate, double bpm)
{
    if (! (bpm > 0.0) || ! (sampleRate > 0.0))
        return 0;
    const double length = std::nearbyint(60.0 * sampleRate / (bpm * 24.0));
    if (! (length >= 1.0) || length > static_cast<double>(std::numeric_limits<int>::max()))
        return 0;
    return static_cast<int>(length);
}

int QM_MidiClock::SongPosition(double ppq)
{
    if (! (ppq > 0.0))
        return 0;
    const double sixteenths = std::ceil(4.0 * ppq);
    return sixteenths >= 16383.0 ? 16383 : static_cast<int>(sixteenths);
}

void QM_MidiClock::AddSongPosition(int position, juce::MidiBuffer& out)
{
    // A three-byte message lives inside the object: assigning it allocates nothing.
    *m_SongPosMsg = juce::MidiMessage::songPositionPointer(position);
    out.addEvent(*m_SongPosMsg, 0);
}

void QM_MidiClock::Process(const juce::AudioPlayHead::CurrentPositionInfo& position, double sampleRate,
                           int numSamples, juce::MidiBuffer& out)
{
    const double sr = sampleRate > 0.0 ? finiteOr(sampleRate, 0.0) : 0.0;
    const double bpm = position.bpm > 0.0 ? finiteOr(position.bpm, 0.0) : 0.0;
    const double start = finiteOr(position.ppqPosition, 0.0);
    const double perSample = (bpm > 0.0 && sr > 0.0) ? bpm / 60.0 / sr : 0.0;
    const double window = m_JumpTolerance * sr * perSample;
    const bool playing = position.isPlaying || position.isRecording;
    const bool jumped = start < m_LastPpq - window || start > m_LastPpq + window;
    const int songPos = SongPosition(start);

    if (! playing)
    {
        if (m_WasPlaying || jumped)
        {
            out.addEvent(*m_StopMsg, 0);
            AddSongPosition(songPos, out);
        }
        m_LastPpq = start;
        m_Pending = kContinueDue;
        m_WasPlaying = false;
        return;
    }

    if (m_WasPlaying)
    {
        if (jumped)
        {
            m_NextBeat = songPos / 4.0;
            if (m_Pending == 0)
                out.addEvent(*m_StopMsg, 0);
            AddSongPosition(songPos, out);
            m_Pending = kContinueDue;
        }
    }
    else
    {
        m_NextBeat = songPos / 4.0;
        if (jumped)
            AddSongPosition(songPos, out);
    }

    const int n = juce::jmax(0, numSamples);
    if (n == 0)
    {
        m_WasPlaying = true;
        return;
    }

    // The messages fall on a handful of samples; they are found directly rather than by
    // visiting every sample, with the same per-sample arithmetic deciding each boundary.
    const auto posAt = [start, perSample](int i) { return start + i * perSample; };

    // First sample at or past the next sixteenth-note boundary (monotone in i).
    int first = n;
    if (perSample > 0.0)
    {
        const double estimate = std::ceil((m_NextBeat - start) / perSample);
        first = static_cast<int>(juce::jlimit(0.0, static_cast<double>(n), finiteOr(estimate, 0.0)));
        while (first > 0 && posAt(first - 1) >= m_NextBeat)
            --first;
        while (first < n && ! (posAt(first) >= m_NextBeat))
            ++first;
    }
    else if (start >= m_NextBeat)
    {
        first = 0;
    }

    int continueAt = -1;
    if (first < n && (m_Pending & kContinueDue) != 0)
    {
        continueAt = first;
        m_Pending = static_cast<juce::uint8>(m_Pending & ~kContinueDue);
    }

    const int tickLength = TickLength(sr, bpm);

    // Near the loop end a stop goes out once per pass: at the first sample from `first` on whose
    // distance to the loop end, in samples, is not above one tick.
    int stopAt = -1;
    const bool looping = position.isLooping && position.ppqLoopStart != position.ppqLoopEnd;
    if (looping && first < n && perSample > 0.0 && (m_Pending & kLoopStopSent) == 0)
    {
        const double loopEnd = position.ppqLoopEnd;
        const auto near = [&](int i)
        { return static_cast<double>(tickLength) >= roundHalfUp(60.0 / bpm * std::abs(loopEnd - posAt(i)) * sr); };

        if (near(first))
        {
            stopAt = first;
        }
        else if (posAt(first) < loopEnd)
        {
            // Still approaching the end: the distance shrinks sample by sample.
            const double estimate = std::ceil((loopEnd - start) / perSample - tickLength - 0.5);
            int i = static_cast<int>(juce::jlimit(static_cast<double>(first + 1), static_cast<double>(n),
                                                  finiteOr(estimate, static_cast<double>(n))));
            while (i > first + 1 && near(i - 1))
                --i;
            while (i < n && ! near(i) && posAt(i) < loopEnd)
                ++i;
            if (i < n && near(i))
                stopAt = i;
        }
        if (stopAt >= 0)
            m_Pending = static_cast<juce::uint8>(m_Pending | kLoopStopSent);
    }

    // Timing clocks where (S + i) is a multiple of the tick length, S being the block's start in
    // samples from song position 0; pre-roll positions count with a non-negative remainder.
    juce::int64 tick = n;
    if (m_SendTicks && tickLength >= 1)
    {
        const double blockStart = roundHalfUp(60.0 / bpm * start * sr);
        if (std::abs(blockStart) < 1.0e15)
            tick = nonNegativeModulo(-static_cast<juce::int64>(blockStart), tickLength);
    }

    // Merge in sample order; at one sample the continue comes first, then the stop, then the tick.
    const auto addSpecialsUpTo = [&](juce::int64 limit)
    {
        if (continueAt >= 0 && continueAt <= limit)
        {
            out.addEvent(*m_ContinueMsg, continueAt);
            continueAt = -1;
        }
        if (stopAt >= 0 && stopAt <= limit)
        {
            out.addEvent(*m_StopMsg, stopAt);
            stopAt = -1;
        }
    };
    for (; tick < n; tick += tickLength)
    {
        addSpecialsUpTo(tick);
        out.addEvent(*m_TickMsg, static_cast<int>(tick));
    }
    addSpecialsUpTo(n);

    m_LastPpq = posAt(n - 1);
    m_WasPlaying = true;
}
