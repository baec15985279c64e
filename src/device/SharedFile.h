#pragma once

#include <juce_core/juce_core.h>

#include "device/SharedFileLock.h"

#include <utility>

// A file every instance reads at its start and writes back whole, while other instances, of
// either edition, may have written it meanwhile. The write-back keeps both sides: what this
// instance changed since it read the file goes over what the file holds now, and what the others
// changed stays. The read, the merge and the write are one step under the file's lock, so no other
// instance's write-back falls between this one's read and its write. Others wait for it as long
// as it is at work.
class SharedFile
{
public:
    // mine: this instance's content; base: the file as this instance last read or wrote it.
    // read(file) gives the file's content now, empty when it tells nothing (gone, unreadable,
    // damaged): mine is then written as it is. merge(mine, base, theirs) gives what is written,
    // write(file, content) writes it and says whether it did; base then becomes that content.
    template <typename Content, typename Read, typename Merge, typename Write>
    static bool writeBack(const juce::File& file, const Content& mine, Content& base, Read read, Merge merge, Write write)
    {
        const SharedFileLock lock(file);
        // A write that ends in a flush to a busy disk may outlast the wait for a hung holder.
        const SharedFileLock::AtWork atWork(lock);
        const Content theirs = read(file);
        Content merged = merge(mine, base, theirs.isEmpty() ? base : theirs);
        if (! write(file, merged))
            return false;
        base = std::move(merged);
        return true;
    }
};
