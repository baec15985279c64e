#pragma once

#include "device/ports/MidiInPort.h"
#include "device/ports/MidiOutPort.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <memory>

// Where MIDI ports come from: the system's devices or in-process virtual ones.
class MidiPortBackend
{
public:
    virtual ~MidiPortBackend() = default;

    // The devices of one direction as they are listed now.
    virtual juce::Array<juce::MidiDeviceInfo> getDevices(bool isInput) = 0;
    // Empty when no device of that direction has the identifier or it cannot be opened.
    virtual std::unique_ptr<MidiInPort> openInput(const juce::String& identifier, juce::MidiInputCallback* callback) = 0;
    virtual std::unique_ptr<MidiOutPort> openOutput(const juce::String& identifier) = 0;

    // The backend set by setCurrent, or nullptr: new port controllers then use the product's
    // (SystemMidiBackend, chosen by MIDI_PORTS_Control above the real and the simulated ports).
    static MidiPortBackend* getOverride();
    // Makes backend (nullptr: the product's) current and returns the previous override. Tests
    // call it before building a device state; the backend must outlive every controller using it.
    static MidiPortBackend* setCurrent(MidiPortBackend* backend);
};
