#include "plugin/HostViewSync.h"

HostViewSync::HostViewSync(std::function<void()> tick) : m_Tick(std::move(tick)) {}

HostViewSync::~HostViewSync() { Stop(); }

void HostViewSync::Start(int periodMs) { startTimer(periodMs); }

void HostViewSync::Stop()
{
    stopTimer();
    cancelPendingUpdate();
}

void HostViewSync::hiResTimerCallback() { triggerAsyncUpdate(); }

void HostViewSync::handleAsyncUpdate()
{
    if (m_Tick)
        m_Tick();
    m_Beats.fetch_add(1);
}
