/*
 * Adapts juce::MidiOutput to MidiOutPort by taking sole ownership of an opened output. Every
 * member uses that output unchecked, so it must not be null. Timed blocks are left to JUCE's queue
 * and its thread, which the caller starts and stops.
 */
#pragma once

#include "device/ports/MidiOutPort.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <memory>

// A system MIDI output opened through JUCE, with JUCE's own timed queue and thread.
class JuceMidiOutPort : public MidiOutPort
{
public:
    explicit JuceMidiOutPort(std::unique_ptr<juce::MidiOutput> output);
    ~JuceMidiOutPort() override;

    void sendBlockOfMessages(const juce::MidiBuffer& buffer, double startMs, double samplesPerSecond) override;
    void sendMessageNow(const juce::MidiMessage& message) override;
    void clearAllPendingMessages() override;
    void startBackgroundThread() override;
    void stopBackgroundThread() override;
    bool isBackgroundThreadRunning() const override;

private:
    std::unique_ptr<juce::MidiOutput> m_Output;

    JUCE_DECLARE_NON_COPYABLE(JuceMidiOutPort)
};
