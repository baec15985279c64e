#include "device/SharedFileLock.h"

#include "device/FileManFunctions.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

juce::File SharedFileLock::lockFileOf(const juce::File& file)
{
    // Beside the file really replaced, so every path that reaches it through links shares one lock.
    const auto replaced = FileManFunctions::ReplacedFile(file);
    return replaced == juce::File() ? replaced : replaced.getSiblingFile(replaced.getFileName() + ".lock");
}

SharedFileLock::SharedFileLock(const juce::File& file, int waitMs)
{
    const auto lockFile = lockFileOf(file);
    if (lockFile == juce::File())
        return;
    // The write creates the folder too; the lock needs it first. The lock file stays for good:
    // another process may hold it open at any moment.
    lockFile.getParentDirectory().createDirectory();
    // Not handed to programs the host starts: they would hold the lock on after this one ends.
    m_Descriptor = ::open(lockFile.getFullPathName().toRawUTF8(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
    if (m_Descriptor < 0)
        return;

    const auto deadline = juce::Time::getMillisecondCounterHiRes() + waitMs;
    for (;;)
    {
        if (::flock(m_Descriptor, LOCK_EX | LOCK_NB) == 0)
        {
            m_Held = true;
            return;
        }
        // Any failure but another holder (a file system without locks) leaves nothing to wait for.
        if ((errno != EWOULDBLOCK && errno != EINTR) || juce::Time::getMillisecondCounterHiRes() >= deadline)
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
