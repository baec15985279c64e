#pragma once

#include "device/ports/MidiOutPort.h"
#include "device/simulated/VirtualMidiDevice.h"

#include <map>
#include <vector>

// The output port of a virtual device, with a timed queue and background thread that behave as
// JUCE's MIDI output does, except that a late message is still sent and the messages of one
// buffer due together reach the device in one piece, so another output's cannot come between
// them.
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
    bool othersOpenSinceAsked() override;

private:
    void run() override;

    VirtualMidiDevice::Ptr m_Device;
    juce::uint32 m_OpenedWhenAsked = 0;
    bool m_OthersOpenWhenAsked = false;
    juce::CriticalSection m_Lock;
    std::multimap<double, std::vector<juce::uint8>> m_Pending; // by due time; equal times keep their order

    JUCE_DECLARE_NON_COPYABLE(VirtualMidiOutPort)
};
