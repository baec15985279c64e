#include "plugin/HostCallLock.h"

namespace
{
// Host calls this thread is within that hold the message manager's lock, of any instance: that
// lock is one for the process, so a call within one holds nothing more.
thread_local int heldCalls = 0;
} // namespace

HostCallLock::HostCallLock(Shared& shared)
{
    if (! shared.OnHostThread())
    {
        m_Serialised = shared.OnMessageThread();
        return;
    }
    // On the host's thread while it is the message thread the lock is had at once, and exit()
    // lets go of nothing.
    if (heldCalls > 0 || juce::MessageManager::getInstanceWithoutCreating() == nullptr)
    {
        m_Serialised = true;
        return;
    }
    // No code of the plug-in on the message thread waits for the host's thread, so this cannot
    // deadlock on the plug-in's side; JUCE's wrapper takes the same lock on this thread to make
    // the editor.
    shared.section.enter();
    shared.lock.enter();
    ++heldCalls;
    m_Held = &shared;
    m_Serialised = true;
}

HostCallLock::~HostCallLock()
{
    if (m_Held == nullptr)
        return;
    --heldCalls;
    m_Held->lock.exit();
    m_Held->section.exit();
}
