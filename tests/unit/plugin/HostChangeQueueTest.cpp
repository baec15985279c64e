// The queue the audio thread hands its host changes to the message thread through: each change
// arrives once, in the order its producer pushed it, however many threads push at once; a full
// queue refuses a change rather than wait, and takes changes again once read.

#include <gtest/gtest.h>

#include "plugin/HostChangeQueue.h"

#include <atomic>
#include <thread>
#include <vector>

TEST(HostChangeQueue, ParametersAndProgramsComeOutAsPushedAndAFullQueueRefuses)
{
    HostChangeQueue queue;
    ASSERT_TRUE(queue.PushParameter(623, 791));
    ASSERT_TRUE(queue.PushProgram(791));
    ASSERT_TRUE(queue.PushParameter(0, 0));
    HostChangeQueue::Change change;
    ASSERT_TRUE(queue.Pop(change));
    EXPECT_FALSE(change.program);
    EXPECT_EQ(change.index, 623);
    EXPECT_EQ(change.value, 791);
    ASSERT_TRUE(queue.Pop(change));
    EXPECT_TRUE(change.program);
    EXPECT_EQ(change.value, 791);
    ASSERT_TRUE(queue.Pop(change));
    EXPECT_EQ(change.index, 0);
    EXPECT_FALSE(queue.Pop(change));

    // Filled over the end of its storage: refused when full, the oldest first when read.
    for (int lap = 0; lap < 3; ++lap)
    {
        for (int k = 0; k < HostChangeQueue::kCapacity; ++k)
            ASSERT_TRUE(queue.PushParameter(k % 624, k)) << k;
        EXPECT_FALSE(queue.PushParameter(1, 1)) << "full";
        for (int k = 0; k < HostChangeQueue::kCapacity; ++k)
        {
            ASSERT_TRUE(queue.Pop(change));
            ASSERT_EQ(change.value, k);
        }
        EXPECT_FALSE(queue.Pop(change));
    }
}

// Three producers (an audio thread, a host automation thread, the host's own thread) against one
// reader: nothing lost while the reader keeps up, each producer's changes in its own order.
TEST(HostChangeQueue, AReadUpToAnEndTakesNothingQueuedAfterIt)
{
    HostChangeQueue queue;
    HostChangeQueue::Change change;
    EXPECT_FALSE(queue.Pop(change, queue.End())) << "nothing queued";
    for (int k = 0; k < 3; ++k)
        ASSERT_TRUE(queue.PushParameter(1, k));
    const auto end = queue.End();
    ASSERT_TRUE(queue.PushParameter(1, 3));
    int read = 0;
    while (queue.Pop(change, end))
        EXPECT_EQ(change.value, read++);
    EXPECT_EQ(read, 3);
    ASSERT_TRUE(queue.Pop(change, queue.End()));
    EXPECT_EQ(change.value, 3) << "the rest, at the next read";
}

TEST(HostChangeQueueStress, ThreeProducersOneReader)
{
    HostChangeQueue queue;
    constexpr int kProducers = 3;
    constexpr int kEach = 20000;
    std::atomic<int> refused { 0 };
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p)
        producers.emplace_back([&, p] {
            for (int k = 0; k < kEach; ++k)
                while (! queue.PushParameter(p, k))
                {
                    ++refused;
                    std::this_thread::yield();
                }
        });

    std::vector<int> next(kProducers, 0);
    int read = 0;
    HostChangeQueue::Change change;
    while (read < kProducers * kEach)
    {
        if (! queue.Pop(change))
        {
            std::this_thread::yield();
            continue;
        }
        ASSERT_GE(change.index, 0);
        ASSERT_LT(change.index, kProducers);
        ASSERT_EQ(change.value, next[static_cast<size_t>(change.index)]) << "producer " << change.index;
        ++next[static_cast<size_t>(change.index)];
        ++read;
    }
    for (auto& producer : producers)
        producer.join();
    EXPECT_FALSE(queue.Pop(change));
    std::printf("refused while full: %d\n", refused.load());
}
