#pragma once

// File-system faults for the tests of the plug-in's file writes: a read-only folder and a full disk.

#include <juce_core/juce_core.h>

#include <csignal>
#include <optional>
#include <sys/fsuid.h>
#include <sys/resource.h>
#include <unistd.h>

// Makes folder read-only for this thread's file operations. Root passes permission checks, so
// it also takes an unprivileged file-system identity (which drops that power) for the scope.
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(const juce::File& f) : folder(f)
    {
        folder.setReadOnly(true, false);
        if (geteuid() == 0)
            setfsuid(65534);
    }
    ~ReadOnlyFolder()
    {
        if (geteuid() == 0)
            setfsuid(0);
        folder.setReadOnly(false, false);
    }

private:
    juce::File folder;
};

// A disk that is full after limitBytes: the process may not grow any file beyond that size.
class FullDisk
{
public:
    explicit FullDisk(rlim_t limitBytes)
    {
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous);
        rlimit limited = previous;
        limited.rlim_cur = limitBytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FullDisk()
    {
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);
    }

private:
    rlimit previous {};
    void (*previousHandler)(int) = nullptr;
};

// Either fault for a scope, as a test table chooses: a read-only folder, or a disk full after
// limitBytes.
class WriteFault
{
public:
    WriteFault(bool readOnly, const juce::File& folder, rlim_t limitBytes)
    {
        if (readOnly)
            locked.emplace(folder);
        else
            full.emplace(limitBytes);
    }

private:
    std::optional<ReadOnlyFolder> locked;
    std::optional<FullDisk> full;
};
