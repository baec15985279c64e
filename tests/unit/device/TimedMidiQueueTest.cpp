// The audio thread's timed MIDI on its way to the output: every event arrives once, in order, with
// its own due time, also where records wrap around the end of the storage; what finds no room is
// dropped and said so.

#include <gtest/gtest.h>

#include "support/Wait.h"
#include "device/TimedMidiQueue.h"

#include <atomic>
#include <vector>

namespace
{
struct Arrived
{
    std::vector<juce::uint8> bytes;
    double dueMs;
};

// A queue flushed by hand only.
class ManualQueue
{
public:
    explicit ManualQueue(int capacity)
        : m_Queue(
            capacity,
            [this](const juce::MidiBuffer& events, double startMs, double sps) {
                for (const auto e : events)
                    arrived.push_back({ std::vector<juce::uint8>(e.data, e.data + e.numBytes), startMs + e.samplePosition * 1000.0 / sps });
            },
            0)
    {
    }

    bool push(const juce::MidiBuffer& b, double startMs, double sps, double& floor) { return m_Queue.Push(b, startMs, sps, floor); }
    void flush() { m_Queue.Flush(); }

    std::vector<Arrived> arrived;

private:
    TimedMidiQueue m_Queue;
};
} // namespace

TEST(TimedMidiQueue, EveryEventOnceInOrderAcrossTheStorageEnd)
{
    // 100 bytes hold a few records; sizes that do not divide it make records wrap at every offset.
    ManualQueue q(100);
    double floor = 0.0;
    std::vector<Arrived> expected;
    for (int round = 0; round < 60; ++round)
    {
        juce::MidiBuffer block;
        const juce::uint8 sysex[] = { 0xF0, 0x7D, (juce::uint8) round, 0x01, 0x02, 0xF7 };
        block.addEvent(juce::MidiMessage::noteOn(1, round % 128, (juce::uint8) 7), 0);
        block.addEvent(sysex, round % 2 == 0 ? 6 : 0, 24);   // every other round no SysEx
        block.addEvent(juce::MidiMessage::midiClock(), 48);
        const double start = 1000.0 + round * 10.0;
        ASSERT_TRUE(q.push(block, start, 48000.0, floor)) << round;
        for (const auto e : block)
            expected.push_back({ std::vector<juce::uint8>(e.data, e.data + e.numBytes), start + e.samplePosition / 48.0 });
        q.flush();
    }
    ASSERT_EQ(q.arrived.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        ASSERT_EQ(q.arrived[i].bytes, expected[i].bytes) << i;
        ASSERT_NEAR(q.arrived[i].dueMs, expected[i].dueMs, 0.001) << i;
    }
}

// Handed over in one flush or two: an event held back to the one before it never arrives before it,
// also where that one is not the first of its batch (a batch counts whole microseconds from there).
TEST(TimedMidiQueue, AStreamNeverGoesBackInTime)
{
    for (const bool flushBetween : { false, true })
    {
        SCOPED_TRACE(flushBetween ? "two flushes" : "one flush");
        ManualQueue q(1000);
        double floor = 0.0;
        juce::MidiBuffer late, early;
        late.addEvent(juce::MidiMessage::noteOn(1, 60, (juce::uint8) 1), 0);
        late.addEvent(juce::MidiMessage::noteOn(1, 62, (juce::uint8) 1), 511);   // 10.65 ms into its block
        early.addEvent(juce::MidiMessage::noteOff(1, 62), 0);
        q.push(late, 100.0, 48000.0, floor);
        if (flushBetween)
            q.flush();
        q.push(early, 105.0, 48000.0, floor);   // the next block came 5 ms later, faster than real time
        q.flush();
        ASSERT_EQ(q.arrived.size(), 3u);
        EXPECT_DOUBLE_EQ(q.arrived[0].dueMs, 100.0);
        EXPECT_NEAR(q.arrived[1].dueMs, 100.0 + 511.0 / 48.0, 0.001);
        EXPECT_NEAR(q.arrived[2].dueMs, 100.0 + 511.0 / 48.0, 0.001) << "held back to keep its place";
        EXPECT_GE(q.arrived[2].dueMs, q.arrived[1].dueMs);
    }
}

TEST(TimedMidiQueue, WhatFindsNoRoomIsDropped)
{
    ManualQueue q(64);
    double floor = 0.0;
    juce::MidiBuffer block;
    for (int i = 0; i < 10; ++i)
        block.addEvent(juce::MidiMessage::noteOn(1, 60 + i, (juce::uint8) 1), i);
    EXPECT_FALSE(q.push(block, 0.0, 1000.0, floor));
    q.flush();
    ASSERT_FALSE(q.arrived.empty());
    EXPECT_LT(q.arrived.size(), 10u);
    for (size_t i = 0; i < q.arrived.size(); ++i)
        EXPECT_EQ(q.arrived[i].bytes[1], 60 + i) << "the first ones, in order";

    // Room again once taken.
    q.arrived.clear();
    juce::MidiBuffer one;
    one.addEvent(juce::MidiMessage::midiClock(), 0);
    EXPECT_TRUE(q.push(one, 0.0, 1000.0, floor));
    q.flush();
    EXPECT_EQ(q.arrived.size(), 1u);
}

TEST(TimedMidiQueue, TheTimerHandsOverAndStopEndsIt)
{
    std::atomic<int> count { 0 };
    TimedMidiQueue queue(4096, [&](const juce::MidiBuffer& events, double, double) { count += events.getNumEvents(); });
    double floor = 0.0;
    juce::MidiBuffer block;
    block.addEvent(juce::MidiMessage::midiClock(), 0);
    queue.Push(block, 0.0, 1000.0, floor);
    EXPECT_TRUE(Wait::until([&] { return count.load() != 0; }, 10000));
    EXPECT_EQ(count.load(), 1);

    // Flushes run one at a time: once the one by hand has returned, whatever it or the timer
    // would have handed on has reached the sink.
    queue.Stop();
    queue.Push(block, 0.0, 1000.0, floor);
    queue.Flush();
    EXPECT_EQ(count.load(), 1) << "nothing after Stop";
}
