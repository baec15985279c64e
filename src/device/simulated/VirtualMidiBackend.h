#pragma once

#include "device/ports/MidiPortBackend.h"
#include "device/simulated/VirtualMidiDevice.h"

// In-process MIDI devices, each offered as an input and an output port of the same name. Devices
// can be added, removed and renamed while ports are open; an open port keeps its device alive.
class VirtualMidiBackend : public MidiPortBackend
{
public:
    VirtualMidiBackend() = default;
    ~VirtualMidiBackend() override;

    // Lists a new device at position (the end when out of range) and returns it.
    VirtualMidiDevice::Ptr addDevice(const juce::String& name, int position = -1);
    // The device leaves the lists; ports open on it keep working until they are closed.
    void removeDevice(const VirtualMidiDevice::Ptr& device);
    VirtualMidiDevice::Ptr findDevice(const juce::String& identifier) const;

    juce::Array<juce::MidiDeviceInfo> getDevices(bool isInput) override;
    std::unique_ptr<MidiInPort> openInput(const juce::String& identifier, juce::MidiInputCallback* callback) override;
    std::unique_ptr<MidiOutPort> openOutput(const juce::String& identifier) override;

private:
    mutable juce::CriticalSection m_Lock;
    juce::ReferenceCountedArray<VirtualMidiDevice> m_Devices;
    int m_NextId = 1;

    JUCE_DECLARE_NON_COPYABLE(VirtualMidiBackend)
};
