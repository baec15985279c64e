#include "device/SharedFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
std::string pathOf(const juce::File& file) { return file.getFullPathName().toStdString(); }

long long modifiedNsOf(const struct stat& status)
{
    return (long long) status.st_mtim.tv_sec * 1000000000LL + status.st_mtim.tv_nsec;
}

// FNV-1a over the bytes of descriptor, from its start; false when they cannot all be read.
bool hashOf(int descriptor, juce::uint64& hash)
{
    hash = 14695981039346656037ULL;
    char buffer[65536];
    for (off_t at = 0;;)
    {
        const auto got = ::pread(descriptor, buffer, sizeof(buffer), at);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            return true;
        for (ssize_t i = 0; i < got; ++i)
            hash = (hash ^ (unsigned char) buffer[i]) * 1099511628211ULL;
        at += got;
    }
}
} // namespace

SharedFile::Version::Version(const juce::File& file)
{
    if (file == juce::File())
        return;
    const auto path = pathOf(file);
    // Neither waiting on a pipe with no writer nor following a link put in the file's place.
    m_Descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    struct stat status {};
    // A file this user may not read is still told by its name and times.
    if (m_Descriptor >= 0 ? ::fstat(m_Descriptor, &status) != 0 : ::lstat(path.c_str(), &status) != 0)
    {
        m_Named = errno == ENOENT;
        return;
    }
    m_Named = m_Exists = true;
    m_Device = status.st_dev;
    m_Number = status.st_ino;
    m_Mode = status.st_mode;
    m_Size = status.st_size;
    m_ModifiedNs = modifiedNsOf(status);
    m_Hashed = m_Descriptor >= 0 && S_ISREG(m_Mode) && hashOf(m_Descriptor, m_Hash);
}

SharedFile::Version::~Version()
{
    if (m_Descriptor >= 0)
        ::close(m_Descriptor);
}

bool SharedFile::Version::canBeReplaced() const { return m_Named && (! m_Exists || S_ISREG(m_Mode)); }

bool SharedFile::Version::isAt(const juce::File& file) const
{
    struct stat status {};
    if (::lstat(pathOf(file).c_str(), &status) != 0)
        return errno == ENOENT && m_Named && ! m_Exists;
    return m_Exists && status.st_dev == m_Device && status.st_ino == m_Number && status.st_size == m_Size
           && modifiedNsOf(status) == m_ModifiedNs;
}

bool SharedFile::Version::holdsWhatItHeld() const
{
    // Written in place within one tick of the file system's clock, a file keeps its times.
    juce::uint64 hash = 0;
    return ! m_Hashed || (hashOf(m_Descriptor, hash) && hash == m_Hash);
}

SharedFile::Replacement::Replacement(const juce::File& target) : m_Target(target)
{
    juce::Random random;
    random.setSeedRandomly();
    m_File = target.getSiblingFile("." + target.getFileName() + "." + juce::String((int) ::getpid()) + "-"
                                   + juce::String::toHexString(random.nextInt64()) + ".write");
}

SharedFile::Replacement::~Replacement()
{
    // Never a folder's removal, should one have been swapped in here.
    ::unlink(pathOf(m_File).c_str());
}

SharedFile::Replacement::Outcome SharedFile::Replacement::replace(const Version& seen)
{
    // Held open before it goes in place, so it can be told from a later one there.
    m_Written = std::make_unique<Version>(m_File);
    if (! m_Written->exists() || ! m_Written->canBeReplaced())
        return Outcome::Failed;
    if (! seen.isAt(m_Target))
        return Outcome::Changed;
    // Another writer that replaces the file between the look above and the swap is not lost: its
    // file comes out here and is told from the one seen.
    const auto from = pathOf(m_File);
    const auto to = pathOf(m_Target);
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), seen.exists() ? RENAME_EXCHANGE : RENAME_NOREPLACE) == 0)
        return ! seen.exists() || (seen.isAt(m_File) && seen.holdsWhatItHeld()) ? Outcome::Replaced : Outcome::Displaced;
    if (errno == EEXIST || errno == ENOENT)
        return Outcome::Changed;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return Outcome::Failed;
    // A file system that cannot swap files: a plain replace, right after the look.
    return ::rename(from.c_str(), to.c_str()) == 0 ? Outcome::Replaced : Outcome::Failed;
}
