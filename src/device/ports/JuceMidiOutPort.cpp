/*
 * Every call is forwarded unchanged to the owned juce::MidiOutput; nothing is checked or stored
 * here.
 */
#include "device/ports/JuceMidiOutPort.h"

JuceMidiOutPort::JuceMidiOutPort(std::unique_ptr<juce::MidiOutput> output) : m_Output(std::move(output)) {}

JuceMidiOutPort::~JuceMidiOutPort() = default;

// The block goes onto JUCE's queue, and JUCE's background thread sends it at times counted from
// startMs on the high-resolution millisecond counter.
void JuceMidiOutPort::sendBlockOfMessages(const juce::MidiBuffer& buffer, double startMs, double samplesPerSecond)
{
    m_Output->sendBlockOfMessages(buffer, startMs, samplesPerSecond);
}

void JuceMidiOutPort::sendMessageNow(const juce::MidiMessage& message)
{
    // Goes out at once and skips the timed queue.
    m_Output->sendMessageNow(message);
}

void JuceMidiOutPort::clearAllPendingMessages()
{
    m_Output->clearAllPendingMessages();
}

void JuceMidiOutPort::startBackgroundThread()
{
    m_Output->startBackgroundThread();
}

void JuceMidiOutPort::stopBackgroundThread()
{
    m_Output->stopBackgroundThread();
}

bool JuceMidiOutPort::isBackgroundThreadRunning() const
{
    return m_Output->isBackgroundThreadRunning();
}
