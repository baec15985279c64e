#pragma once

#include <juce_events/juce_events.h>

// A Linux host calls the plug-in from its own user-interface thread, while JUCE's message loop runs
// on a thread of the plug-in's own until the host shows the editor. A host call that reaches the
// device state from such a thread holds the message manager's lock for its length, as JUCE's own
// wrapper does when it makes the editor, so it never overlaps the message thread's work on the
// same state. Only the thread that made the plug-in, the host's user-interface thread, is made to
// wait: the plug-in's message thread never waits for it, and it becomes the message thread itself
// when the host shows the editor. Any other thread never waits: the host's audio threads (before
// and after their first block) and a worker thread the host's user-interface thread may itself
// be waiting for.
class HostCallLock
{
public:
    // One per processor, living as long as it: JUCE's message manager lock may still signal its
    // event on the message thread after the waiting thread has gone on, so the lock is not made
    // and destroyed per call. The section keeps two host threads from using it at once.
    struct Shared
    {
        juce::CriticalSection section;
        juce::MessageManager::Lock lock;
    };

    explicit HostCallLock(Shared& shared);
    ~HostCallLock();

    // The calling thread is the host's (the plug-in's constructor).
    static void MarkHostThread();
    // The calling thread runs JUCE's message loop (the plug-in's beat).
    static void MarkMessageThread();
    // The calling thread is the host's user-interface thread, the one thread on which the host
    // itself reads and writes the wrapper's edit controller.
    static bool OnHostThread();

    // True when the call runs on the message thread or holds the lock: the device state may be
    // read and written as on the message thread.
    bool Serialised() const { return m_Serialised; }

private:
    Shared* m_Held = nullptr;
    bool m_Serialised = false;

    JUCE_DECLARE_NON_COPYABLE(HostCallLock)
};
