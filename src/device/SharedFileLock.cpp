#include "device/SharedFileLock.h"

#include "device/FileManFunctions.h"

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <poll.h>
#include <sys/file.h>
#include <sys/inotify.h>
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

// Tells a waiter of each close of the lock file: a holder lets go of its lock by closing it, a
// dying one too. None to be had (no inotify, its limits reached) leaves the waiter to look often.
class Closes
{
public:
    explicit Closes(const std::string& path) : m_Notes(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK))
    {
        if (m_Notes >= 0 && ::inotify_add_watch(m_Notes, path.c_str(), IN_CLOSE) < 0)
        {
            ::close(m_Notes);
            m_Notes = -1;
        }
    }

    ~Closes()
    {
        if (m_Notes >= 0)
            ::close(m_Notes);
    }

    bool told() const { return m_Notes >= 0; }

    // Sleeps until the file is closed or ms have passed; whether it was closed.
    bool await(int ms)
    {
        if (m_Notes < 0)
        {
            juce::Thread::sleep(ms);
            return false;
        }
        pollfd notes { m_Notes, POLLIN, 0 };
        if (::poll(&notes, 1, ms) <= 0)
            return false;
        alignas(inotify_event) char events[4096];
        while (::read(m_Notes, events, sizeof(events)) > 0)
        {
        }
        return true;
    }

private:
    int m_Notes;

    JUCE_DECLARE_NON_COPYABLE(Closes)
};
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
    // Asleep between looks, each pause twice the last: a short write-back ahead is followed at
    // once, a long one costs the waiter next to no processor time. A close wakes it: the lock
    // leaves the file just after the close is told, so the looks start again from the shortest.
    std::optional<Closes> closes;
    int pauseMs = 1;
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
        if (! closes)
        {
            // Told of closes from now on, it looks once more for one just before.
            closes.emplace(path);
            continue;
        }
        if (closes->await(pauseMs))
            pauseMs = 1;
        else
            pauseMs = juce::jmin(2 * pauseMs, closes->told() ? kQuietLookMs : kLookMs);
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
