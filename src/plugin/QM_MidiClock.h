#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// MIDI clock state of the audio callback: follows the host's transport and turns it into timing
// clock, continue, stop and song position messages for the instrument.
class QM_MidiClock
{
public:
    QM_MidiClock();
    ~QM_MidiClock();

    // Adds the clock messages of one block of numSamples samples to out, from the host position
    // captured at the end of the previous block. Allocates nothing beyond out's reserved room.
    void Process(const juce::AudioPlayHead::CurrentPositionInfo& position, double sampleRate, int numSamples,
                 juce::MidiBuffer& out);

    // Samples per timing clock (24 per quarter note), ties to even; 0 when there is no usable
    // tempo or sample rate.
    static int TickLength(double sampleRate, double bpm);
    // Song position in sixteenth notes: the smallest integer not below 4 x ppq, kept in 0..16383.
    static int SongPosition(double ppq);

    bool m_SendTicks = true;
    bool m_WasPlaying = false;
    double m_LastPpq = -999.0;
    double m_JumpTolerance = 0.001;
    double m_NextBeat = 0.0;
    juce::uint8 m_Pending = 0;   // bit 1: continue due at m_NextBeat; bit 0: loop-end stop sent

    std::unique_ptr<juce::MidiMessage> m_TickMsg;
    std::unique_ptr<juce::MidiMessage> m_ContinueMsg;
    std::unique_ptr<juce::MidiMessage> m_StopMsg;
    std::unique_ptr<juce::MidiMessage> m_SongPosMsg;

    static constexpr juce::uint8 kContinueDue = 2;
    static constexpr juce::uint8 kLoopStopSent = 1;

private:
    void AddSongPosition(int position, juce::MidiBuffer& out);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(QM_MidiClock)
};
