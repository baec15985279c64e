#include "plugin/HostViewSync.h"

HostViewSync::HostViewSync(std::function<void()> tick) : m_Tick(std::move(tick)) {}

HostViewSync::~HostViewSync() { Stop(); }

void HostViewSync::Start(int periodMs)
{
    const juce::ScopedLock sl(m_PeriodLock);
    m_PeriodMs = periodMs;
    startTimer(periodMs);
}

void HostViewSync::Stop()
{
    {
        const juce::ScopedLock sl(m_PeriodLock);
        m_PeriodMs = 0;
    }
    stopTimer();
    cancelPendingUpdate();
}

void HostViewSync::hiResTimerCallback() { triggerAsyncUpdate(); }

void HostViewSync::handleAsyncUpdate()
{
    if (m_Tick)
        m_Tick();
    m_Beats.fetch_add(1);
    const juce::ScopedLock sl(m_PeriodLock);
    if (m_PeriodMs == 0)
        return;
    // A beat asked for while this one worked is dropped: the next comes a period from now.
    cancelPendingUpdate();
    startTimer(m_PeriodMs);
}
