// The processor under concurrent use: destroyed while the instrument keeps sending program
// changes and NRPN edits, and an audio callback that neither allocates nor waits for the MIDI
// input thread in its steady state.

#include "support/ProcessorWithSimulator.h"

#include <atomic>
#include <cstdlib>
#include <future>
#include <new>
#include <thread>

// Allocations made by a thread that asks for them to be counted.
namespace
{
thread_local bool countAllocations = false;
thread_local int allocations = 0;
} // namespace

void* operator new(std::size_t size)
{
    if (countAllocations)
        ++allocations;
    if (void* p = std::malloc(size > 0 ? size : 1))
        return p;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 256;

class ProcessorStress : public ProcessorWithSimulator
{
public:
    ProcessorStress() : ProcessorWithSimulator(kRate, kBlock, true, 140.0) {}
};

// One block of host traffic: notes and a controller at a few positions.
void fillHostMidi(juce::MidiBuffer& midi, int k)
{
    midi.clear();
    midi.addEvent(juce::MidiMessage::noteOn(1, 40 + k % 40, (juce::uint8) 90), 3);
    midi.addEvent(juce::MidiMessage::controllerEvent(1, 74, k % 128), 100);
    midi.addEvent(juce::MidiMessage::noteOff(1, 40 + k % 40), 200);
}
} // namespace

TEST_F(ProcessorStress, DestroyedWhileTheInstrumentSendsProgramChangesAndEdits)
{
    std::atomic<bool> running { true };
    std::thread instrument([&] {
        for (int k = 0; running.load(); ++k)
        {
            if (k % 3 == 0)
                sim().sendProgramChange(1, k % 8, k % 99);
            else
                sim().sendNrpn(1, k % 400, k % 128);
            if (k % 16 == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });

    for (int round = 0; round < 12; ++round)
    {
        auto processor = makeProcessor();
        ASSERT_TRUE(processor->m_State.m_Ports->m_InOpen.load());
        std::atomic<bool> playing { true };
        std::thread audio([&] {
            juce::AudioBuffer<float> buffer(2, kBlock);
            juce::MidiBuffer midi;
            for (int k = 0; playing.load(); ++k)
            {
                fillHostMidi(midi, k);
                processor->processBlock(buffer, midi);
            }
        });
        // Program changes reach the processor on the MIDI input thread, edits its queue; the
        // queue is not drained here, so what runs at once is the destruction against the input.
        juce::Thread::sleep(10 + 5 * round);
        playing = false;
        audio.join();
        processor.reset();
    }

    running = false;
    instrument.join();
    EXPECT_TRUE(sim().waitUntilIdle(10000));
}

TEST_F(ProcessorStress, SteadyAudioCallbackAllocatesNothing)
{
    auto processor = makeProcessor();
    juce::AudioBuffer<float> buffer(2, kBlock);
    juce::MidiBuffer midi;
    midi.ensureSize(4096);

    // Warm up: the first blocks start the transport.
    for (int k = 0; k < 8; ++k)
    {
        fillHostMidi(midi, k);
        processor->processBlock(buffer, midi);
        m_Head.ppq += kBlock * 140.0 / 60.0 / kRate;
    }

    int counted = 0;
    for (int k = 8; k < 400; ++k)
    {
        fillHostMidi(midi, k);
        if (k % 50 == 0)
            processor->m_State.SendVST3_Message(juce::MidiMessage::noteOn(1, 60, (juce::uint8) 1));
        allocations = 0;
        countAllocations = true;
        processor->processBlock(buffer, midi);
        countAllocations = false;
        counted += allocations;
        m_Head.ppq += kBlock * 140.0 / 60.0 / kRate;
    }
    EXPECT_EQ(counted, 0);
}

// With an editor listening, the host's notes, controllers, bend and program changes all post
// update codes; another thread holds each lock the posting, the instrument's notes and the
// instrument's controllers use, as the MIDI input and message threads do. The audio callback
// must run through every block all the same.
TEST_F(ProcessorStress, AudioCallbackDoesNotWaitForTheMidiInputThread)
{
    auto processor = makeProcessor();
    auto& state = processor->m_State;
    SilentUpdateListener editor;
    state.addUpdateListener(&editor);

    const std::pair<const char*, juce::CriticalSection*> locks[] = {
        { "listener lock", &state.m_ListenerLock },
        { "update-code lock", &state.m_UpdateCodesLock },
        { "host-parameter lock", &state.m_HostParamLock },
    };
    for (const auto& [name, lock] : locks)
    {
        std::promise<void> held, release;
        std::thread other([&, lock = lock] {
            const juce::ScopedLock sl(*lock);
            held.set_value();
            release.get_future().wait();
        });
        held.get_future().wait();

        auto done = std::async(std::launch::async, [&] {
            juce::AudioBuffer<float> buffer(2, kBlock);
            juce::MidiBuffer midi;
            for (int k = 0; k < 50; ++k)
            {
                fillHostMidi(midi, k);
                midi.addEvent(juce::MidiMessage::pitchWheel(1, 64 * k), 150);
                midi.addEvent(juce::MidiMessage::controllerEvent(1, 32, k % 2), 160);
                midi.addEvent(juce::MidiMessage::programChange(1, k % 99), 170);
                processor->processBlock(buffer, midi);
            }
        });
        const bool finished = done.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
        release.set_value();
        other.join();
        done.wait();
        EXPECT_TRUE(finished) << "the audio callback waited for the " << name;
    }

    // The codes were kept for the editor, none lost while the locks were held.
    const auto codes = state.TakeUpdateCodes();
    int notes = 0;
    for (const auto code : codes)
        if ((code >> 24) == 0x09)
            ++notes;
    EXPECT_EQ(notes, 3 * 50);
    state.removeUpdateListener(&editor);
}

// A host automating from its audio thread faster than the message thread applies the changes: a
// turn takes what was queued when it began and comes back, leaving the rest to the next, instead
// of chasing the queue for as long as the host keeps filling it.
TEST_F(ProcessorStress, ATurnComesBackWhileTheHostKeepsAutomating)
{
    auto processor = makeProcessor();
    std::atomic<bool> stop { false }, producing { true };
    std::atomic<int> set { 0 };
    std::thread automation([&] {
        // Bounded, so that a turn that never comes back fails the test rather than hang it.
        const auto end = juce::Time::getMillisecondCounterHiRes() + 20000.0;
        for (int k = 0; ! stop.load() && juce::Time::getMillisecondCounterHiRes() < end; ++k)
        {
            processor->setParameter(1, (k % 100) / 127.0f);
            set.store(k + 1);
        }
        producing = false;
    });
    // The queue full before the turn.
    EXPECT_TRUE(Wait::until([&] { return set.load() > HostChangeQueue::kCapacity; }, 20000, false));
    const float read = processor->getParameter(1);
    const bool backWhileProducing = producing.load();
    stop = true;
    automation.join();
    EXPECT_GE(read, 0.0f);
    EXPECT_TRUE(backWhileProducing) << "the turn came back only once the host stopped";
}
