#pragma once

#include <juce_events/juce_events.h>

#include <functional>

// The processor's message-thread heartbeat: takes the update codes the audio thread queued and
// brings the host's view of the parameters up to date. Its own timer, apart from the gesture
// timer, whose count each change restarts.
class HostViewSync : private juce::Timer
{
public:
    explicit HostViewSync(std::function<void()> tick);
    ~HostViewSync() override;

    void Start(int periodMs);
    void Stop();

private:
    void timerCallback() override;

    std::function<void()> m_Tick;

    JUCE_DECLARE_NON_COPYABLE(HostViewSync)
};
