#include "device/simulated/VirtualMidiCable.h"

#include <algorithm>

VirtualMidiCable::VirtualMidiCable(const juce::String& threadName, Sink sink)
    : juce::Thread(threadName), m_Sink(std::move(sink))
{
    startThread(juce::Thread::Priority::high);
}

VirtualMidiCable::~VirtualMidiCable()
{
    // Told to end, the thread ends at its next look (a wait is woken): it is waited for however
    // long a loaded machine takes, never killed with its lock or a delivery half done.
    stopThread(-1);
}

void VirtualMidiCable::setBytesPerSecond(double bytesPerSecond)
{
    m_BytesPerSecond = std::max(0.0, bytesPerSecond);
}

void VirtualMidiCable::send(const void* data, int size, double notBeforeMs, std::function<void()> onDelivered)
{
    if (data == nullptr || size <= 0)
        return;

    Packet packet;
    const auto* bytes = static_cast<const juce::uint8*>(data);
    packet.bytes.assign(bytes, bytes + size);
    packet.queuedAt = juce::Time::getMillisecondCounterHiRes();
    packet.notBefore = notBeforeMs;
    packet.onDelivered = std::move(onDelivered);
    {
        const juce::ScopedLock sl(m_Lock);
        m_Queue.push_back(std::move(packet));
    }
    notify();
}

bool VirtualMidiCable::waitUntilIdle(int timeoutMs) const
{
    const double end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    for (;;)
    {
        {
            const juce::ScopedLock sl(m_Lock);
            if (m_Queue.empty() && ! m_Busy)
                return true;
        }
        if (juce::Time::getMillisecondCounterHiRes() >= end)
            return false;
        juce::Thread::sleep(1);
    }
}

bool VirtualMidiCable::waitUntil(double deadlineMs)
{
    for (;;)
    {
        if (threadShouldExit())
            return false;
        const double remaining = deadlineMs - juce::Time::getMillisecondCounterHiRes();
        if (remaining <= 0.0)
            return true;
        // Sleep most of the way, then yield for the last stretch so the arrival is on time.
        if (remaining > 2.0)
            wait((int) (remaining - 1.5));
        else
            juce::Thread::yield();
    }
}

void VirtualMidiCable::run()
{
    while (! threadShouldExit())
    {
        Packet packet;
        double lineFreeAt = 0.0;
        {
            const juce::ScopedLock sl(m_Lock);
            if (m_Queue.empty())
            {
                m_Busy = false;
            }
            else
            {
                packet = std::move(m_Queue.front());
                m_Queue.pop_front();
                m_Busy = true;
                lineFreeAt = m_LineFreeAt;
            }
        }

        if (packet.bytes.empty())
        {
            wait(100);
            continue;
        }

        // The line takes the packet when it is free and the packet is due; the packet has
        // arrived once its last byte is through.
        const double bytesPerSecond = m_BytesPerSecond.load();
        const double start = std::max({ packet.queuedAt, packet.notBefore, lineFreeAt });
        const double arrival = start + (bytesPerSecond > 0.0 ? packet.bytes.size() * 1000.0 / bytesPerSecond : 0.0);
        if (! waitUntil(arrival))
            break;

        m_Sink(packet.bytes.data(), (int) packet.bytes.size());
        if (packet.onDelivered)
            packet.onDelivered();

        const juce::ScopedLock sl(m_Lock);
        m_LineFreeAt = arrival;
        m_Busy = ! m_Queue.empty();
    }

    const juce::ScopedLock sl(m_Lock);
    m_Queue.clear();
    m_Busy = false;
}
