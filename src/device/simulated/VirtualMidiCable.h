#pragma once

#include <juce_core/juce_core.h>

#include <deque>
#include <functional>
#include <vector>

// One direction of an in-process MIDI connection: bytes queued by any thread are handed, in
// order, to a sink on the cable's own thread. With a speed set, each packet arrives only when a
// serial line of that many bytes per second would have carried its last byte.
class VirtualMidiCable : private juce::Thread
{
public:
    using Sink = std::function<void(const juce::uint8* data, int size)>;

    VirtualMidiCable(const juce::String& threadName, Sink sink);
    ~VirtualMidiCable() override;

    // 0 (the default) carries bytes without delay; 3125 is a DIN MIDI cable.
    void setBytesPerSecond(double bytesPerSecond);
    double getBytesPerSecond() const noexcept { return m_BytesPerSecond.load(); }

    // Never blocks. The packet starts no earlier than notBeforeMs (high-resolution millisecond
    // counter); onDelivered runs on the cable's thread right after the sink took it.
    void send(const void* data, int size, double notBeforeMs = 0.0, std::function<void()> onDelivered = {});

    // Waits until nothing is queued or being handed over; false on timeout.
    bool waitUntilIdle(int timeoutMs) const;

private:
    struct Packet
    {
        std::vector<juce::uint8> bytes;
        double queuedAt = 0.0;
        double notBefore = 0.0;
        std::function<void()> onDelivered;
    };

    void run() override;
    bool waitUntil(double deadlineMs);

    const Sink m_Sink;
    std::atomic<double> m_BytesPerSecond { 0.0 };
    mutable juce::CriticalSection m_Lock;
    std::deque<Packet> m_Queue;
    bool m_Busy = false;
    double m_LineFreeAt = 0.0;

    JUCE_DECLARE_NON_COPYABLE(VirtualMidiCable)
};
