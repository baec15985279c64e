#pragma once

#include <atomic>

// The bank receives of every plug-in instance in the process, in whichever bundle it runs. The
// instrument's dumps reach every instance that listens to it; the dumps of a receive belong to the
// instance that asked for them, and any other stores them in their slots only.
class BankReceives
{
public:
    // One instance's part, owned by it and entered for its whole life. Plain atomics only, so
    // that every bundle reads it alike.
    struct Entry
    {
        explicit Entry(const std::atomic<bool>& flag) : receiving(&flag) {}
        const std::atomic<bool>* const receiving;   // the instance's receive runs
        std::atomic<int> lastRequest { -1 };        // slot (bank << 8 | program) its receive last asked for
        std::atomic<double> lastRequestMs { 0.0 };  // and when (millisecond counter)
    };
    static void enter(Entry& entry);
    // Once left, no call reads the entry any more.
    static void leave(Entry& entry);

    // A receive of another instance runs.
    static bool otherReceiving(const Entry& self);
    // A receive of another instance asked for slot at most windowMs before atMs: that one's answer
    // (also the last of a finished receive, or one that comes after a cancel).
    static bool otherAsked(const Entry& self, int slot, double atMs, double windowMs);

    static constexpr int kCapacity = 64;
};
