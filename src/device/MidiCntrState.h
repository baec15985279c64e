#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

// The device-state model of the instrument.
class MidiCntrState
{
public:
    MidiCntrState();
    ~MidiCntrState();

    // ---- parameter map -------------------------------------------------------------------------
    void SetAutoParam();
    void Load_NRPNs();

    juce::StringArray m_ParName;
    juce::Array<juce::int16> m_ParMin;
    juce::Array<juce::int16> m_ParMax;
    juce::Array<juce::int16> m_ParType;
    juce::Array<juce::int16> m_ParGroup;
    juce::Array<int> m_IdToHost;
    juce::Array<int> m_HostToId;
    juce::Array<juce::int16> m_IdToNrpn;
    juce::Array<juce::int16> m_NrpnToId;
    // ---- end of parameter map ------------------------------------------------------------------

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MidiCntrState)
};
