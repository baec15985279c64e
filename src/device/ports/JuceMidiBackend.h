/*
 * Declares a backend that keeps no state of its own and defers every call to JUCE; it is
 * default-constructed and cannot be copied.
 */
#pragma once

#include "device/ports/MidiPortBackend.h"

// The system's MIDI devices through juce::MidiInput and juce::MidiOutput.
class JuceMidiBackend : public MidiPortBackend
{
public:
    JuceMidiBackend() = default;

    juce::Array<juce::MidiDeviceInfo> getDevices(bool isInput) override;
    std::unique_ptr<MidiInPort> openInput(const juce::String& identifier, juce::MidiInputCallback* callback) override;
    std::unique_ptr<MidiOutPort> openOutput(const juce::String& identifier) override;

private:
    JUCE_DECLARE_NON_COPYABLE(JuceMidiBackend)
};
