// The MIDI clock the audio callback derives from the host's transport: tick length, song
// position, the transport state machine (start, jump, loop end, stop) and the timing clocks.

#include <gtest/gtest.h>

#include "plugin/QM_MidiClock.h"

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace
{
using Position = juce::AudioPlayHead::CurrentPositionInfo;

// One message with the sample at which it falls, as "F8@488".
std::vector<std::string> eventsOf(const juce::MidiBuffer& buffer, int offset = 0)
{
    std::vector<std::string> events;
    for (const auto e : buffer)
    {
        std::string text;
        for (int i = 0; i < e.numBytes; ++i)
            text += (i > 0 ? " " : "") + juce::String::toHexString(e.data[i]).paddedLeft('0', 2).toUpperCase().toStdString();
        events.push_back(text + "@" + std::to_string(e.samplePosition + offset));
    }
    return events;
}

// The clock as the transport rules describe it, sample by sample: the reference the clock's own
// shortcut (it visits only the samples where something is due) must match exactly.
struct ReferenceClock
{
    bool sendTicks = true, wasPlaying = false;
    double lastPpq = -999.0, nextBeat = 0.0;
    int pending = 0;

    static int songPos(double ppq) { return ppq > 0.0 ? (int) std::min(16383.0, std::ceil(4.0 * ppq)) : 0; }

    void process(const Position& p, double sr, int n, juce::MidiBuffer& out)
    {
        const double b = (p.bpm > 0.0 && sr > 0.0) ? p.bpm / 60.0 / sr : 0.0;
        const double M = p.ppqPosition, w = 0.001 * sr * b;
        const bool playing = p.isPlaying || p.isRecording;
        const bool jumped = M < lastPpq - w || M > lastPpq + w;
        const int P = songPos(M);
        const auto spp = [&] { out.addEvent(juce::MidiMessage::songPositionPointer(P), 0); };
        if (! playing)
        {
            if (wasPlaying || jumped)
            {
                out.addEvent(juce::MidiMessage::midiStop(), 0);
                spp();
            }
            lastPpq = M;
            pending = 2;
            wasPlaying = false;
            return;
        }
        if (wasPlaying)
        {
            if (jumped)
            {
                nextBeat = P / 4.0;
                if (pending == 0)
                    out.addEvent(juce::MidiMessage::midiStop(), 0);
                spp();
                pending = 2;
            }
        }
        else
        {
            nextBeat = P / 4.0;
            if (jumped)
                spp();
        }
        const int R = QM_MidiClock::TickLength(sr, p.bpm);
        const bool looping = p.isLooping && p.ppqLoopStart != p.ppqLoopEnd;
        for (int i = 0; i < n; ++i)
        {
            const double pos = M + i * b;
            lastPpq = pos;
            if (pos >= nextBeat)
            {
                if (pending & 2)
                {
                    out.addEvent(juce::MidiMessage::midiContinue(), i);
                    pending &= ~2;
                }
                if (looping && b > 0.0 && (pending & 1) == 0
                    && R >= std::floor(60.0 / p.bpm * std::abs(p.ppqLoopEnd - pos) * sr + 0.5))
                {
                    out.addEvent(juce::MidiMessage::midiStop(), i);
                    pending |= 1;
                }
            }
            if (sendTicks && R >= 1)
            {
                const auto S = (long long) std::floor(60.0 / p.bpm * M * sr + 0.5);
                if ((S + i) % R == 0)
                    out.addEvent(juce::MidiMessage::midiClock(), i);
            }
        }
        wasPlaying = true;
    }
};

Position playingAt(double ppq, double bpm = 120.0)
{
    Position p;
    p.ppqPosition = ppq;
    p.bpm = bpm;
    p.isPlaying = true;
    return p;
}

Position stoppedAt(double ppq)
{
    Position p;
    p.ppqPosition = ppq;
    return p;
}

// 48 kHz, 120 bpm: 24,000 samples per quarter note, a tick every 1000 samples.
class ClockAt48k : public ::testing::Test
{
public:
    static constexpr double kRate = 48000.0;
    static constexpr int kBlock = 512;

    std::vector<std::string> block(const Position& p)
    {
        juce::MidiBuffer out;
        clock.Process(p, kRate, kBlock, out);
        return eventsOf(out);
    }

    // Contiguous playing blocks from ppq on; events numbered by sample from the first block.
    std::vector<std::string> play(double ppq, int blocks, Position base = playingAt(0.0))
    {
        std::vector<std::string> all;
        for (int k = 0; k < blocks; ++k)
        {
            base.ppqPosition = ppq + k * kBlock / 24000.0;
            juce::MidiBuffer out;
            clock.Process(base, kRate, kBlock, out);
            const auto events = eventsOf(out, k * kBlock);
            all.insert(all.end(), events.begin(), events.end());
        }
        return all;
    }

    QM_MidiClock clock;
};
} // namespace

