/*
 * Counts itself as one of the device's outputs for as long as it exists, and sends either at once
 * or through a queue. sendBlockOfMessages turns each buffer into packets keyed by due time, and
 * run hands each packet over whole once its time comes.
 */
#include "device/simulated/VirtualMidiOutPort.h"

#include <cmath>

VirtualMidiOutPort::VirtualMidiOutPort(VirtualMidiDevice::Ptr device)
    : juce::Thread("virtual midi out"), m_Device(std::move(device))
{
    m_Device->addOutputs(1);
    m_Device->openOutputs(&m_OpenedWhenAsked);
}

VirtualMidiOutPort::~VirtualMidiOutPort()
{
    // The thread ends before this output stops being counted, so nothing is sent by an output that
    // is no longer counted.
    stopThread(-1);
    m_Device->addOutputs(-1);
}

void VirtualMidiOutPort::sendBlockOfMessages(const juce::MidiBuffer& buffer, double startMs, double samplesPerSecond)
{
    // startMs must be on the clock that run reads. Example: at 48000 Hz, an event at sample 480 is
    // due 10 ms after startMs.
    const double msPerSample = 1000.0 / samplesPerSecond;
    {
        const juce::ScopedLock sl(m_Lock);
        std::vector<juce::uint8> packet;
        int position = 0;
        const auto queue = [&] {
            if (! packet.empty())
                m_Pending.emplace(startMs + msPerSample * position, std::move(packet));
            packet.clear();
        };
        for (const auto metadata : buffer)
        {
            // Events at one sample position join one packet. A new position queues the packet
            // before it; an empty packet queues nothing.
            if (metadata.samplePosition != position)
                queue();
            position = metadata.samplePosition;
            packet.insert(packet.end(), metadata.data, metadata.data + metadata.numBytes);
        }
        queue();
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
    // Woken and told to end, the thread ends after the packet it may be handing over: it is waited
    // for however long a loaded machine takes, never killed halfway.
    stopThread(-1);
}

bool VirtualMidiOutPort::isBackgroundThreadRunning() const
{
    return isThreadRunning();
}

bool VirtualMidiOutPort::othersOpenSinceAsked()
{
    // Another one open when last asked may have sent before it closed.
    const juce::uint32 before = m_OpenedWhenAsked;
    const bool wereOpen = m_OthersOpenWhenAsked;
    // Example: asked with opened at 3, another output then opens and closes, so opened is now 4
    // and true is returned. Asked again with nothing changed, false is returned.
    m_OthersOpenWhenAsked = m_Device->openOutputs(&m_OpenedWhenAsked) > 1;
    return wereOpen || m_OthersOpenWhenAsked || m_OpenedWhenAsked != before;
}

void VirtualMidiOutPort::run()
{
    while (! threadShouldExit())
    {
        std::vector<juce::uint8> packet;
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
                    packet = std::move(first->second);
                    m_Pending.erase(first);
                    due = true;
                }
                else
                {
                    waitMs = first->first - now;
                }
            }
        }

        // Sent outside m_Lock, so a caller queueing a block is not held up by the device.
        if (due)
            m_Device->sendFromHost(packet.data(), (int) packet.size());
        else
            wait((int) juce::jlimit(1.0, 500.0, std::ceil(waitMs)));
    }

    // Packets left at stop are dropped, so a restart sends nothing stale.
    clearAllPendingMessages();
}
