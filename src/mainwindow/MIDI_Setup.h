#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class MidiCntrState;
class MIDI_Sync;

// The MIDI settings window: reports the user's port and clock choices to the main window by
// change codes (203 OK, 206 clock box, 300 MIDI In, 302 MIDI Out) with m_Value.
class MIDI_Setup : public juce::Component, public juce::ChangeBroadcaster
{
public:
    // Takes the port lists, the positions of the open ports and, in the instrument edition, the
    // latency panel's copy of the delay settings from the device state.
    explicit MIDI_Setup(MidiCntrState& state);
    ~MIDI_Setup() override;

    MidiCntrState& m_State;
    int m_Code = 0;
    int m_Value = 0;
    std::unique_ptr<MIDI_Sync> m_Latency;   // instrument edition only
    bool m_InOpen = false;
    bool m_OutOpen = false;
    juce::StringArray m_InList;             // "NONE", then the devices
    juce::StringArray m_OutList;
    int m_InPos = 0;
    int m_OutPos = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MIDI_Setup)
};
