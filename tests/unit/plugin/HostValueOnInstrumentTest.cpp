// Knobs the host sets around a "Program No." end the same in the plug-in, in the host's view and
// in the instrument's edit buffer. Whatever road a knob and a program take to the instrument (the
// host's MIDI, "Program No.", a value set before the program's block or in it, the window), the
// instrument hears them in the order the plug-in applies them. A knob set in the program's own block is kept over the program,
// and the instrument is told it again although the last parameter message sent was that value; a
// knob set blocks before the program gives way to it. On the host's thread or an audio thread, one
// knob or three, with the engine going on processing blocks after or stopped. A program the host's
// MIDI selects reaches the instrument before the knobs kept over it, whichever thread applies it
// first and whatever the output delay, block size and event position.

#include "support/ProcessorFixture.h"
#include "support/ProcessorWithSimulator.h"
#include "support/SettleWithInstrument.h"
#include "support/Wait.h"

#include "params/Numbering.h"

#include <atomic>
#include <functional>
#include <map>
#include <chrono>
#include <thread>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE("-Wdeprecated-declarations")

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlockSize = 256;
constexpr int kProgramNumber = 618;
constexpr int kStart = Numbering::programNumber(1, 5);
constexpr int kSelected = Numbering::programNumber(2, 40);
// The knobs' values in the start program, in the selected one, and as the host sets them.
constexpr int kInStart = 20;
constexpr int kInSelected = 51;
constexpr int kSet = 90;

class HostValueOnInstrument : public ProcessorWithSimulator
{
public:
    HostValueOnInstrument() : ProcessorWithSimulator(kRate, kBlockSize, false)
    {
        m_Processor = makeProcessor();
        m_Processor->addListener(&m_Host);
    }

    ~HostValueOnInstrument() override
    {
        m_Processor->removeListener(&m_Host);
        m_Processor.reset();
    }

    MidiCntrState& state() { return m_Processor->m_State; }
    int idOf(int index) { return state().m_HostToId[index]; }
    float norm(int index, int v) { return v / static_cast<float>(state().m_ParMax[idOf(index)]); }
    int plugin(int index) { return juce::roundToInt(m_Processor->getParameter(index) * state().m_ParMax[idOf(index)]); }
    int host(int index) { return juce::roundToInt(m_Host.held(index) * state().m_ParMax[idOf(index)]); }
    int instrument(int index) { return sim().getEditBuffer()[idOf(index)]; }

    // Host indexes of three knobs of the sound that take the values used here.
    std::vector<int> knobs()
    {
        std::vector<int> found;
        for (int index = 0; index < kProgramNumber && found.size() < 3; ++index)
            if (Numbering::isProgramByte(idOf(index)) && state().m_ParMax[idOf(index)] >= 127)
                found.push_back(index);
        return found;
    }

    // The three knobs, at kInStart in the start program and kInSelected in the selected one.
    std::vector<int> knobsInPrograms()
    {
        const auto found = knobs();
        if (found.size() == 3)
        {
            setSlot(kStart, found, kInStart);
            setSlot(kSelected, found, kInSelected);
        }
        return found;
    }

    // The same record in the plug-in's slot and the instrument's, with every knob at value.
    void setSlot(int number, const std::vector<int>& knobs, int value)
    {
        const int bank = Numbering::bankOf(number);
        const int slot = Numbering::slotOf(number);
        auto& data = state().m_Banks[bank]->m_Data;
        for (const int index : knobs)
            data.set(slot * 1024 + idOf(index), static_cast<juce::uint8>(value));
        sim().setProgram(bank, slot, juce::Array<juce::uint8>(data.begin() + slot * 1024, 1024));
    }

    // One block on the calling thread, the host's values set before it as a host sets them, and
    // the host's MIDI in it.
    void block(const std::vector<std::pair<int, float>>& values = {}, const juce::MidiBuffer& hostMidi = {})
    {
        for (const auto& [index, value] : values)
        {
            m_Host.hold(index, value);
            m_Processor->setParameter(index, value);
        }
        juce::AudioBuffer<float> audio(2, m_BlockSamples);
        audio.clear();
        juce::MidiBuffer midi(hostMidi);
        m_Processor->processBlock(audio, midi);
    }

