#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>

// The processor's message-thread heartbeat: takes the update codes the audio thread queued and
// brings the host's view of the parameters up to date. A thread of its own asks the message
// thread for each beat, so JUCE's timer thread, which also runs the gesture timer, is not kept
// busy by it. The next beat is asked for a whole period after a beat's work ends: a beat that
// takes longer than the period (a host re-reading every parameter on a slow machine) would
// otherwise leave the next always waiting, and a loop that runs every message waiting before it
// returns (JUCE's on Linux, in the host's own loop once the editor is shown) would never return.
class HostViewSync : private juce::HighResolutionTimer, private juce::AsyncUpdater
{
public:
    explicit HostViewSync(std::function<void()> tick);
    ~HostViewSync() override;

    void Start(int periodMs);
    // Message thread: no beat runs afterwards.
    void Stop();
    // Beats run so far: a caller on the message thread waits for the next one by it.
    juce::uint32 Beats() const { return m_Beats.load(); }

private:
    void hiResTimerCallback() override;
    void handleAsyncUpdate() override;

    std::function<void()> m_Tick;
    std::atomic<juce::uint32> m_Beats { 0 };
    // The period while started, 0 once stopped; a beat restarts the timer only while started.
    juce::CriticalSection m_PeriodLock;
    int m_PeriodMs = 0;

    JUCE_DECLARE_NON_COPYABLE(HostViewSync)
};
