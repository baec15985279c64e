// A Linux host calls the plug-in from its own user-interface thread while JUCE's message loop runs
// on a thread of the plug-in's own (JUCE's VST3 wrapper does so until the host shows the editor),
// and its audio thread automates and selects programs meanwhile. The host's calls hold the message
// thread off while they touch the programs and the edit buffer, the audio thread hands its changes
// over without waiting, and the message thread's beat tells the host what moved. Run under
// ThreadSanitizer, a host call that touches the device state unguarded is reported as a race.

#include "support/ProcessorFixture.h"

#include "params/Numbering.h"

#include <atomic>
#include <chrono>
#include <thread>

#include <pthread.h>
#include <signal.h>
#include <time.h>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE("-Wdeprecated-declarations")

namespace juce
{
// JUCE's own, as its VST3 wrapper's message thread uses it (juce_linux_Messaging.cpp).
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
// JUCE's message loop on a thread of its own for the life of this object; the constructing thread
// becomes the message thread again afterwards. Between messages it rests 1 ms as JUCE's does, or,
// busy, only gives way.
class PluginMessageThread
{
public:
    explicit PluginMessageThread(bool busy = false)
    {
        std::atomic<bool> started { false };
        m_Thread = std::thread([this, &started, busy] {
            juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
            started = true;
            while (! m_Stop.load())
                if (! juce::dispatchNextMessageOnSystemQueue(true))
                {
                    if (busy)
                        std::this_thread::yield();
                    else
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
        });
        while (! started.load())
            std::this_thread::yield();
    }

    ~PluginMessageThread()
    {
        m_Stop = true;
        m_Thread.join();
        juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    }

private:
    std::atomic<bool> m_Stop { false };
    std::thread m_Thread;
};

class HostThreadStress : public ProcessorFixture
{
};
} // namespace

TEST_F(HostThreadStress, HostThreadChangesProgramsAndStateWhileTheMessageThreadSyncsAndAudioAutomates)
{
    juce::MemoryBlock saved;
    processor().getStateInformation(saved);
    processor().prepareToPlay(48000.0, 64);

    int lastProgram = 0;
    {
        // From here the test's thread is the host's thread, no longer JUCE's message thread.
        const PluginMessageThread messageThread;
        std::atomic<bool> playing { true };
        std::atomic<int> blocks { 0 };
        std::thread audio([&] {
            juce::AudioBuffer<float> buffer(2, 64);
            juce::MidiBuffer midi;
            juce::Random random(11);
            while (playing.load())
            {
                // Host automation reaches the processor on this thread before each block.
                processor().setParameter(random.nextInt(Numbering::kFirstPerformanceIndex), random.nextFloat());
                midi.clear();
                midi.addEvent(juce::MidiMessage::controllerEvent(1, Numbering::kCcBankSelect, random.nextInt(8)), 0);
                midi.addEvent(juce::MidiMessage::programChange(1, random.nextInt(99)), 1);
                buffer.clear();
                processor().processBlock(buffer, midi);
                ++blocks;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });

        // 200 rounds of host calls, and on until the audio thread has run its blocks alongside
        // (a loaded machine may hold it back); the pauses only pace the calls.
        juce::Random random(12);
        const double start = juce::Time::getMillisecondCounterHiRes();
        for (int k = 0; k < 200 || (blocks.load() <= 20 && juce::Time::getMillisecondCounterHiRes() - start < 20000.0); ++k)
        {
            lastProgram = random.nextInt(Numbering::kSlots);
            processor().setCurrentProgram(lastProgram);
            processor().setParameter(random.nextInt(Numbering::kFirstPerformanceIndex), random.nextFloat());
            EXPECT_GE(processor().getParameter(random.nextInt(Numbering::kFirstControllerIndex)), 0.0f);
            if (k % 40 == 39)
            {
                processor().setStateInformation(saved.getData(), static_cast<int>(saved.getSize()));
                processor().setCurrentProgram(lastProgram);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        playing = false;
        audio.join();
        EXPECT_GT(blocks.load(), 20);
    }
    processor().releaseResources();

    // The host's choices stand.
    EXPECT_EQ(processor().getCurrentProgram(), lastProgram);
    juce::MemoryBlock after;
    processor().getStateInformation(after);
    EXPECT_EQ(after.getSize(), saved.getSize());
    EXPECT_EQ(static_cast<const juce::uint8*>(after.getData())[TervixAudioProcessor::kBankChunkSize - 1], lastProgram)
        << "the saved index";
}

// JUCE's wrapper takes the message manager's lock on the host's thread for a moment, on the stack
// (as the plug-in is made and goes, as the editor is made), while the message thread signals the
// lock it has handed over. The message thread must be done with a lock before its taker can drop
// it: under ThreadSanitizer a signal still running on a lock that is gone is reported, and without
// it that signal can land on whatever the host's thread keeps there next.
namespace
{
// A loaded machine stopping the host's thread for a moment.
void stall(int)
{
    const timespec moment { 0, 100000 };
    nanosleep(&moment, nullptr);
}
} // namespace

TEST_F(HostThreadStress, AMessageManagerLockTakenAndDroppedAtOnceOnTheHostThreadIsLeftBehindByTheMessageThread)
{
    // A busy message thread handles the lock's message at once; the taker, stopped now and then on
    // its way to wait for it, finds the lock handed over before it waited.
    const PluginMessageThread messageThread(true);
    struct sigaction action {}, previous {};
    action.sa_handler = stall;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    ASSERT_EQ(sigaction(SIGUSR2, &action, &previous), 0);

    constexpr int kTimes = 10000;
    int gained = 0;
    std::atomic<bool> taking { true };
    std::thread taker([&] {
        for (int k = 0; k < kTimes; ++k)
        {
            const juce::MessageManagerLock lock;
            gained += lock.lockWasGained() ? 1 : 0;
        }
        taking = false;
    });
    while (taking.load())
    {
        pthread_kill(taker.native_handle(), SIGUSR2);
        std::this_thread::sleep_for(std::chrono::microseconds(20));
    }
    taker.join();
    sigaction(SIGUSR2, &previous, nullptr);
    EXPECT_EQ(gained, kTimes);
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
