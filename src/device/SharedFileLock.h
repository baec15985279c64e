#pragma once

#include <juce_core/juce_core.h>

#include <condition_variable>
#include <mutex>
#include <thread>

// Keeps every other holder of the same shared file's lock waiting while it lives: other processes,
// and other instances in this one (those of the other bundle too, which share no code with this
// one), since each lock opens the lock file afresh. The lock is "<name>.lock" beside the file a
// write really replaces; the kernel drops it when its holder dies.
//
// A holder at work (an AtWork while it writes) advances a mark in the lock file, and a waiter
// waits for it as long as the mark moves: a write-back on a busy disk may take longer than any
// fixed wait. A holder whose mark stands still for waitMs is taken as hung (the lock is then not
// held and the caller goes ahead without it), and so is one still at work after longestWaitMs.
class SharedFileLock
{
public:
    // How long a holder may show no work: long enough for a loaded machine to let a working
    // holder's process run again, short enough that a close behind a hung holder still ends.
    static constexpr int kWaitMs = 5000;
    // A write-back still going on after this is taken as stuck (a disk that stopped answering).
    static constexpr int kLongestWaitMs = 120000;
    // How often a holder at work advances its mark: many times within kWaitMs.
    static constexpr int kWorkMarkMs = 100;
    // The longest a waiter sleeps between looks at the lock: told of the holder's close, a small
    // part of the wait; otherwise a small part of a write-back.
    static constexpr int kQuietLookMs = 500;
    static constexpr int kLookMs = 25;

    explicit SharedFileLock(const juce::File& file, int waitMs = kWaitMs, int longestWaitMs = kLongestWaitMs);
    ~SharedFileLock();

    bool isHeld() const { return m_Held; }

    // The lock file of file; none when file has no place to be written.
    static juce::File lockFileOf(const juce::File& file);

    // While it lives, the holder of lock shows waiters it is at work. Nothing when lock is not held.
    class AtWork
    {
    public:
        explicit AtWork(const SharedFileLock& lock);
        ~AtWork();

    private:
        void mark();

        int m_Descriptor = -1;
        std::mutex m_Mutex;
        std::condition_variable m_Stop;
        bool m_Stopping = false;
        std::thread m_Marker;

        JUCE_DECLARE_NON_COPYABLE(AtWork)
    };

private:
    int m_Descriptor = -1;
    bool m_Writable = false;
    bool m_Held = false;

    JUCE_DECLARE_NON_COPYABLE(SharedFileLock)
};
