#pragma once

#include <cstdint>

// Names the calling thread for as long as it lives, and no other thread ever after. A pthread id
// does not: the next thread made after one ends usually gets the same id (its stack is reused),
// so a role recorded by id (the message thread, the audio thread) would pass to a thread that
// never had it.
class ThreadToken
{
public:
    using Value = std::uint64_t;
    // No thread has it: for a role no thread holds.
    static constexpr Value kNone = 0;

    static Value Current() noexcept;
};
