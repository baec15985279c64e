#include "device/SharedFileLock.h"

#include "device/FileManFunctions.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <system_error>
#include <unistd.h>

namespace
{
// The holder's work mark: the first bytes of the lock file, a count it advances while at work.
// Only a change tells anything; a lock file without one reads as none.
juce::uint64 workMarkOf(int descriptor)
{
    juce::uint64 mark = 0;
    return ::pread(descriptor, &mark, sizeof(mark), 0) == (ssize_t) sizeof(mark) ? mark : 0;
}
} // namespace

juce::File SharedFileLock::lockFileOf(const juce::File& file)
{
    // Beside the file really replaced, so every path that reaches it through links shares one lock.
    const auto replaced = FileManFunctions::ReplacedFile(file);
    return replaced == juce::File() ? replaced : replaced.getSiblingFile(replaced.getFileName() + ".lock");
}

SharedFileLock::SharedFileLock(const juce::File& file, int waitMs, int longestWaitMs)
{
    const auto lockFile = lockFileOf(file);
    if (lockFile == juce::File())
        return;
    // The write creates the folder too; the lock needs it first. The lock file stays for good:
    // another process may hold it open at any moment.
    lockFile.getParentDirectory().createDirectory();
    // Not handed to programs the host starts: they would hold the lock on after this one ends.
    // Written to only for the work mark: a lock file this user may not write still locks.
    const auto path = lockFile.getFullPathName().toStdString();
    m_Descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    m_Writable = m_Descriptor >= 0;
    if (! m_Writable && (errno == EACCES || errno == EROFS))
        m_Descriptor = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
    if (m_Descriptor < 0)
        return;

    const auto start = juce::Time::getMillisecondCounterHiRes();
    auto lastWork = start;
    auto seen = workMarkOf(m_Descriptor);
    for (;;)
    {
        if (::flock(m_Descriptor, LOCK_EX | LOCK_NB) == 0)
        {
            m_Held = true;
            return;
        }
        // Any failure but another holder (a file system without locks) leaves nothing to wait for.
        if (errno != EWOULDBLOCK && errno != EINTR)
            return;
        const auto now = juce::Time::getMillisecondCounterHiRes();
        if (const auto mark = workMarkOf(m_Descriptor); mark != seen)
        {
            seen = mark;
            lastWork = now;
        }
        if (now - lastWork >= waitMs || now - start >= juce::jmax(waitMs, longestWaitMs))
            return;
        juce::Thread::sleep(1);
    }
}

SharedFileLock::~SharedFileLock()
{
    // Closing the only descriptor of this opening releases its lock.
    if (m_Descriptor >= 0)
        ::close(m_Descriptor);
}

SharedFileLock::AtWork::AtWork(const SharedFileLock& lock)
{
    if (! lock.m_Held || ! lock.m_Writable)
        return;
    m_Descriptor = lock.m_Descriptor;
    // A new holder is news to its waiters as much as its work is.
    mark();
    try
    {
        m_Marker = std::thread([this] {
            std::unique_lock<std::mutex> stopping(m_Mutex);
            while (! m_Stop.wait_for(stopping, std::chrono::milliseconds(kWorkMarkMs), [this] { return m_Stopping; }))
                mark();
        });
    }
    catch (const std::system_error&)
    {
        // No thread to be had: waiters then take this holder as hung after their wait, as before.
    }
}

SharedFileLock::AtWork::~AtWork()
{
    {
        const std::lock_guard<std::mutex> stopping(m_Mutex);
        m_Stopping = true;
    }
    m_Stop.notify_all();
    if (m_Marker.joinable())
        m_Marker.join();
}

void SharedFileLock::AtWork::mark()
{
    // Only the holder writes the mark, so reading and advancing it races with no one.
    const auto next = workMarkOf(m_Descriptor) + 1;
    [[maybe_unused]] const auto written = ::pwrite(m_Descriptor, &next, sizeof(next), 0);
}
