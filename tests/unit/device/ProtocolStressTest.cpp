// Sends from an "audio" thread and from the MIDI input thread while the message thread changes
// ports and the channel, against the simulated instrument; run under ThreadSanitizer.

#include "support/InstrumentFixture.h"

#include "support/TestEdition.h"

#include <atomic>
#include <random>
#include <thread>

namespace
{
// Answers a program selection as the processor does: selects it once more, with sending. Runs on
// the MIDI input thread when the instrument changes program.
struct EchoingCable : CableListener
{
    explicit EchoingCable(MidiCntrState& s) : state(s) {}

    void CHANGE_PARAMETER(int id, int value, bool, bool, bool) override
    {
        if (id == 1024)
            state.PROGRAM_MESSAGE(value, true, false);
        ++calls;
    }

    MidiCntrState& state;
    std::atomic<int> calls { 0 };
};
} // namespace

class ProtocolStress : public InstrumentFixture
{
};

TEST_F(ProtocolStress, SendersOnThreeThreadsWhilePortsChange)
{
    const ScopedEdition instrument(false);
    auto other = m_Backend.addDevice("Other Port");
    ports().updateDeviceList(false);
    ports().updateDeviceList(true);
    EchoingCable cable(state());
    state().addCableListener(&cable);

    std::atomic<bool> running { true };

    // Host automation: delayed and undelayed parameter sends, and a controller.
    std::thread audio([&] {
        std::mt19937 random(1);
        while (running)
        {
            const int id = std::uniform_int_distribution<int>(0, 1023)(random);
            const int value = std::uniform_int_distribution<int>(0, 255)(random);
            state().Send_PARAM(id, value, std::uniform_int_distribution<int>(0, 1)(random) * 3, 48000.0);
            ports().Send_CC(state().m_Channel, 1, value);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });

    // The instrument's front panel: edits, program changes (echoed from the MIDI input thread),
    // notes and controllers.
    std::thread panel([&] {
        std::mt19937 random(2);
        while (running)
        {
            switch (std::uniform_int_distribution<int>(0, 3)(random))
            {
                case 0: sim().sendNrpn(1, std::uniform_int_distribution<int>(0, 1100)(random), 5); break;
                case 1: sim().sendProgramChange(1, std::uniform_int_distribution<int>(0, 7)(random),
                                                std::uniform_int_distribution<int>(0, 98)(random)); break;
                case 2: sim().sendNote(1, 60, std::uniform_int_distribution<int>(0, 127)(random)); break;
                default: sim().sendController(1, 7, 1); break;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
    });

    // The message thread: a bank receive chained on the MIDI input thread, requests, channel and
    // port changes.
    startBankReceive(777, 0);
    std::mt19937 random(3);
    const auto end = juce::Time::getMillisecondCounterHiRes() + 2000;
    int flips = 0;
    // Two seconds of it, and more than a hundred changes however slowly a loaded machine runs.
    while (juce::Time::getMillisecondCounterHiRes() < end || flips <= 100)
    {
        switch (std::uniform_int_distribution<int>(0, 5)(random))
        {
            case 0: state().open_Device(false, deviceIndex(flips % 2 == 0 ? other : m_SimDevice)); break;
            case 1: openInput(flips % 2 == 0 ? other : m_SimDevice); break;
            case 2: state().m_Channel = std::uniform_int_distribution<int>(1, 16)(random); break;
            case 3: state().getPOLL(); break;
            case 4: state().Dump_Request(6, 0, 0); break;
            default: state().Send_NoteOn_Message(state().m_Channel, 60, 100); break;
        }
        ++flips;
        hostParams();
        takeCodes();
        juce::Thread::sleep(1);
    }

    running = false;
    audio.join();
    panel.join();
    endBankReceive();
    connect();
    settle();
    state().removeCableListener(&cable);
    takeCodes();

    // Still working: an edit buffer request is answered.
    sim().setEditBuffer(pattern(9));
    state().Dump_Request(6, 0, 0);
    ASSERT_TRUE(waitForCode(0x11000000));
    EXPECT_EQ(state().m_PresetBank->m_Patch, pattern(9));
    EXPECT_GT(flips, 100);
}
