#pragma once

#include "device/ports/MidiOutPort.h"
#include "device/simulated/VirtualMidiDevice.h"

#include <map>

// The output port of a virtual device, with a timed queue and background thread that behave as
// JUCE's MIDI output does, except that a late message is still sent.
class VirtualMidiOutPort : public MidiOutPort, private juce::Thread
{
public:
    explicit VirtualMidiOutPort(VirtualMidiDevice::Ptr device);
    ~VirtualMidiOutPort() override;

    void sendBlockOfMessages(const juce::MidiBuffer& buffer, double startMs, double samplesPerSecond) override;
    void sendMessageNow(const juce::MidiMessage& message) override;
    void clearAllPendingMessages() override;
    void startBackgroundThread() override;
    void stopBackgroundThread() override;
    bool isBackgroundThreadRunning() const override;

private:
    void run() override;

    VirtualMidiDevice::Ptr m_Device;
    juce::CriticalSection m_Lock;
    std::multimap<double, juce::MidiMessage> m_Pending; // by due time; equal times keep their order

    JUCE_DECLARE_NON_COPYABLE(VirtualMidiOutPort)
};
