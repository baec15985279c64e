#include "plugin/HostViewSync.h"

HostViewSync::HostViewSync(std::function<void()> tick) : m_Tick(std::move(tick)) {}

HostViewSync::~HostViewSync() { stopTimer(); }

void HostViewSync::Start(int periodMs) { startTimer(periodMs); }

void HostViewSync::Stop() { stopTimer(); }

void HostViewSync::timerCallback()
{
    if (m_Tick)
        m_Tick();
}