    void useBlockSize(int samples)
    {
        m_BlockSamples = samples;
        m_Processor->setRateAndBufferSizeDetails(kRate, samples);
        m_Processor->prepareToPlay(kRate, samples);
    }

    bool programChangeArrived(int number)
    {
        for (const auto& entry : sim().getLog())
            if (! entry.isAnswer && entry.message.isProgramChange()
                && entry.message.getProgramChangeNumber() == Numbering::slotOf(number))
                return true;
        return false;
    }

    // Every parameter message to the instrument for the knobs after its last program change.
    bool knobsFollowLastProgramChange(const std::vector<int>& knobs)
    {
        int lastProgram = -1, lastKnob = -1, position = 0;
        for (const auto& entry : sim().getLog())
        {
            ++position;
            if (entry.isAnswer)
                continue;
            if (entry.message.isProgramChange())
                lastProgram = position;
            else if (entry.message.isController() && entry.message.getControllerNumber() == Numbering::kCcDataLsb)
                lastKnob = position;
        }
        return lastProgram > 0 && lastKnob > lastProgram && ! knobs.empty();
    }

    // Where the host's blocks run and who applies what they hand over.
    enum Road
    {
        audioThread,        // blocks on an audio thread, the message thread applies the program
        hostReadsAfter,     // the same, and the host reads the knobs as soon as each block returns
        hostThread          // the host's own thread runs the blocks and then the message loop
    };
    // One block each, with the host's values set before it and its MIDI.
    using Step = std::pair<std::vector<std::pair<int, float>>, juce::MidiBuffer>;