TEST(MidiClock, TickLengthAndSongPosition)
{
    EXPECT_EQ(QM_MidiClock::TickLength(48000.0, 120.0), 1000);
    EXPECT_EQ(QM_MidiClock::TickLength(44100.0, 120.0), 919);
    EXPECT_EQ(QM_MidiClock::TickLength(44100.0, 100.0), 1102) << "1102.5 goes to the even neighbour";
    EXPECT_EQ(QM_MidiClock::TickLength(48000.0, 0.0), 0);
    EXPECT_EQ(QM_MidiClock::TickLength(0.0, 120.0), 0);
    EXPECT_EQ(QM_MidiClock::TickLength(48000.0, -5.0), 0);
    EXPECT_EQ(QM_MidiClock::TickLength(48000.0, std::nan("")), 0);

    EXPECT_EQ(QM_MidiClock::SongPosition(1.3), 6);
    EXPECT_EQ(QM_MidiClock::SongPosition(40.0), 160);
    EXPECT_EQ(QM_MidiClock::SongPosition(-2.7), 0) << "pre-roll";
    EXPECT_EQ(QM_MidiClock::SongPosition(1.0e9), 16383);
}

TEST_F(ClockAt48k, StoppedTransportSendsStopAndSongPositionOncePerPlace)
{
    EXPECT_EQ(block(stoppedAt(1.3)), (std::vector<std::string> { "FC@0", "F2 06 00@0" }));
    EXPECT_TRUE(block(stoppedAt(1.3)).empty());
    EXPECT_EQ(block(stoppedAt(40.0)), (std::vector<std::string> { "FC@0", "F2 20 01@0" })) << "moved while stopped";
}

TEST_F(ClockAt48k, StartContinuesAtTheNextSixteenthWithTicksAround)
{
    block(stoppedAt(1.3));
    // 1.3 to 1.5 quarter notes is 4800 samples: the continue falls in block 9, at sample 4800.
    // S = 31,200 at the start, so ticks fall where 31,200 + i is a multiple of 1000.
    const auto events = play(1.3, 12);
    const std::vector<std::string> expected { "F8@800",  "F8@1800", "F8@2800", "F8@3800",
                                              "FB@4800", "F8@4800", "F8@5800" };
    EXPECT_EQ(events, expected) << "no song position: the transport starts where it stopped";
}

TEST_F(ClockAt48k, JumpLoopEndAndStop)
{
    block(stoppedAt(0.0));
    EXPECT_EQ(play(0.0, 2), (std::vector<std::string> { "FB@0", "F8@0", "F8@1000" }));

    // A jump while running: stop, song position 16 (4.0 quarter notes), continue, tick.
    EXPECT_EQ(block(playingAt(4.0)), (std::vector<std::string> { "FC@0", "F2 10 00@0", "FB@0", "F8@0" }));

    // Looping 0..8 from 7.5: one stop when the loop end is one tick (1000 samples) away, that is
    // 11,000 samples on, in block 21 at sample 248.
    block(stoppedAt(7.5));
    Position looping = playingAt(7.5);
    looping.isLooping = true;
    looping.ppqLoopStart = 0.0;
    looping.ppqLoopEnd = 8.0;
    std::vector<std::string> stops;
    for (const auto& e : play(7.5, 23, looping))
        if (e.rfind("F8", 0) != 0)
            stops.push_back(e);
    EXPECT_EQ(stops, (std::vector<std::string> { "FB@0", "FC@11000" }));

    // Back at the loop start: the song position alone (the stop went out), then the continue.
    looping.ppqPosition = 0.0;
    juce::MidiBuffer out;
    clock.Process(looping, kRate, kBlock, out);
    EXPECT_EQ(eventsOf(out), (std::vector<std::string> { "F2 00 00@0", "FB@0", "F8@0" }));

    // The transport stops: stop and song position of where it stands (ceil(4 x 0.04) = 1).
    EXPECT_EQ(block(stoppedAt(0.04)), (std::vector<std::string> { "FC@0", "F2 01 00@0" }));
}

