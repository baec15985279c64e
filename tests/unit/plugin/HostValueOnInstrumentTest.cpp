// Knobs the host sets around a "Program No." end the same in the plug-in, in the host's view and
// in the instrument's edit buffer. A knob set in the program's own block is kept over the program,
// and the instrument is told it again although the last parameter message sent was that value; a
// knob set blocks before the program gives way to it. On the host's thread or an audio thread, one
// knob or three, with the engine going on processing blocks after or stopped.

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

    // One block on the calling thread, the host's values set before it as a host sets them.
    void block(const std::vector<std::pair<int, float>>& values = {})
    {
        for (const auto& [index, value] : values)
        {
            m_Host.hold(index, value);
            m_Processor->setParameter(index, value);
        }
        juce::AudioBuffer<float> audio(2, kBlockSize);
        audio.clear();
        juce::MidiBuffer midi;
        m_Processor->processBlock(audio, midi);
    }

    bool programChangeArrived(int number)
    {
        for (const auto& entry : sim().getLog())
            if (! entry.isAnswer && entry.message.isProgramChange()
                && entry.message.getProgramChangeNumber() == Numbering::slotOf(number))
                return true;
        return false;
    }

    HostLog m_Host;
    std::unique_ptr<TervixAudioProcessor> m_Processor;
};
} // namespace

TEST_F(HostValueOnInstrument, PluginHostAndInstrumentAgreeOnKnobsSetAroundAProgram)
{
    ASSERT_TRUE(state().m_Ports->m_OutOpen.load());
    const auto all = knobs();
    ASSERT_EQ(all.size(), 3u);
    setSlot(kStart, all, kInStart);
    setSlot(kSelected, all, kInSelected);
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

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
