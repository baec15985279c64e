#pragma once

#include <juce_core/juce_core.h>

// Keeps every other holder of the same shared file's lock waiting while it lives: other processes,
// and other instances in this one (those of the other bundle too, which share no code with this
// one), since each lock opens the lock file afresh. The lock is "<name>.lock" beside the file a
// write really replaces; the kernel drops it when its holder dies. A holder that hangs is waited
// for at most waitMs: then the lock is not held and the caller goes ahead without it.
class SharedFileLock
{
public:
    // Long enough for another instance's write-back on a loaded machine, short enough that a close
    // behind a hung holder still ends.
    static constexpr int kWaitMs = 5000;

    explicit SharedFileLock(const juce::File& file, int waitMs = kWaitMs);
    ~SharedFileLock();

    bool isHeld() const { return m_Held; }

    // The lock file of file; none when file has no place to be written.
    static juce::File lockFileOf(const juce::File& file);

private:
    int m_Descriptor = -1;
    bool m_Held = false;

    JUCE_DECLARE_NON_COPYABLE(SharedFileLock)
};
