#include "device/simulated/VirtualMidiOutPort.h"

#include <cmath>

VirtualMidiOutPort::VirtualMidiOutPort(VirtualMidiDevice::Ptr device)
    : juce::Thread("virtual midi out"), m_Device(std::move(device))
{
}

VirtualMidiOutPort::~VirtualMidiOutPort()
{
    stopThread(5000);
}

void VirtualMidiOutPort::sendBlockOfMessages(const juce::MidiBuffer& buffer, double startMs, double samplesPerSecond)
{
    const double msPerSample = 1000.0 / samplesPerSecond;
    {
        const juce::ScopedLock sl(m_Lock);
        for (const auto metadata : buffer)
            m_Pending.emplace(startMs + msPerSample * metadata.samplePosition, metadata.getMessage());
    }
    notify();
}

void VirtualMidiOutPort::sendMessageNow(const juce::MidiMessage& message)
{
    m_Device->sendFromHost(message.getRawData(), message.getRawDataSize());
}

void VirtualMidiOutPort::clearAllPendingMessages()
{
    const juce::ScopedLock sl(m_Lock);
    m_Pending.clear();
}

void VirtualMidiOutPort::startBackgroundThread()
{
    startThread(juce::Thread::Priority::high);
}

void VirtualMidiOutPort::stopBackgroundThread()
{
    stopThread(5000);
}

bool VirtualMidiOutPort::isBackgroundThreadRunning() const
{
    return isThreadRunning();
}

void VirtualMidiOutPort::run()
{
    while (! threadShouldExit())
    {
        juce::MidiMessage message;
        bool due = false;
        double waitMs = 500.0;
        {
            const juce::ScopedLock sl(m_Lock);
            if (! m_Pending.empty())
            {
                const auto first = m_Pending.begin();
                const double now = juce::Time::getMillisecondCounterHiRes();
                if (first->first <= now)
                {
                    message = first->second;
                    m_Pending.erase(first);
                    due = true;
                }
                else
                {
                    waitMs = first->first - now;
                }
            }
        }

        if (due)
            sendMessageNow(message);
        else
            wait((int) juce::jlimit(1.0, 500.0, std::ceil(waitMs)));
    }

    clearAllPendingMessages();
}