    // Plays steps on road after a block of nothing, then, off the host's thread and while the
    // engine runs, goes on at the engine's pace while meanwhile runs on this thread; the host
    // reads the knobs read after each step on hostReadsAfter.
    void play(Road road, const std::vector<Step>& steps, const std::vector<int>& read, const std::function<void()>& meanwhile,
              bool running = true)
    {
        std::atomic<int> processed { 0 };
        std::atomic<bool> stop { false };
        const auto sequence = [&] {
            // The thread has processed before, as a host's audio thread has.
            block();
            for (const auto& [values, midi] : steps)
            {
                block(values, midi);
                ++processed;
                if (road != hostThread)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            while (road != hostThread && running && ! stop)
            {
                block();
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        };
        std::thread audio;
        if (road == hostThread)
        {
            sequence();
        }
        else
        {
            audio = std::thread(sequence);
            if (road == hostReadsAfter)
                for (int seen = 0; seen < static_cast<int>(steps.size());)
                {
                    if (processed.load() == seen)
                    {
                        std::this_thread::yield();
                        continue;
                    }
                    seen = processed.load();
                    for (const int index : read)
                        m_Processor->getParameter(index);
                }
        }
        meanwhile();
        stop = true;
        if (audio.joinable())
            audio.join();
    }

    // What the instrument heard since its log was cleared, for a failure's message.
    juce::String heard()
    {
        juce::String text;
        for (const auto& entry : sim().getLog())
            if (! entry.isAnswer && ! entry.message.isActiveSense())
                text << (entry.message.isProgramChange() ? "PC " + juce::String(entry.message.getProgramChangeNumber())
                         : entry.message.isController() ? "CC" + juce::String(entry.message.getControllerNumber()) + "="
                                                             + juce::String(entry.message.getControllerValue())
                         : entry.message.isNoteOn() ? "note " + juce::String(entry.message.getNoteNumber())
                                                    : juce::String(entry.message.getRawDataSize()) + " bytes")
                     << " @" << juce::String(entry.message.getTimeStamp(), 1) << ", ";
        return text;
    }

    // One round: plays steps on road, then waits until nothing more is on its way. It is right
    // when the program `selected` is selected and every knob holds its wanted value in the
    // plug-in, the host's view and the instrument, with the knobs' last messages after the last
    // program change when knobsLast; otherwise it says what each held and what the instrument heard.
    bool playRound(Road road, const std::vector<Step>& steps, const std::vector<int>& read, int selected,
                   const std::map<int, int>& wanted, bool knobsLast, double delayMs, int round)
    {
        const auto agreed = [&] {
            if (! programChangeArrived(selected))
                return false;
            for (const auto& [index, v] : wanted)
                if (plugin(index) != v || host(index) != v || instrument(index) != v)
                    return false;
            return true;
        };
        play(road, steps, read, [&] { Wait::until(agreed, 3000, true); });
        SettleWithInstrument(state(), sim(), true, juce::Time::getMillisecondCounterHiRes() + delayMs);
        const int now = Numbering::programNumber(state().m_Bank.load(), state().m_Program.load());
        std::vector<int> knobs;
        bool same = now == selected;
        for (const auto& [index, v] : wanted)
        {
            knobs.push_back(index);
            same = same && plugin(index) == v && host(index) == v && instrument(index) == v;
        }
        if (knobsLast)
            same = same && knobsFollowLastProgramChange(knobs);
        if (same)
            return true;
        ADD_FAILURE() << "round " << round << ": program " << now << " selected, " << selected << " wanted; the instrument heard: "
                      << heard();
        for (const auto& [index, v] : wanted)
            ADD_FAILURE() << "knob " << index << " wanted " << v << ": plug-in " << plugin(index) << ", host " << host(index)
                          << ", instrument " << instrument(index);
        return false;
    }

    // From program start, with every knob at its value there, in the plug-in and the instrument.
    void startFrom(int start, int value, const std::vector<int>& knobs)
    {
        const auto number = [](int n) { return n / static_cast<float>(Numbering::kLastProgramNumber); };
        // The calling thread has processed before it sets values, as a host's does: a value set
        // outside any block is a host controller's, which a VST3 host hands with a block as well.
        block();
        // Through another program when it is the one held, so that it is loaded whole.
        if (Numbering::programNumber(state().m_Bank.load(), state().m_Program.load()) == start)
        {
            const int other = start == kStart ? kSelected : kStart;
            block({ { kProgramNumber, number(other) } });
            ASSERT_TRUE(Wait::until([&] { return plugin(kProgramNumber) == other; }, 10000, true));
        }
        block({ { kProgramNumber, number(start) } });
        ASSERT_TRUE(Wait::until([&] {
            for (const int index : knobs)
                if (plugin(index) != value || instrument(index) != value)
                    return false;
            return true;
        }, 10000, true)) << "program " << start << " is loaded";
    }

    HostLog m_Host;
    std::unique_ptr<TervixAudioProcessor> m_Processor;
    int m_BlockSamples = kBlockSize;
};
} // namespace

TEST_F(HostValueOnInstrument, PluginHostAndInstrumentAgreeOnKnobsSetAroundAProgram)
{
    ASSERT_TRUE(state().m_Ports->m_OutOpen.load());
    const auto all = knobsInPrograms();
    ASSERT_EQ(all.size(), 3u);
    const float start = kStart / static_cast<float>(Numbering::kLastProgramNumber);
    const float selected = kSelected / static_cast<float>(Numbering::kLastProgramNumber);

    struct Case
    {
        bool audioThread;
        int knobCount;
        bool sameBlock;   // else two blocks between the knobs' and the program's
        bool running;     // blocks keep coming after the program's
    };
    std::vector<Case> cases;
    for (const bool audioThread : { false, true })
        for (const int knobCount : { 1, 3 })
            for (const bool sameBlock : { true, false })
                for (const bool running : { false, true })
                    cases.push_back({ audioThread, knobCount, sameBlock, running });

    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.audioThread ? "audio thread" : "host thread") + ", " + std::to_string(c.knobCount)
                     + (c.knobCount == 1 ? " knob" : " knobs") + (c.sameBlock ? ", program's block" : ", blocks between")
                     + (c.running ? ", engine running" : ", engine stopped"));
        const std::vector<int> set(all.begin(), all.begin() + c.knobCount);
        const int wanted = c.sameBlock ? kSet : kInSelected;

        // From the start program, held by all three.
        block({ { kProgramNumber, start } });
        ASSERT_TRUE(Wait::until([&] {
            for (const int index : all)
                if (plugin(index) != kInStart || instrument(index) != kInStart)
                    return false;
            return true;
        }, 10000, true)) << "the start program is loaded";
        SettleWithInstrument(state(), sim(), true);
        sim().clearLog();

        std::vector<std::pair<int, float>> knobValues;
        for (const int index : set)
            knobValues.push_back({ index, norm(index, kSet) });
        auto program = knobValues;
        program.push_back({ kProgramNumber, selected });

        const std::vector<Step> steps = c.sameBlock ? std::vector<Step> { { program, {} } }
                                                    : std::vector<Step> { { knobValues, {} }, {}, {}, { { { kProgramNumber, selected } }, {} } };
        const auto agreed = [&] {
            if (c.running && ! c.audioThread)
                block();
            if (! programChangeArrived(kSelected))
                return false;
            for (const int index : set)
                if (plugin(index) != wanted || host(index) != wanted || instrument(index) != wanted)
                    return false;
            return true;
        };
        play(c.audioThread ? audioThread : hostThread, steps, {}, [&] {
            EXPECT_TRUE(Wait::until(agreed, 10000, true)) << "the program reaches the instrument and the three agree";
        }, c.running);
        // Nothing still on its way changes it.
        SettleWithInstrument(state(), sim(), true);
        for (const int index : set)
        {
            EXPECT_EQ(plugin(index), wanted) << "knob " << index << " in the plug-in";
            EXPECT_EQ(host(index), wanted) << "knob " << index << " in the host's view";
            EXPECT_EQ(instrument(index), wanted) << "knob " << index << " on the instrument";
        }
    }
}

