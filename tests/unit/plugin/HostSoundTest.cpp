// A sound the host sets (a state restored, a host program picked, a program chunk) reaches the
// simulated instrument's edit buffer as one edit-buffer dump, from whichever thread the host sets
// it: once the instrument is on-line, after a bank transfer, the last of several only, never with
// the switch off, and never for what the plug-in moves itself.

#include "support/ProcessorWithSimulator.h"
#include "support/Wait.h"

#include "device/MIDI_PORTS_Control.h"
#include "params/Numbering.h"

#include <cstring>
#include <functional>
#include <thread>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE("-Wdeprecated-declarations")

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 256;
constexpr int kRecord = 1024;
constexpr int kBankHeader = 29;
constexpr int kStoredAt = kBankHeader + 99 * kRecord;
// Beats that leave a sound due ample turns to go out.
constexpr juce::uint32 kQuietBeats = 20;

using Record = juce::Array<juce::uint8>;

class HostSound : public ProcessorWithSimulator
{
public:
    HostSound() : ProcessorWithSimulator(kRate, kBlock, false) { m_Processor = makeProcessor(); }
    ~HostSound() override { m_Processor.reset(); }

    TervixAudioProcessor& processor() { return *m_Processor; }
    MidiCntrState& state() { return m_Processor->m_State; }
    Record editBuffer() { return state().EditBufferRecord(); }

    // A factory program of the plug-in's banks: sounds that differ from each other.
    Record factory(int slot)
    {
        const auto data = state().m_Banks[Numbering::kUserBanks]->GetDataM(slot);
        return Record(static_cast<const juce::uint8*>(data.getData()), kRecord);
    }

    // The processor's own state with record as the sound being edited.
    juce::MemoryBlock stateWith(const Record& record)
    {
        juce::MemoryBlock block;
        processor().getStateInformation(block);
        std::memcpy(static_cast<char*>(block.getData()) + kStoredAt, record.begin(), kRecord);
        return block;
    }

    void restore(const juce::MemoryBlock& block)
    {
        processor().setStateInformation(block.getData(), static_cast<int>(block.getSize()));
    }

    void loadProgramChunk(const Record& record)
    {
        juce::MemoryBlock chunk;
        processor().addHeader(processor().Header_Patch(), chunk);
        chunk.append(record.begin(), kRecord);
        processor().setCurrentProgramStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
    }

    // The System Exclusive messages of opcode the instrument received since its log was cleared.
    int received(juce::uint8 opcode)
    {
        int count = 0;
        for (const auto& m : sim().getReceivedSysex())
            count += (m.getRawDataSize() > 3 && m.getRawData()[3] == opcode) ? 1 : 0;
        return count;
    }
    int dumps() { return received(Numbering::kEditBufferDump); }

    static bool waitUntil(const std::function<bool()>& done) { return Wait::until(done, 10000, true); }

    // The instrument plays what the plug-in shows.
    bool instrumentFollows()
    {
        return waitUntil([&] { return sim().getEditBuffer() == editBuffer(); });
    }

    // kQuietBeats beats have run: a sound due would have gone, and reached the instrument.
    void quietBeats()
    {
        const auto from = processor().HostViewBeats();
        ASSERT_TRUE(waitUntil([&] { return processor().HostViewBeats() >= from + kQuietBeats; }));
        ASSERT_TRUE(sim().waitUntilIdle(10000));
    }

    // As the MIDI window's opening poll: the instrument answers with its globals.
    void goOnLine()
    {
        state().getPOLL();
        ASSERT_TRUE(waitUntil([&] { return state().m_GlobalsReceived.load(); }));
    }

    std::unique_ptr<TervixAudioProcessor> m_Processor;
};
} // namespace

