/*
 * Adapts juce::MidiInput to MidiInPort by taking sole ownership of an opened input, which must not
 * be null because start and stop use it unchecked.
 */
#pragma once

#include "device/ports/MidiInPort.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <memory>

// A system MIDI input opened through JUCE.
class JuceMidiInPort : public MidiInPort
{
public:
    explicit JuceMidiInPort(std::unique_ptr<juce::MidiInput> input);
    ~JuceMidiInPort() override;

    void start() override;
    void stop() override;

private:
    std::unique_ptr<juce::MidiInput> m_Input;

    JUCE_DECLARE_NON_COPYABLE(JuceMidiInPort)
};