TEST_F(HostValueOnInstrument, AProgramFromTheHostsMidiReachesTheInstrumentBeforeTheKnobsKeptOverIt)
{
    ASSERT_TRUE(state().m_Ports->m_OutOpen.load());
    const auto all = knobsInPrograms();
    ASSERT_EQ(all.size(), 3u);
    constexpr int kThird = Numbering::programNumber(3, 7);
    constexpr int kInThird = 33;
    setSlot(kThird, all, kInThird);

    struct Case
    {
        Road road;
        int blockSize;
        int eventAt;        // sample of the bank select and program change
        int delayMode;      // 0: the user's delay below; 401: a built-in one (62 ms at 48 kHz)
        int userDelayMs;
    };
    const std::vector<Case> cases {
        { audioThread, 256, 1, 0, 0 },
        { hostReadsAfter, 256, 1, 0, 0 },
        { hostThread, 256, 1, 0, 0 },
        { audioThread, 4096, 4000, 0, 0 },
        { audioThread, 256, 1, 0, 20 },
        { hostReadsAfter, 256, 1, 0, 20 },
        { audioThread, 256, 1, 401, 0 },
        { hostThread, 256, 1, 401, 0 },
    };
    constexpr int kRounds = 12;

    for (const auto& c : cases)
        for (const int knobCount : { 1, 3 })
        {
            const std::string name = std::string(c.road == audioThread ? "audio thread" : c.road == hostReadsAfter ? "host reads after" : "host thread")
                                     + ", block " + std::to_string(c.blockSize) + " at " + std::to_string(c.eventAt)
                                     + ", delay mode " + std::to_string(c.delayMode) + "/" + std::to_string(c.userDelayMs)
                                     + " ms, " + std::to_string(knobCount) + (knobCount == 1 ? " knob" : " knobs");
            SCOPED_TRACE(name);
            useBlockSize(c.blockSize);
            state().m_DelayMode = c.delayMode;
            for (auto& delay : state().m_UserDelays)
                delay = c.userDelayMs;
            const double delayMs = state().get_OutputDelay();
            const std::vector<int> set(all.begin(), all.begin() + knobCount);

            // From the start program, held by all three (through a third, as the last case may
            // have ended on either).
            for (const auto& [number, value] : { std::pair { kThird, kInThird }, std::pair { kStart, kInStart } })
            {
                block({ { kProgramNumber, number / static_cast<float>(Numbering::kLastProgramNumber) } });
                ASSERT_TRUE(Wait::until([&] {
                    for (const int index : all)
                        if (plugin(index) != value || instrument(index) != value)
                            return false;
                    return true;
                }, 10000, true)) << "program " << number << " is loaded";
            }

            int bad = 0;
            for (int round = 0; round < kRounds; ++round)
            {
                const int target = round % 2 == 0 ? kSelected : kStart;
                // A new value each round, so that none is the host passing back what it holds.
                const int value = kSet + round % 2;
                SettleWithInstrument(state(), sim(), true, juce::Time::getMillisecondCounterHiRes() + delayMs);
                sim().clearLog();

                std::vector<std::pair<int, float>> knobValues;
                std::map<int, int> wanted;
                for (const int index : set)
                {
                    knobValues.push_back({ index, norm(index, value) });
                    wanted[index] = value;
                }
                juce::MidiBuffer hostMidi;
                hostMidi.addEvent(juce::MidiMessage::controllerEvent(1, Numbering::kCcBankSelect, Numbering::bankOf(target)), c.eventAt);
                hostMidi.addEvent(juce::MidiMessage::programChange(1, Numbering::slotOf(target)), c.eventAt);
                if (! playRound(c.road, { { knobValues, hostMidi } }, set, target, wanted, true, delayMs, round))
                    ++bad;
                // The next round starts from the program with the plug-in's knobs.
                if (bad > 0)
                    break;
            }
            EXPECT_EQ(bad, 0);
        }
}

