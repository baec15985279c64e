// Knobs the host sets around a "Program No." end the same in the plug-in, in the host's view and
// in the instrument's edit buffer. A knob set in the program's own block is kept over the program,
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

        std::atomic<bool> stop { false };
        const auto sequence = [&] {
            // The thread has processed before, as a host's audio thread has.
            block();
            if (c.sameBlock)
            {
                block(program);
            }
            else
            {
                block(knobValues);
                block();
                block();
                block({ { kProgramNumber, selected } });
            }
            // At the engine's pace.
            while (c.running && c.audioThread && ! stop)
            {
                block();
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        };
        std::thread audio;
        if (c.audioThread)
            audio = std::thread(sequence);
        else
            sequence();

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
        EXPECT_TRUE(Wait::until(agreed, 10000, true)) << "the program reaches the instrument and the three agree";
        // Nothing still on its way changes it.
        SettleWithInstrument(state(), sim(), true);
        for (const int index : set)
        {
            EXPECT_EQ(plugin(index), wanted) << "knob " << index << " in the plug-in";
            EXPECT_EQ(host(index), wanted) << "knob " << index << " in the host's view";
            EXPECT_EQ(instrument(index), wanted) << "knob " << index << " on the instrument";
        }
        stop = true;
        if (audio.joinable())
            audio.join();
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

    enum Road
    {
        audioThread,        // blocks on an audio thread, the message thread applies the program
        hostReadsAfter,     // the same, and the host reads the knobs as soon as the block returns
        hostThread          // the host's own thread runs the block and then the message loop
    };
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
                for (const int index : set)
                    knobValues.push_back({ index, norm(index, value) });
                juce::MidiBuffer hostMidi;
                hostMidi.addEvent(juce::MidiMessage::controllerEvent(1, Numbering::kCcBankSelect, Numbering::bankOf(target)), c.eventAt);
                hostMidi.addEvent(juce::MidiMessage::programChange(1, Numbering::slotOf(target)), c.eventAt);

                std::atomic<bool> processed { false }, stop { false };
                const auto sequence = [&] {
                    // The thread has processed before, as a host's audio thread has.
                    block();
                    block(knobValues, hostMidi);
                    processed = true;
                    while (c.road != hostThread && ! stop)
                    {
                        block();
                        std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    }
                };
                std::thread audio;
                if (c.road == hostThread)
                {
                    sequence();
                }
                else
                {
                    audio = std::thread(sequence);
                    if (c.road == hostReadsAfter)
                    {
                        while (! processed)
                            std::this_thread::yield();
                        for (const int index : set)
                            m_Processor->getParameter(index);
                    }
                }

                const auto agreed = [&] {
                    if (! programChangeArrived(target))
                        return false;
                    for (const int index : set)
                        if (plugin(index) != value || host(index) != value || instrument(index) != value)
                            return false;
                    return true;
                };
                Wait::until(agreed, 3000, true);
                // Nothing still on its way changes it.
                SettleWithInstrument(state(), sim(), true, juce::Time::getMillisecondCounterHiRes() + delayMs);
                const int selected = Numbering::programNumber(state().m_Bank.load(), state().m_Program.load());
                bool same = knobsFollowLastProgramChange(set) && selected == target;
                for (const int index : set)
                    same = same && plugin(index) == value && host(index) == value && instrument(index) == value;
                if (! same)
                {
                    ++bad;
                    juce::String heard;
                    for (const auto& entry : sim().getLog())
                        if (! entry.isAnswer && ! entry.message.isActiveSense())
                            heard << (entry.message.isProgramChange() ? "PC " + juce::String(entry.message.getProgramChangeNumber())
                                      : entry.message.isController() ? "CC" + juce::String(entry.message.getControllerNumber()) + "="
                                                                          + juce::String(entry.message.getControllerValue())
                                                                      : juce::String(entry.message.getRawDataSize()) + " bytes")
                                  << " @" << juce::String(entry.message.getTimeStamp(), 1) << ", ";
                    ADD_FAILURE() << "program " << selected << " selected, the instrument heard: " << heard;
                    for (const int index : set)
                        ADD_FAILURE() << "round " << round << ", knob " << index << ": plug-in " << plugin(index) << ", host "
                                      << host(index) << ", instrument " << instrument(index);
                }
                stop = true;
                if (audio.joinable())
                    audio.join();
                // The next round starts from the program with the plug-in's knobs.
                if (bad > 0)
                    break;
            }
            EXPECT_EQ(bad, 0);
        }
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
