// A value the host sets is applied whatever the plug-in last told the host, and "Program No." set in
// the same block as other values goes first, the block's other values over it. The host picks
// host program 1 on its thread; then, on its own thread or its audio thread, "Program No." selects
// another program and a knob is set, in one block or in the next, to the old program's value, the
// new program's or a third: the knob ends as set, in the plug-in, in the host's view and in the
// state it saves. Both editions.

#include "support/ProcessorFixture.h"

#include "params/Numbering.h"

#include <cmath>
#include <functional>
#include <thread>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE("-Wdeprecated-declarations")

namespace
{
constexpr int kProgramNumber = 618;
constexpr int kStart = Numbering::programNumber(1, 5);
constexpr int kSelected = Numbering::programNumber(6, 40);

enum class Thread { host, audio };
enum class Block { same, next };
enum class Value { oldProgram, newProgram, third };

class HostValueOrder : public ProcessorFixture, public ::testing::WithParamInterface<bool>
{
public:
    HostValueOrder() : ProcessorFixture(GetParam()) {}

    float numberValue(int number) const { return number / static_cast<float>(Numbering::kLastProgramNumber); }

    int maximumOf(int index) { return state().m_ParMax[state().m_HostToId[index]]; }

    // The knob's value in the plug-in, in its own units.
    int held(int index) { return juce::roundToInt(processor().getParameter(index) * maximumOf(index)); }

    // The host's program 1 with "Program No." at kStart: what the host holds.
    void startFromHostProgram()
    {
        processor().setParameter(kProgramNumber, numberValue(kStart));
        processor().setCurrentProgram(1);
        // Whatever the beat tells of it is told before the test clears its record.
        awaitBeats();
    }

    // Runs the message loop until landed() holds (what the audio thread handed over is applied
    // by the beat), then one more beat: whatever the beat tells of it has been told.
    void settle(const std::function<bool()>& landed)
    {
        EXPECT_TRUE(Wait::until(landed, 10000, true)) << "the host's values land";
        awaitBeats();
    }

    // One block on the calling thread, with the host's values set before it as a host sets them.
    void block(const std::vector<std::pair<int, float>>& values)
    {
        for (const auto& [index, value] : values)
        {
            // The host holds what it sets.
            m_Host.hold(index, value);
            processor().setParameter(index, value);
        }
        juce::AudioBuffer<float> audio(2, 256);
        juce::MidiBuffer midi;
        processor().processBlock(audio, midi);
    }

    void onThread(Thread thread, const std::function<void()>& run)
    {
        if (thread == Thread::host)
            run();
        else
            std::thread(run).join();
    }

    // The edit-buffer byte of the knob in the state the host saves.
    int savedByte(int index)
    {
        juce::MemoryBlock saved;
        processor().getStateInformation(saved);
        const int id = state().m_HostToId[index];
        return static_cast<const juce::uint8*>(saved.getData())[29 + 99 * 1024 + id];
    }
};
} // namespace

