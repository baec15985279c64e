#include "plugin/HostCallLock.h"

namespace
{
// Per thread, shared by the plug-in's instances: the thread that made one is the host's
// user-interface thread for all.
thread_local bool hostThread = false;
// Set on the plug-in's own message thread by its first beat. The thread is told by these marks
// alone: asking JUCE which thread is the message thread races with the host's thread taking that
// part over when it shows the editor.
thread_local bool messageThread = false;
// Host calls this thread is within that hold the lock: a call within one holds nothing more.
thread_local int heldCalls = 0;
} // namespace

void HostCallLock::MarkHostThread() { hostThread = true; }

void HostCallLock::MarkMessageThread() { messageThread = true; }

bool HostCallLock::OnHostThread() { return hostThread; }

HostCallLock::HostCallLock(Shared& shared)
{
    if (! hostThread)
    {
        m_Serialised = messageThread;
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
