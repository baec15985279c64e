#pragma once

#include <juce_core/juce_core.h>

#include "device/FileManFunctions.h"
#include "device/SharedFileLock.h"

#include <memory>
#include <sys/types.h>
#include <utility>

// A file every instance reads at its start and writes back whole, while other instances, of
// either edition, may have written it meanwhile. The write-back keeps both sides: what this
// instance changed since it read the file goes over what the file holds now, and what the others
// changed stays. The read, the merge and the write are one step under the file's lock, so no other
// instance's write-back falls between this one's read and its write. Others wait for it as long
// as it is at work.
//
// A writer may still go ahead without the lock: one that took a stopped holder as hung, or any on
// a file system without locks. So the file is replaced only if it is still the one that was read;
// otherwise the write-back reads it again and merges into it. The look and the replace are one
// swap of the two files, after which the file that was displaced is checked: when it was another
// writer's after all, its content is merged in and written in turn.
class SharedFile
{
public:
    // mine: this instance's content; base: the file as this instance last read or wrote it.
    // read(file) gives a file's content, empty when it tells nothing (gone, unreadable, damaged):
    // mine is then written as it is. merge(mine, base, theirs) gives what is written, write(file,
    // content) writes it into a new file of that name and says whether it did; base then becomes
    // that content. False when nothing could be written, or the file kept being replaced under
    // this write-back.
    template <typename Content, typename Read, typename Merge, typename Write>
    static bool writeBack(const juce::File& file, const Content& mine, Content& base, Read read, Merge merge, Write write)
    {
        const SharedFileLock lock(file);
        // A write that ends in a flush to a busy disk may outlast the wait for a hung holder.
        const SharedFileLock::AtWork atWork(lock);
        // A link stays a link: its target is read, compared and replaced.
        const auto target = FileManFunctions::ReplacedFile(file);
        // The file as this write-back last saw it, what it held then, and what goes in its place.
        auto seen = std::make_unique<Version>(target);
        if (! seen->canBeReplaced())
            return false;
        Content held = read(target);
        if (held.isEmpty())
            held = base;
        Content wanted = merge(mine, base, held);
        for (int turn = 0; turn < kMostTurns; ++turn)
        {
            Replacement replacement(target);
            if (! write(replacement.file(), wanted))
                return false;
            switch (replacement.replace(*seen))
            {
                case Replacement::Outcome::Replaced:
                    base = std::move(wanted);
                    return true;
                case Replacement::Outcome::Failed:
                    return false;
                case Replacement::Outcome::Changed:
                {
                    // Another writer's file went in place since: what it changed is kept too.
                    seen = std::make_unique<Version>(target);
                    if (! seen->canBeReplaced())
                        return false;
                    Content theirs = read(target);
                    if (! theirs.isEmpty())
                    {
                        wanted = merge(wanted, held, theirs);
                        held = std::move(theirs);
                    }
                    break;
                }
                case Replacement::Outcome::Displaced:
                {
                    // Another writer's file went in place between the look and the swap: this one's
                    // now stands in its stead, and what the other changed goes into the next write.
                    Content theirs = read(replacement.file());
                    if (theirs.isEmpty())
                    {
                        base = std::move(wanted);
                        return true;
                    }
                    Content next = merge(wanted, held, theirs);
                    held = std::move(wanted);
                    wanted = std::move(next);
                    seen = replacement.takeWritten();
                    break;
                }
            }
        }
        return false;
    }

private:
    // Writers that keep replacing the file under a write-back for this many turns win: it gives up.
    static constexpr int kMostTurns = 32;

    // One version of a file: which file it is, its size, when it was last modified and a hash of
    // its bytes. It stays open while the version lives, so the system gives its number to no other
    // file meanwhile.
    class Version
    {
    public:
        explicit Version(const juce::File& file);
        ~Version();

        bool exists() const { return m_Exists; }
        // None, or a file (not a folder or anything else the write would swap away).
        bool canBeReplaced() const;
        // Whether file is still this version as far as its name and times tell.
        bool isAt(const juce::File& file) const;
        // Whether the bytes are still the ones hashed when this version was taken.
        bool holdsWhatItHeld() const;

    private:
        int m_Descriptor = -1;
        bool m_Named = false;
        bool m_Exists = false;
        dev_t m_Device = 0;
        ino_t m_Number = 0;
        mode_t m_Mode = 0;
        off_t m_Size = 0;
        long long m_ModifiedNs = 0;
        bool m_Hashed = false;
        juce::uint64 m_Hash = 0;

        JUCE_DECLARE_NON_COPYABLE(Version)
    };

    // A new file beside target to be written and swapped into its place; gone with this object
    // (and with it whatever was swapped out).
    class Replacement
    {
    public:
        explicit Replacement(const juce::File& target);
        ~Replacement();

        const juce::File& file() const { return m_File; }

        enum class Outcome
        {
            Replaced,  // seen was in place and is replaced
            Changed,   // seen is no longer in place: nothing was replaced
            Displaced, // another writer's file was in place: it lies in file() now
            Failed,
        };
        Outcome replace(const Version& seen);

        // This file, in place once replaced.
        std::unique_ptr<Version> takeWritten() { return std::move(m_Written); }

    private:
        juce::File m_Target;
        juce::File m_File;
        std::unique_ptr<Version> m_Written;

        JUCE_DECLARE_NON_COPYABLE(Replacement)
    };
};
