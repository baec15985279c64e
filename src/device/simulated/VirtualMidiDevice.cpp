/*
 * Joins the plug-in side and the device side through two cables, each built with a callback into
 * this object. m_ToHost hands bytes to every attached tap under m_InputsLock, and m_ToDevice hands
 * them to the receiver under m_ReceiverLock. Output counts are kept locally and, while a relay is
 * set, are also forwarded to the relay's functions.
 */
#include "device/simulated/VirtualMidiDevice.h"


VirtualMidiDevice::VirtualMidiDevice(const juce::String& name, const juce::String& identifier)
    : m_Name(name), m_Identifier(identifier)
{
    // Both callbacks capture this, so the cables must be gone before the members they reach.
    m_ToHost = std::make_unique<VirtualMidiCable>("MIDI in: " + name,
        [this](const juce::uint8* data, int size) { deliverToHost(data, size); });
    m_ToDevice = std::make_unique<VirtualMidiCable>("MIDI device: " + name,
        [this](const juce::uint8* data, int size) { deliverToDevice(data, size); });
}

VirtualMidiDevice::~VirtualMidiDevice()
{
    m_ToHost.reset();
    m_ToDevice.reset();
}

juce::String VirtualMidiDevice::getName() const
{
    const juce::ScopedLock sl(m_NameLock);
    return m_Name;
}

void VirtualMidiDevice::setName(const juce::String& name)
{
    const juce::ScopedLock sl(m_NameLock);
    m_Name = name;
}

void VirtualMidiDevice::setBytesPerSecond(double bytesPerSecond)
{
    m_ToHost->setBytesPerSecond(bytesPerSecond);
    m_ToDevice->setBytesPerSecond(bytesPerSecond);
}

void VirtualMidiDevice::setReceiver(Receiver receiver)
{
    const juce::ScopedLock sl(m_ReceiverLock);
    m_Receiver = std::move(receiver);
}

void VirtualMidiDevice::sendToHost(const void* data, int size, double notBeforeMs, std::function<void()> onDelivered)
{
    m_ToHost->send(data, size, notBeforeMs, std::move(onDelivered));
}

void VirtualMidiDevice::sendFromHost(const void* data, int size)
{
    m_ToDevice->send(data, size);
}

void VirtualMidiDevice::addOutputs(int delta)
{
    const juce::ScopedLock sl(m_OutputsLock);
    m_Outputs += delta;
    // Closing lowers m_Outputs but never m_Opened, so a change in m_Opened shows that an output
    // was opened even if it has closed since.
    if (delta > 0)
        m_Opened += (juce::uint32) delta;
    if (m_AddUpstream)
        m_AddUpstream(delta);
}

int VirtualMidiDevice::openOutputs(juce::uint32* opened) const
{
    const juce::ScopedLock sl(m_OutputsLock);
    // While a relay is set, the local counts are not reported; the relay answers instead, called
    // with m_OutputsLock held.
    if (m_CountUpstream)
        return m_CountUpstream(opened);
    if (opened != nullptr)
        *opened = m_Opened;
    return m_Outputs;
}

void VirtualMidiDevice::relayOutputsTo(std::function<void(int)> add, std::function<int(juce::uint32*)> count)
{
    const juce::ScopedLock sl(m_OutputsLock);
    // What is open now moves with the relay.
    if (m_AddUpstream)
        m_AddUpstream(-m_Outputs);
    // Example: with 2 outputs open, relaying to A adds 2 at A; relaying on to B then takes 2 from
    // A and adds 2 at B.
    m_AddUpstream = std::move(add);
    m_CountUpstream = std::move(count);
    if (m_AddUpstream)
        m_AddUpstream(m_Outputs);
}

bool VirtualMidiDevice::waitUntilIdle(int timeoutMs) const
{
    const double end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    // Traffic may bounce between the two directions: idle means both idle at one look.
    for (;;)
    {
        const int left = juce::jmax(0, (int) (end - juce::Time::getMillisecondCounterHiRes()));
        // Both waits get the same remaining time. Past the deadline that time is 0, so a busy
        // cable ends the call with false.
        if (! m_ToDevice->waitUntilIdle(left) || ! m_ToHost->waitUntilIdle(left))
            return false;
        // Delivering to the host can make the plug-in send again, so the device direction is
        // checked once more; if it is busy, both waits repeat.
        if (m_ToDevice->waitUntilIdle(0))
            return true;
    }
}

void VirtualMidiDevice::attachInput(Tap* tap)
{
    const juce::ScopedLock sl(m_InputsLock);
    m_Inputs.addIfNotAlreadyThere(tap);
}

void VirtualMidiDevice::detachInput(Tap* tap)
{
    const juce::ScopedLock sl(m_InputsLock);
    m_Inputs.removeFirstMatchingValue(tap);
}

void VirtualMidiDevice::deliverToHost(const juce::uint8* data, int size)
{
    const juce::ScopedLock sl(m_InputsLock);
    // Holding the lock across these calls is what makes detachInput wait for a delivery in
    // progress.
    for (auto* tap : m_Inputs)
        tap->deliver(data, size);
}

void VirtualMidiDevice::deliverToDevice(const juce::uint8* data, int size)
{
    const juce::ScopedLock sl(m_ReceiverLock);
    if (m_Receiver)
        m_Receiver(data, size);
}
