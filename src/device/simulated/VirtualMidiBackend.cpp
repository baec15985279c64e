/*
 * Keeps the list of in-process devices under one lock. Opening a port looks a device up by
 * identifier and wraps the returned reference, so a port keeps working on its device even after
 * removeDevice drops it from the list.
 */
#include "device/simulated/VirtualMidiBackend.h"

#include "device/simulated/VirtualMidiInPort.h"
#include "device/simulated/VirtualMidiOutPort.h"

VirtualMidiBackend::~VirtualMidiBackend() = default;

VirtualMidiDevice::Ptr VirtualMidiBackend::addDevice(const juce::String& name, int position)
{
    const juce::ScopedLock sl(m_Lock);
    // Identifiers come from a per-backend counter, so they stay distinct even when names repeat.
    VirtualMidiDevice::Ptr device = new VirtualMidiDevice(name, "tervix-virtual-" + juce::String(m_NextId++));
    // Any position outside 0..size appends.
    if (position < 0 || position > m_Devices.size())
        position = m_Devices.size();
    m_Devices.insert(position, device);
    return device;
}

void VirtualMidiBackend::removeDevice(const VirtualMidiDevice::Ptr& device)
{
    // Locals are destroyed in reverse order, so sl unlocks before keep releases its reference.
    VirtualMidiDevice::Ptr keep = device; // the last reference may go outside the lock
    const juce::ScopedLock sl(m_Lock);
    m_Devices.removeObject(device.get());
}

VirtualMidiDevice::Ptr VirtualMidiBackend::findDevice(const juce::String& identifier) const
{
    const juce::ScopedLock sl(m_Lock);
    for (auto* device : m_Devices)
        if (identifier.isNotEmpty() && device->getIdentifier() == identifier)
            return device;
    return nullptr;
}

// Inputs and outputs list the same devices; the flag is ignored.
juce::Array<juce::MidiDeviceInfo> VirtualMidiBackend::getDevices(bool)
{
    juce::Array<juce::MidiDeviceInfo> devices;
    const juce::ScopedLock sl(m_Lock);
    for (auto* device : m_Devices)
        devices.add(juce::MidiDeviceInfo(device->getName(), device->getIdentifier()));
    return devices;
}

std::unique_ptr<MidiInPort> VirtualMidiBackend::openInput(const juce::String& identifier, juce::MidiInputCallback* callback)
{
    // An unknown identifier yields no port.
    if (auto device = findDevice(identifier))
        return std::make_unique<VirtualMidiInPort>(device, callback);
    return {};
}

std::unique_ptr<MidiOutPort> VirtualMidiBackend::openOutput(const juce::String& identifier)
{
    if (auto device = findDevice(identifier))
        return std::make_unique<VirtualMidiOutPort>(device);
    return {};
}