// One timeline: a knob set in one block and a program selected in the next (through the host's MIDI
// or "Program No."), or a knob and a program in each of two blocks, reach the instrument in the
// order the plug-in applies them, so the plug-in, the host's view and the instrument end the same:
// a knob set before the program's block gives way to it, one set in it is kept over it. On an
// audio thread whose block the message loop applies on its own, with the host reading the knobs
// after each block, or on the host's own thread running blocks and loop; with and without an
// output delay, in both editions where the road exists.
TEST_F(HostValueOnInstrument, WhatTheHostSetsReachesTheInstrumentInTheOrderThePluginAppliesIt)
{
    ASSERT_TRUE(state().m_Ports->m_OutOpen.load());
    const auto all = knobsInPrograms();
    ASSERT_EQ(all.size(), 3u);
    constexpr int kThird = Numbering::programNumber(3, 7);
    constexpr int kInThird = 33;
    setSlot(kThird, all, kInThird);
    const auto inProgram = [&](int number) { return number == kSelected ? kInSelected : number == kStart ? kInStart : kInThird; };

    enum Shape
    {
        knobThenMidiProgram,      // knob in one block, bank select + program change in the next
        knobAndProgramTwice,      // knob 1 + program in one block, knob 2 + program in the next
        knobThenProgramNumber     // knob in one block, "Program No." in the next
    };
    struct Row
    {
        Shape shape;
        Road road;
        int blockSize;
        int delayMode;   // 0: the user's delay; 401: built in (62 ms at 48 kHz)
        int userDelayMs;
        bool control;
    };
    const std::vector<Row> rows {
        { knobThenMidiProgram, audioThread, 256, 0, 0, false },
        { knobThenMidiProgram, hostReadsAfter, 256, 0, 0, false },
        { knobThenMidiProgram, audioThread, 256, 0, 20, false },
        { knobThenMidiProgram, hostThread, 256, 0, 20, false },
        { knobThenMidiProgram, audioThread, 4096, 0, 0, false },
        { knobThenMidiProgram, audioThread, 256, 401, 0, false },
        { knobThenMidiProgram, hostThread, 4096, 401, 0, false },
        { knobAndProgramTwice, audioThread, 256, 0, 0, false },
        { knobAndProgramTwice, hostReadsAfter, 256, 0, 20, false },
        { knobAndProgramTwice, hostThread, 256, 0, 20, false },
        { knobThenProgramNumber, audioThread, 256, 0, 20, false },
        { knobThenProgramNumber, hostReadsAfter, 256, 0, 0, false },
        { knobThenProgramNumber, hostThread, 256, 401, 0, false },
        { knobThenProgramNumber, audioThread, 256, 0, 0, true },
        { knobThenProgramNumber, hostThread, 4096, 0, 0, true },
    };
    constexpr int kRounds = 6;

    for (const auto& row : rows)
        for (const int knobCount : { 1, 3 })
        {
            const char* shapes[] = { "knob, then bank select + program change", "knob + program, twice", "knob, then Program No." };
            const char* roads[] = { "message loop alone", "host reads after each block", "host's own thread" };
            SCOPED_TRACE(std::string(shapes[row.shape]) + ", " + roads[row.road] + ", block " + std::to_string(row.blockSize)
                         + ", delay " + std::to_string(row.delayMode) + "/" + std::to_string(row.userDelayMs) + " ms, "
                         + std::to_string(knobCount) + " knob(s)" + (row.control ? ", controller edition" : ""));
            const ScopedEdition edition(row.control);
            useBlockSize(row.blockSize);
            state().m_DelayMode = row.delayMode;
            for (auto& delay : state().m_UserDelays)
                delay = row.userDelayMs;
            const double delayMs = row.control ? 0.0 : state().get_OutputDelay();
            // The knobs set: the first knob(s); in the two-block shape, the second block sets the next.
            const std::vector<int> first(all.begin(), all.begin() + knobCount);
            const std::vector<int> second { all[static_cast<size_t>(knobCount % 3)] };
            startFrom(kStart, kInStart, all);

            int bad = 0;
            for (int round = 0; round < kRounds && bad == 0; ++round)
            {
                const int from = Numbering::programNumber(state().m_Bank.load(), state().m_Program.load());
                const int target = from == kSelected ? kStart : kSelected;
                const int other = kThird;
                const int value = 90 + round;
                SettleWithInstrument(state(), sim(), true, juce::Time::getMillisecondCounterHiRes() + delayMs);
                sim().clearLog();

                const auto knobValues = [&](const std::vector<int>& knobs, int v) {
                    std::vector<std::pair<int, float>> values;
                    for (const int index : knobs)
                        values.push_back({ index, norm(index, v) });
                    return values;
                };
                const auto midiProgram = [&](int number) {
                    const int at = row.blockSize == 4096 ? 4000 : 1;
                    juce::MidiBuffer midi;
                    midi.addEvent(juce::MidiMessage::controllerEvent(1, Numbering::kCcBankSelect, Numbering::bankOf(number)), at);
                    midi.addEvent(juce::MidiMessage::programChange(1, Numbering::slotOf(number)), at);
                    return midi;
                };
                std::vector<Step> steps;
                // What the knobs hold in the end, and the program selected.
                std::map<int, int> wanted;
                int selected = target;
                switch (row.shape)
                {
                    case knobThenMidiProgram:
                        steps = { { knobValues(first, value), {} }, { {}, midiProgram(target) } };
                        for (const int index : first)
                            wanted[index] = inProgram(target);
                        break;
                    case knobAndProgramTwice:
                        // The second program is the third one, so that both programs change the knobs.
                        steps = { { knobValues(first, value), midiProgram(target) }, { knobValues(second, value + 20), midiProgram(other) } };
                        for (const int index : first)
                            wanted[index] = inProgram(other);
                        wanted[second[0]] = value + 20;
                        selected = other;
                        break;
                    case knobThenProgramNumber:
                        steps = { { knobValues(first, value), {} },
                                  { { { kProgramNumber, target / static_cast<float>(Numbering::kLastProgramNumber) } }, {} } };
                        for (const int index : first)
                            wanted[index] = inProgram(target);
                        break;
                }

                if (! playRound(row.road, steps, all, selected, wanted, false, delayMs, round))
                    ++bad;
            }
        }
}

