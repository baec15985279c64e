#pragma once

#include "device/ports/MidiInPort.h"
#include "device/simulated/MidiStreamAssembler.h"
#include "device/simulated/VirtualMidiDevice.h"

#include <juce_audio_devices/juce_audio_devices.h>

// The input port of a virtual device: what the device sends reaches the callback, assembled into
// messages as a system input reports them, on the device's MIDI input thread.
class VirtualMidiInPort : public MidiInPort, private VirtualMidiDevice::Tap
{
public:
    VirtualMidiInPort(VirtualMidiDevice::Ptr device, juce::MidiInputCallback* callback);
    ~VirtualMidiInPort() override;

    void start() override;
    void stop() override;

private:
    // Called by the device, one delivery at a time.
    void deliver(const juce::uint8* data, int size) override;

    VirtualMidiDevice::Ptr m_Device;
    juce::MidiInputCallback* const m_Callback;
    MidiStreamAssembler m_Assembler;

    JUCE_DECLARE_NON_COPYABLE(VirtualMidiInPort)
};
