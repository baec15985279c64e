#include "plugin/HostViewSync.h"

#include "plugin/HostCallLock.h"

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
    HostCallLock::MarkMessageThread();
    if (m_Tick)
        m_Tick();
    m_Beats.fetch_add(1);
}
