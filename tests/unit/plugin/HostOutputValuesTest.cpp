// The values the audio thread hands a host as the plug-in's output parameter changes: each posted
// index comes out once, with the latest value posted for it, and nothing comes out twice.

#include <gtest/gtest.h>

#include "plugin/HostOutputValues.h"

#include <atomic>
#include <thread>
#include <utility>
#include <vector>

namespace
{
std::vector<std::pair<int, float>> TakeAll(HostOutputValues& values)
{
    std::vector<std::pair<int, float>> taken;
    values.TakeEach([&](int index, float value) { taken.emplace_back(index, value); });
    return taken;
}
} // namespace

TEST(HostOutputValues, EachPostedIndexComesOutOnceWithItsLatestValue)
{
    HostOutputValues values;
    EXPECT_TRUE(TakeAll(values).empty());

    // Out of order, one index twice, both ends of the range, and indexes outside it.
    values.Post(623, 0.25f);
    values.Post(31, 0.5f);
    values.Post(0, 1.0f);
    values.Post(32, 0.75f);
    values.Post(31, 0.125f);
    values.Post(-1, 0.5f);
    values.Post(HostOutputValues::kSize, 0.5f);
    const std::vector<std::pair<int, float>> expected { { 0, 1.0f }, { 31, 0.125f }, { 32, 0.75f }, { 623, 0.25f } };
    EXPECT_EQ(TakeAll(values), expected);
    EXPECT_TRUE(TakeAll(values).empty()) << "taken once";

    values.Post(31, 0.0f);
    EXPECT_EQ(TakeAll(values), (std::vector<std::pair<int, float>> { { 31, 0.0f } }));
}

// A poster (the host's or the message thread) against the audio thread taking: every index's last
// value arrives, whatever the interleaving.
TEST(HostOutputValuesStress, TheTakerEndsWithEveryLastValue)
{
    HostOutputValues values;
    std::vector<float> seen(HostOutputValues::kSize, -1.0f);
    std::atomic<bool> posting { true };
    std::thread taker([&] {
        while (posting.load())
            values.TakeEach([&](int index, float value) { seen[static_cast<size_t>(index)] = value; });
    });
    constexpr int kRounds = 200;
    for (int round = 1; round <= kRounds; ++round)
        for (int index = 0; index < HostOutputValues::kSize; ++index)
            values.Post(index, static_cast<float>(round) / kRounds);
    posting.store(false);
    taker.join();
    values.TakeEach([&](int index, float value) { seen[static_cast<size_t>(index)] = value; });
    for (int index = 0; index < HostOutputValues::kSize; ++index)
        ASSERT_EQ(seen[static_cast<size_t>(index)], 1.0f) << index;
}