// A note before a program change in its block reaches the instrument before it, and one after it
// after it: the program change takes its place among the block's events.
TEST_F(HostValueOnInstrument, AProgramChangeTakesItsPlaceAmongTheBlocksNotes)
{
    ASSERT_TRUE(state().m_Ports->m_OutOpen.load());
    for (const int userDelayMs : { 0, 20 })
    {
        SCOPED_TRACE("delay " + std::to_string(userDelayMs) + " ms");
        for (auto& delay : state().m_UserDelays)
            delay = userDelayMs;
        for (int round = 0; round < 6; ++round)
        {
            const int target = round % 2 == 0 ? kSelected : kStart;
            SettleWithInstrument(state(), sim(), true, juce::Time::getMillisecondCounterHiRes() + userDelayMs);
            sim().clearLog();
            juce::MidiBuffer midi;
            midi.addEvent(juce::MidiMessage::noteOn(1, 60, (juce::uint8) 100), 0);
            midi.addEvent(juce::MidiMessage::controllerEvent(1, Numbering::kCcBankSelect, Numbering::bankOf(target)), 1);
            midi.addEvent(juce::MidiMessage::programChange(1, Numbering::slotOf(target)), 1);
            midi.addEvent(juce::MidiMessage::noteOn(1, 62, (juce::uint8) 100), 2);
            block({}, midi);
            ASSERT_TRUE(Wait::until([&] {
                for (const auto& entry : sim().getLog())
                    if (entry.message.isNoteOn() && entry.message.getNoteNumber() == 62)
                        return true;
                return false;
            }, 10000, true));
            // The bank select selects too: a program change for each, between the notes.
            std::vector<juce::String> order;
            for (const auto& entry : sim().getLog())
                if (! entry.isAnswer && (entry.message.isNoteOn() || entry.message.isProgramChange()))
                {
                    const juce::String what = entry.message.isProgramChange() ? "program" : "note " + juce::String(entry.message.getNoteNumber());
                    if (order.empty() || order.back() != what)
                        order.push_back(what);
                }
            EXPECT_EQ(order, (std::vector<juce::String> { "note 60", "program", "note 62" })) << heard();
            juce::MidiBuffer off;
            off.addEvent(juce::MidiMessage::noteOff(1, 60), 0);
            off.addEvent(juce::MidiMessage::noteOff(1, 62), 0);
            block({}, off);
        }
    }
}