TEST_F(HostSound, WhatTheHostSetsReachesTheInstrumentFromAnyThread)
{
    ASSERT_TRUE(state().IsPortOpen(false));
    ASSERT_TRUE(state().IsPortOpen(true));
    struct Case
    {
        const char* name;
        std::function<void()> set;
        bool worker;   // else the host's own thread, the message thread here
    };
    const Case cases[] = {
        { "state restored", [&] { restore(stateWith(factory(3))); }, false },
        { "host program picked", [&] { processor().setCurrentProgram(7); }, false },
        { "program chunk set", [&] { loadProgramChunk(factory(11)); }, false },
        { "state restored by a worker", [&] { restore(stateWith(factory(4))); }, true },
        { "host program picked by a worker", [&] { processor().setCurrentProgram(8); }, true },
        { "program chunk set by a worker", [&] { loadProgramChunk(factory(12)); }, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        sim().clearLog();
        const auto before = editBuffer();
        if (c.worker)
            std::thread(c.set).join();
        else
            c.set();
        ASSERT_NE(editBuffer(), before) << "the host replaced the sound";
        EXPECT_TRUE(instrumentFollows());
        quietBeats();
        EXPECT_EQ(dumps(), 1);
    }
}

TEST_F(HostSound, RapidPicksSendTheLastOnly)
{
    goOnLine();
    restore(stateWith(factory(1)));
    ASSERT_TRUE(instrumentFollows());
    quietBeats();
    sim().clearLog();

    // No beat runs between the picks.
    for (int program = 1; program <= 6; ++program)
        processor().setCurrentProgram(program);
    EXPECT_TRUE(instrumentFollows());
    quietBeats();
    EXPECT_EQ(dumps(), 1);
}

TEST_F(HostSound, WaitsUntilTheInstrumentIsOnLine)
{
    auto options = sim().getOptions();
    options.answerNever = true;
    sim().setOptions(options);
    processor().m_HostSound.m_AskEveryMs = 50;

    restore(stateWith(factory(5)));
    // Asked twice, unanswered: beats have passed with the sound waiting.
    ASSERT_TRUE(waitUntil([&] { return received(Numbering::kGlobalRequest) >= 2; }));
    quietBeats();
    EXPECT_EQ(dumps(), 0);
    EXPECT_TRUE(processor().m_HostSound.Due());

    options.answerNever = false;
    sim().setOptions(options);
    EXPECT_TRUE(instrumentFollows());
    EXPECT_TRUE(state().m_GlobalsReceived.load());
    quietBeats();
    EXPECT_EQ(dumps(), 1);
}

TEST_F(HostSound, WaitsForABankTransferToEnd)
{
    goOnLine();
    restore(stateWith(factory(1)));
    ASSERT_TRUE(instrumentFollows());
    quietBeats();

    // At a cable's speed a bank takes half a minute to come.
    auto options = sim().getOptions();
    options.bytesPerSecond = SimulatedProphet12::kDinBytesPerSecond;
    sim().setOptions(options);
    sim().clearLog();
    ASSERT_TRUE(state().StartBankTransfer(0, 0, true));
    processor().setCurrentProgram(9);
    ASSERT_TRUE(waitUntil([&] { return received(Numbering::kProgramRequest) >= 3; })) << "the transfer runs";
    quietBeats();
    EXPECT_EQ(dumps(), 0);

    state().CancelBankTransfer();
    EXPECT_TRUE(instrumentFollows());
    EXPECT_EQ(dumps(), 1);
}

TEST_F(HostSound, TheSwitchOffSendsNothingAndIsKept)
{
    goOnLine();
    state().SetSendHostSound(false);
    EXPECT_EQ(DeviceFiles::read(FileMan::SettingsBlockFile()).at(MidiCntrState::kSettingsHostSoundOffByte), 1);
    sim().clearLog();
    restore(stateWith(factory(2)));
    processor().setCurrentProgram(3);
    quietBeats();
    EXPECT_EQ(dumps(), 0);

    // Kept for the next start.
    m_Processor.reset();
    m_Processor = makeProcessor();
    EXPECT_FALSE(state().m_SendHostSound.load());
    goOnLine();
    restore(stateWith(factory(6)));
    quietBeats();
    EXPECT_EQ(dumps(), 0);

    // Switched on, what was set while off stays unsent; the next sound goes.
    state().SetSendHostSound(true);
    quietBeats();
    EXPECT_EQ(dumps(), 0);
    processor().setCurrentProgram(10);
    EXPECT_TRUE(instrumentFollows());
    EXPECT_EQ(dumps(), 1);
}

TEST_F(HostSound, WhatThePluginMovesItselfSendsNoDump)
{
    goOnLine();
    // The plug-in's own start-up has sent none.
    quietBeats();
    EXPECT_EQ(dumps(), 0);

    const int knob = state().m_HostToId[0];
    struct Case
    {
        const char* name;
        std::function<void()> move;
    };
    const Case cases[] = {
        { "an edit on screen", [&] { processor().CHANGE_PARAMETER(knob, (editBuffer()[knob] + 1) % 100, true, true, true); } },
        { "a program picked on screen", [&] { processor().SelectProgramOnScreen(13); } },
        { "a program file loaded on screen", [&] {
             juce::MemoryBlock chunk;
             processor().addHeader(processor().Header_Patch(), chunk);
             chunk.append(factory(14).begin(), kRecord);
             processor().LoadProgramChunkOnScreen(chunk.getData(), static_cast<int>(chunk.getSize()));
         } },
        { "the instrument's edit buffer", [&] {
             sim().setEditBuffer(factory(15));
             state().Dump_Request(Numbering::kEditBufferRequest, 0, 0);
         } },
        { "the instrument's program change", [&] { sim().sendProgramChange(1, 4, 16); } },
        { "host automation", [&] { processor().setParameter(0, 0.75f); } },
        { "the host's \"Program No.\"", [&] { processor().setParameter(Numbering::kFirstPerformanceIndex, 17 / 791.0f); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto before = editBuffer();
        c.move();
        ASSERT_TRUE(waitUntil([&] { return editBuffer() != before; })) << "the sound moved";
        quietBeats();
        EXPECT_EQ(dumps(), 0);
    }

    // The same fixture sends the host's sound.
    processor().setCurrentProgram(20);
    EXPECT_TRUE(instrumentFollows());
    EXPECT_EQ(dumps(), 1);
}

// The instrument of a project just reopened may hold anything: the first state always goes. After
// it, only a sound the host changed does: a host setting its state or program again would
// interrupt the instrument for nothing.
TEST_F(HostSound, OnlyTheFirstStateOrAChangedSoundIsSent)
{
    goOnLine();
    sim().setEditBuffer(factory(30));
    sim().clearLog();

    const auto own = stateWith(editBuffer());
    const int knob = state().m_HostToId[5];
    struct Case
    {
        const char* name;
        std::function<void()> set;
        int dumps;
    };
    const Case cases[] = {
        { "the first state, the sound the instance holds", [&] { restore(own); }, 1 },
        { "the same state again", [&] { restore(own); }, 0 },
        { "a host program", [&] { processor().setCurrentProgram(40); }, 1 },
        { "the same host program again", [&] { processor().setCurrentProgram(40); }, 0 },
        { "the same program chunk", [&] { loadProgramChunk(editBuffer()); }, 0 },
        { "another state", [&] { restore(stateWith(factory(31))); }, 1 },
        { "the same state after an edit", [&] {
             processor().CHANGE_PARAMETER(knob, (editBuffer()[knob] + 1) % 100, true, true, true);
             restore(stateWith(factory(31)));
         }, 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        sim().clearLog();
        c.set();
        if (c.dumps > 0)
        {
            EXPECT_TRUE(instrumentFollows());
        }
        quietBeats();
        EXPECT_EQ(dumps(), c.dumps);
    }
}