TEST_P(HostValueOrder, TheValueTheHostSetsWinsOverTheProgramItSelected)
{
    // A knob whose value differs between the two programs, and a third value.
    startFromHostProgram();
    std::vector<int> before(624), after(624);
    for (int index = 0; index < kProgramNumber; ++index)
        before[(size_t) index] = held(index);
    block({ { kProgramNumber, numberValue(kSelected) } });
    settle([&] { return held(kProgramNumber) == kSelected; });
    ASSERT_EQ(state().m_PresetBank->m_Patch.size() > 0, true);
    int knob = -1;
    for (int index = 0; index < kProgramNumber && knob < 0; ++index)
    {
        after[(size_t) index] = held(index);
        if (maximumOf(index) >= 3 && before[(size_t) index] != after[(size_t) index])
            knob = index;
    }
    ASSERT_GE(knob, 0) << "the two programs differ";
    int third = 0;
    while (third == before[(size_t) knob] || third == after[(size_t) knob])
        ++third;
    const auto norm = [&](int v) { return v / static_cast<float>(maximumOf(knob)); };

    for (const auto thread : { Thread::host, Thread::audio })
        for (const auto when : { Block::same, Block::next })
            for (const auto which : { Value::oldProgram, Value::newProgram, Value::third })
            {
                const int wanted = which == Value::oldProgram   ? before[(size_t) knob]
                                   : which == Value::newProgram ? after[(size_t) knob]
                                                                : third;
                SCOPED_TRACE(std::string(thread == Thread::host ? "host thread" : "audio thread")
                             + (when == Block::same ? ", same block" : ", next block") + ", value " + std::to_string(wanted));
                startFromHostProgram();
                ASSERT_EQ(held(knob), before[(size_t) knob]);
                m_Host.take();
                onThread(thread, [&] {
                    // The thread has processed before, as a host's audio thread has.
                    block({});
                    if (when == Block::same)
                    {
                        block({ { knob, norm(wanted) }, { kProgramNumber, numberValue(kSelected) } });
                    }
                    else
                    {
                        block({ { kProgramNumber, numberValue(kSelected) } });
                        block({ { knob, norm(wanted) } });
                    }
                });
                settle([&] {
                    return held(kProgramNumber) == kSelected && held(knob) == wanted
                           && std::abs(m_Host.held(knob) - norm(wanted)) <= 1.0e-6;
                });
                EXPECT_EQ(held(kProgramNumber), kSelected);
                EXPECT_EQ(held(knob), wanted) << "in the plug-in";
                EXPECT_NEAR(m_Host.held(knob), norm(wanted), 1.0e-6) << "in the host's view";
                EXPECT_EQ(savedByte(knob), wanted) << "in the saved state";
                for (const auto& e : m_Host.take())
                    EXPECT_NE(e.kind, HostLog::value) << "reported as an edit: " << e;
            }
}

// A host that reopens a session hands back its view of the saved sound, every value, in the block
// of a "Program No." lane's first value (Ardour 7): that is no setting over the program. The lane's
// program holds, whole: its sound under its own name, not the saved sound under the program's name.
TEST_P(HostValueOrder, AProgramWithTheWholeSoundHandedBackInItsBlockHoldsWithItsName)
{
    const auto name = [&] {
        const auto* patch = state().m_PresetBank->m_Patch.getRawDataPointer();
        return juce::String(reinterpret_cast<const char*>(patch) + 402, 16);
    };
    const auto sound = [&] {
        std::vector<std::pair<int, float>> values;
        for (int index = 0; index < kProgramNumber; ++index)
            values.push_back({ index, processor().getParameter(index) });
        return values;
    };
    startFromHostProgram();
    const auto savedName = name();
    const auto saved = sound();
    block({ { kProgramNumber, numberValue(kSelected) } });
    settle([&] { return held(kProgramNumber) == kSelected; });
    const auto laneName = name();
    const auto lane = sound();
    ASSERT_NE(laneName, savedName) << "the two programs' names differ";
    ASSERT_NE(lane, saved) << "the two programs' sounds differ";

    for (const auto thread : { Thread::host, Thread::audio })
        for (const bool programFirst : { false, true })
        {
            SCOPED_TRACE(std::string(thread == Thread::host ? "host thread" : "audio thread")
                         + (programFirst ? ", program set first" : ", program set last"));
            startFromHostProgram();
            ASSERT_EQ(name(), savedName);
            auto values = saved;
            values.insert(programFirst ? values.begin() : values.end(), { kProgramNumber, numberValue(kSelected) });
            onThread(thread, [&] {
                block({});
                block(values);
            });
            settle([&] {
                if (held(kProgramNumber) != kSelected || name() != laneName)
                    return false;
                for (const auto& [index, value] : lane)
                    if (std::abs(processor().getParameter(index) - value) > 1.0e-6f || std::abs(m_Host.held(index) - value) > 1.0e-6)
                        return false;
                return true;
            });
            EXPECT_EQ(held(kProgramNumber), kSelected);
            EXPECT_EQ(name(), laneName) << "not the saved sound's name, " << savedName;
            int differing = 0;
            for (const auto& [index, value] : lane)
                differing += std::abs(processor().getParameter(index) - value) > 1.0e-6f ? 1 : 0;
            EXPECT_EQ(differing, 0) << "values of the lane's program";
            for (const auto& [index, value] : lane)
                if (std::abs(m_Host.held(index) - value) > 1.0e-6)
                {
                    ADD_FAILURE() << "the host's view of " << index << " is " << m_Host.held(index) << ", not " << value;
                    break;
                }
        }
}

INSTANTIATE_TEST_SUITE_P(Editions, HostValueOrder, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Control" : "Instrument"; });

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