// The window's edits and picks come after the host's changes handed over before them, in the
// plug-in as on the instrument: a knob turned, or a program picked, right after a block whose MIDI
// selected a program, before the message loop has applied it.
TEST_F(HostValueOnInstrument, TheWindowComesAfterWhatTheHostHandedOverBeforeIt)
{
    ASSERT_TRUE(state().m_Ports->m_OutOpen.load());
    const auto all = knobsInPrograms();
    ASSERT_EQ(all.size(), 3u);
    constexpr int kPick = Numbering::programNumber(3, 7);
    constexpr int kInPick = 33;
    setSlot(kPick, all, kInPick);
    const int knob = all[0];
    const int id = idOf(knob);

    for (const int userDelayMs : { 0, 20 })
        for (const bool pick : { false, true })
        {
            SCOPED_TRACE(std::string(pick ? "a program picked" : "a knob turned") + ", delay " + std::to_string(userDelayMs) + " ms");
            for (auto& delay : state().m_UserDelays)
                delay = userDelayMs;
            startFrom(kStart, kInStart, all);
            for (int round = 0; round < 6; ++round)
            {
                const int target = round % 2 == 0 ? kSelected : kStart;
                const int value = 100 + round;
                SettleWithInstrument(state(), sim(), true, juce::Time::getMillisecondCounterHiRes() + userDelayMs);
                if (pick)
                    startFrom(round % 2 == 0 ? kStart : kSelected, round % 2 == 0 ? kInStart : kInSelected, all);
                sim().clearLog();
                juce::MidiBuffer midi;
                midi.addEvent(juce::MidiMessage::controllerEvent(1, Numbering::kCcBankSelect, Numbering::bankOf(target)), 1);
                midi.addEvent(juce::MidiMessage::programChange(1, Numbering::slotOf(target)), 1);
                std::thread([&] {
                    block();
                    block({}, midi);
                }).join();
                // At once, on the message thread, before its loop has run.
                if (pick)
                    state().PROGRAM_MESSAGE(kPick, true, true);
                else
                    m_Processor->CHANGE_PARAMETER(id, value, true, true, true);
                const int selected = pick ? kPick : target;
                const int wanted = pick ? kInPick : value;
                const auto agreed = [&] {
                    return programChangeArrived(selected) && plugin(knob) == wanted && instrument(knob) == wanted
                           && host(knob) == wanted;
                };
                Wait::until(agreed, 3000, true);
                SettleWithInstrument(state(), sim(), true, juce::Time::getMillisecondCounterHiRes() + userDelayMs);
                const int now = Numbering::programNumber(state().m_Bank.load(), state().m_Program.load());
                EXPECT_EQ(now, selected) << heard();
                EXPECT_EQ(plugin(knob), wanted) << "in the plug-in; the instrument heard " << heard();
                EXPECT_EQ(instrument(knob), wanted) << "on the instrument";
                EXPECT_EQ(host(knob), wanted) << "in the host's view";
                if (HasFailure())
                    return;
            }
        }
}

