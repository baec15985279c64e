#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class MidiCntrState;

// The latency panel of the MIDI settings window (instrument edition): edits a copy of the delay
// settings and sends a change message after each accepted edit.
class MIDI_Sync : public juce::Component, public juce::ChangeBroadcaster
{
public:
    explicit MIDI_Sync(MidiCntrState& state);
    ~MIDI_Sync() override;

    int m_RangeModes = 0;        // 1: buffer-range mode
    int m_Mode = 0;              // delay mode
    int m_Index = 0;             // the entry of m_Delays the slider edits
    juce::Array<int> m_Delays;   // six delays by sample-rate index, then the delay of mode 400

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MIDI_Sync)
};
