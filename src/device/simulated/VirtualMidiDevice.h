#pragma once

#include "device/simulated/VirtualMidiCable.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

// An in-process MIDI device: one input and one output port of the same name, with a device side
// that takes what the plug-in sends and sends it what the device plays. Each direction is a cable
// with a thread of its own; the device-to-plug-in cable's thread is the MIDI input thread of every
// input opened on the device.
class VirtualMidiDevice : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<VirtualMidiDevice>;
    using Receiver = std::function<void(const juce::uint8* data, int size)>;

    // Takes what the device sends to the plug-in side: an input port, or a relay to a port
    // elsewhere.
    struct Tap
    {
        virtual ~Tap() = default;
        virtual void deliver(const juce::uint8* data, int size) = 0;
    };

    VirtualMidiDevice(const juce::String& name, const juce::String& identifier);
    ~VirtualMidiDevice() override;

    juce::String getName() const;
    void setName(const juce::String& name);
    const juce::String& getIdentifier() const noexcept { return m_Identifier; }

    // Speed of both directions; 0 carries bytes without delay, 3125 is a DIN MIDI cable.
    void setBytesPerSecond(double bytesPerSecond);

    // The device side: what the plug-in sends reaches receiver, on the plug-in-to-device cable's
    // thread. Replacing or clearing it waits until a delivery in progress has finished.
    void setReceiver(Receiver receiver);

    // Device to plug-in: bytes for every started input of this device.
    void sendToHost(const void* data, int size, double notBeforeMs = 0.0, std::function<void()> onDelivered = {});
    // Plug-in to device: used by the outputs opened on this device.
    void sendFromHost(const void* data, int size);

    // The outputs open on the device, and (into opened) how many were ever opened on it. A relay
    // counts its outputs at the device it relays to, and reports that device's counts.
    void addOutputs(int delta);
    int openOutputs(juce::uint32* opened = nullptr) const;
    void relayOutputsTo(std::function<void(int delta)> add, std::function<int(juce::uint32* opened)> count);

    // Waits until both directions are idle; false on timeout.
    bool waitUntilIdle(int timeoutMs) const;

    // A tap receives from attach until detach, which waits for a delivery in progress.
    void attachInput(Tap* tap);
    void detachInput(Tap* tap);

private:
    void deliverToHost(const juce::uint8* data, int size);
    void deliverToDevice(const juce::uint8* data, int size);

    mutable juce::CriticalSection m_NameLock;
    juce::String m_Name;
    const juce::String m_Identifier;

    juce::CriticalSection m_InputsLock;
    juce::Array<Tap*> m_Inputs;
    juce::CriticalSection m_ReceiverLock;
    Receiver m_Receiver;
    mutable juce::CriticalSection m_OutputsLock;
    int m_Outputs = 0;
    juce::uint32 m_Opened = 0;
    std::function<void(int)> m_AddUpstream;
    std::function<int(juce::uint32*)> m_CountUpstream;

    // Last, so that their threads stop before anything they deliver to goes.
    std::unique_ptr<VirtualMidiCable> m_ToHost;
    std::unique_ptr<VirtualMidiCable> m_ToDevice;

    JUCE_DECLARE_NON_COPYABLE(VirtualMidiDevice)
};
