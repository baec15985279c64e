/*
 * Attaches itself to the device as a tap while started, and feeds each delivery to the assembler,
 * which reports messages to the callback.
 */
#include "device/simulated/VirtualMidiInPort.h"

VirtualMidiInPort::VirtualMidiInPort(VirtualMidiDevice::Ptr device, juce::MidiInputCallback* callback)
    : m_Device(std::move(device)), m_Callback(callback)
{
}

VirtualMidiInPort::~VirtualMidiInPort()
{
    stop();
}

void VirtualMidiInPort::start()
{
    m_Device->attachInput(this);
}

void VirtualMidiInPort::stop()
{
    m_Device->detachInput(this);
}

void VirtualMidiInPort::deliver(const juce::uint8* data, int size)
{
    // Timestamps are the millisecond counter in seconds.
    if (m_Callback != nullptr)
        m_Assembler.push(data, size, juce::Time::getMillisecondCounter() * 0.001, *m_Callback);
}
