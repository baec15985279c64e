// The processor's beat on the message thread: a beat whose work takes longer than the period
// leaves no beat waiting behind it. A loop that runs every message waiting before it returns
// (JUCE's on Linux, run by a host's own loop once the editor is shown) gets back between beats.

#include <gtest/gtest.h>

#include "plugin/HostViewSync.h"

#include <algorithm>
#include <atomic>
#include <thread>

TEST(HostViewSync, ABeatLongerThanItsPeriodLeavesTheLoopRoomToReturn)
{
    constexpr int kPeriodMs = 10;
    std::atomic<int> beats { 0 };
    HostViewSync* running = nullptr;
    HostViewSync sync([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(3 * kPeriodMs));
        // Bounded, so that a loop that never returns ends the test instead of hanging it.
        if (++beats >= 20)
            running->Stop();
    });
    running = &sync;
    sync.Start(kPeriodMs);

    // Calls of the loop, each asked to return at once, until five beats have run: each runs the
    // beat waiting at most when it began, and the one that may fall due while that works.
    int most = 0;
    const auto end = juce::Time::getMillisecondCounterHiRes() + 10000.0;
    while (beats.load() < 5 && juce::Time::getMillisecondCounterHiRes() < end)
    {
        const int before = beats.load();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
        most = std::max(most, beats.load() - before);
    }
    EXPECT_GE(beats.load(), 5) << "the beat runs";
    EXPECT_LE(most, 2) << "one call of the loop ran beat after beat";
    sync.Stop();
}