TEST_F(ClockAt48k, TempoZeroAndSampleRateZeroSendNoTicks)
{
    block(stoppedAt(0.0));
    juce::MidiBuffer out;
    clock.Process(playingAt(0.0, 0.0), kRate, kBlock, out);
    EXPECT_EQ(eventsOf(out), (std::vector<std::string> { "FB@0" })) << "transport messages still follow";

    QM_MidiClock other;
    juce::MidiBuffer none;
    other.Process(stoppedAt(0.0), 0.0, kBlock, none);
    none.clear();
    other.Process(playingAt(0.0), 0.0, kBlock, none);
    EXPECT_EQ(eventsOf(none), (std::vector<std::string> { "FB@0" }));
}

TEST_F(ClockAt48k, TicksOffStillFollowsTheTransport)
{
    clock.m_SendTicks = false;
    block(stoppedAt(0.0));
    EXPECT_EQ(play(0.0, 3), (std::vector<std::string> { "FB@0" }));
}

TEST_F(ClockAt48k, PreRollTicksCountFromSongPositionZero)
{
    // Two quarter notes before zero: S = -48,000; ticks where S + i is a multiple of 1000, the
    // continue at song position 0 (ppq 0 is 48,000 samples on).
    block(stoppedAt(-2.0));
    const auto events = play(-2.0, 2);
    EXPECT_EQ(events, (std::vector<std::string> { "F8@0", "F8@1000" }));
    EXPECT_EQ(clock.m_Pending, QM_MidiClock::kContinueDue);
}

// The shortcut matches the sample-by-sample rules over random transports: tempos (0 among them),
// rates, block sizes, jumps, loops, pre-roll and stops.
TEST(MidiClock, MatchesTheSampleBySampleRules)
{
    std::mt19937 random(12345);
    const auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
    const auto chance = [&](double p) { return uniform(0.0, 1.0) < p; };
    const double rates[] = { 44100.0, 48000.0, 96000.0, 22050.0 };

    for (int run = 0; run < 200; ++run)
    {
        QM_MidiClock clock;
        ReferenceClock reference;
        clock.m_SendTicks = reference.sendTicks = chance(0.9);
        const double sr = rates[run % 4];
        Position p;
        p.bpm = chance(0.05) ? 0.0 : uniform(30.0, 300.0);
        p.ppqPosition = uniform(-4.0, 64.0);
        p.isLooping = chance(0.5);
        p.ppqLoopStart = std::floor(uniform(0.0, 8.0));
        p.ppqLoopEnd = p.ppqLoopStart + std::floor(uniform(1.0, 8.0));

        for (int step = 0; step < 60; ++step)
        {
            const int n = chance(0.1) ? (int) uniform(0.0, 4.0) : (int) uniform(16.0, 2048.0);
            if (chance(0.1))
                p.isPlaying = ! p.isPlaying;
            if (chance(0.05))
                p.ppqPosition = uniform(-2.0, 64.0);
            if (p.isLooping && p.ppqPosition >= p.ppqLoopEnd)
                p.ppqPosition = p.ppqLoopStart;

            juce::MidiBuffer fast, slow;
            clock.Process(p, sr, n, fast);
            reference.process(p, sr, n, slow);
            ASSERT_EQ(eventsOf(fast), eventsOf(slow)) << "run " << run << " step " << step;
            ASSERT_EQ(clock.m_Pending, reference.pending);
            ASSERT_EQ(clock.m_LastPpq, reference.lastPpq);

            if (p.isPlaying)
                p.ppqPosition += n * p.bpm / 60.0 / sr;
        }
    }
}