// The host hands the plug-in's own edits back in later blocks (as VST3 hosts do), after newer ones
// were reported while the message thread ran late: an older one handed back is no host move, and
// the instrument never steps back, whether or not the newest comes back too.
TEST_F(HostValueOnInstrument, AnEditHandedBackLateIsNoHostMove)
{
    ASSERT_TRUE(state().m_Ports->m_OutOpen.load());
    const auto all = knobsInPrograms();
    ASSERT_EQ(all.size(), 3u);
    const int knob = all[0];
    const int id = idOf(knob);
    startFrom(kStart, kInStart, all);

    for (const bool newestBack : { true, false })
    {
        SCOPED_TRACE(newestBack ? "every edit handed back" : "all but the newest handed back");
        // A drag in the window, reported edit by edit.
        std::vector<int> dragged;
        for (int step = 1; step <= 8; ++step)
        {
            dragged.push_back(newestBack ? 5 * step : 5 * step + 1);
            m_Processor->CHANGE_PARAMETER(id, dragged.back(), step == 8, true, true);
        }
        const int last = dragged.back();
        SettleWithInstrument(state(), sim(), true);
        ASSERT_EQ(instrument(knob), last);
        sim().clearLog();

        // The host hands them back one a block, on its audio thread.
        if (! newestBack)
            dragged.pop_back();
        std::thread([&] {
            block();
            for (const int v : dragged)
                block({ { knob, norm(knob, v) } });
        }).join();
        // A host read applies every block handed over.
        m_Processor->getParameter(knob);
        SettleWithInstrument(state(), sim(), true);
        int sent = 0;
        for (const auto& entry : sim().getLog())
            sent += (! entry.isAnswer && entry.message.isController() && entry.message.getControllerNumber() == Numbering::kCcDataLsb) ? 1 : 0;
        EXPECT_EQ(sent, 0) << "the instrument heard: " << heard();
        EXPECT_EQ(plugin(knob), last);
        EXPECT_EQ(instrument(knob), last);
    }
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
