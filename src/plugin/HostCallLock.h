#pragma once

#include <juce_events/juce_events.h>

#include "device/ThreadToken.h"

#include <atomic>

// A Linux host calls the plug-in from its own user-interface thread, while JUCE's message loop runs
// on a thread of the plug-in's own until the host shows the editor. A host call that reaches the
// device state from such a thread holds the message manager's lock for its length, as JUCE's own
// wrapper does when it makes the editor, so it never overlaps the message thread's work on the
// same state. Only the thread that made the plug-in, the host's user-interface thread, is made to
// wait: the plug-in's message thread never waits for it, and it becomes the message thread itself
// when the host shows the editor. Any other thread never waits: the host's audio threads (before
// and after their first block) and a worker thread the host's user-interface thread may itself
// be waiting for.
//
// The roles are an instance's, as they stand now: the thread that made this instance, and the
// thread that ran its latest beat. What a thread did for another instance, or once before, says
// nothing (a host may make instances on several threads, and hands JUCE's message loop back and
// forth as it shows and hides editors).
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

        // The calling thread made the plug-in: the host's (the processor's constructor).
        void MarkHostThread() { hostThread.store(ThreadToken::Current()); }
        // The calling thread runs JUCE's message loop now (each of the plug-in's beats).
        void MarkMessageThread() { messageThread.store(ThreadToken::Current()); }
        // The calling thread is the host's user-interface thread, the one thread on which the
        // host itself reads and writes the wrapper's edit controller.
        bool OnHostThread() const { return hostThread.load() == ThreadToken::Current(); }
        // Told by the marks alone: asking JUCE which thread is the message thread races with the
        // host's thread taking that part over when it shows the editor.
        bool OnMessageThread() const { return messageThread.load() == ThreadToken::Current(); }

    private:
        std::atomic<ThreadToken::Value> hostThread { ThreadToken::kNone };
        std::atomic<ThreadToken::Value> messageThread { ThreadToken::kNone };
    };

    explicit HostCallLock(Shared& shared);
    ~HostCallLock();

    // True when the call runs on the message thread or holds the lock: the device state may be
    // read and written as on the message thread.
    bool Serialised() const { return m_Serialised; }

private:
    Shared* m_Held = nullptr;
    bool m_Serialised = false;

    JUCE_DECLARE_NON_COPYABLE(HostCallLock)
};
