// What the device state sends to the instrument on its own account: parameter edits as NRPN,
// plain NRPN messages, notes and program selections, and the output delay.

#include "support/DumpFrames.h"
#include "support/ProtocolFixture.h"

#include "device/UpdateCode.h"
#include "support/TestEdition.h"

#include <cstring>

namespace
{
// The only update code that a slot-loading program message is expected to report through codes();
// its bit pattern is used as it stands.
constexpr juce::uint32 kEditBufferReplaced = 0x11000000;

// Builds the whole 12-byte NRPN message the tests expect, all on status 0xB0 + channel - 1:
// controllers 99 and 98 carry the number's high and low seven bits, 6 carries value / 128 and 38
// the value's low seven bits. For channel 2, number 1029 and value 3 that is B1 63 08, B1 62 05,
// B1 06 00, B1 26 03. Integer division truncates toward zero, so value -1 gives 0 on controller 6
// and 0x7F on 38.
Bytes nrpn(int channel, int number, int value)
{
    const auto status = static_cast<juce::uint8>(0xB0 + channel - 1);
    return { status, 0x63, static_cast<juce::uint8>((number >> 7) & 0x7F),
             status, 0x62, static_cast<juce::uint8>(number & 0x7F),
             status, 0x06, static_cast<juce::uint8>((value / 128) & 0x7F),
             status, 0x26, static_cast<juce::uint8>(value & 0x7F) };
}

// Joins expected messages in the order given, for sends that must leave one after another.
Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}
} // namespace

class DeviceOutput : public ProtocolFixture
{
public:
    // Opens an output on the fixture's device before each test, so that sends below show up in
    // what sentNow() returns.
    void SetUp() override { openOutput(m_Device); }

    // Every send is timed at a 48 kHz sample rate; delayMs defaults to 0.
    void sendParam(int id, int value, int delayMs = 0) { state().Send_PARAM(id, value, delayMs, 48000.0); }

    // Another instance's output on the same device.
    std::unique_ptr<MidiOutPort> openOther() { return m_Backend.openOutput(m_Device->getIdentifier()); }
    // Holds a second output across one case's disturbance; the case loop resets it before the next
    // case.
    std::unique_ptr<MidiOutPort> m_Other;
};

TEST_F(DeviceOutput, SendParamLeavesOutWhatRepeats)
{
    struct Step
    {
        int channel, id, value;
        Bytes expected;
    };
    // Steps run in order on one state, and each expects only what differs from what the previous
    // step left on the instrument. Id 1 goes out as NRPN 18 (00 12). Going from 100 to 101 changes
    // only the low bits, so only controller 38 goes. 200 is 1 * 128 + 72, so 6 and 38 go. A repeat
    // sends nothing, and a new channel or number sends all four.
    const Step steps[] = {
        { 1, 1, 100, { 0xB0, 0x63, 0x00, 0xB0, 0x62, 0x12, 0xB0, 0x06, 0x00, 0xB0, 0x26, 0x64 } },
        { 1, 1, 101, { 0xB0, 0x26, 0x65 } },
        { 1, 1, 200, { 0xB0, 0x06, 0x01, 0xB0, 0x26, 0x48 } },
        { 1, 1, 200, {} },
        { 3, 513, 7, { 0xB2, 0x63, 0x04, 0xB2, 0x62, 0x12, 0xB2, 0x06, 0x00, 0xB2, 0x26, 0x07 } },
        { 1, 306, 60, { 0xB0, 0x63, 0x7F, 0xB0, 0x62, 0x7F, 0xB0, 0x06, 0x00, 0xB0, 0x26, 0x3C } },
        // A value outside 0-16383 keeps its low bits; a negative one its truncated quotient.
        { 1, 164, -1, nrpn(1, 429, 127) },
    };
    for (const auto& step : steps)
    {
        state().m_Channel = step.channel;
        sendParam(step.id, step.value);
        EXPECT_EQ(sentNow(), step.expected) << "id " << step.id << " value " << step.value;
    }
}

TEST_F(DeviceOutput, SendNrpnMainSendsAllFourAndForgetsTheParameter)
{
    sendParam(1, 100);
    // sentNow() empties what the first send left, so the checks below see only the global
    // messages.
    state().m_Channel = 2;
    sentNow();

    // 1029 is 8 * 128 + 5, so controllers 99 and 98 carry 08 and 05.
    state().SEND_NRPN_MAIN(1029, 3);
    EXPECT_EQ(sentNow(), (Bytes { 0xB1, 0x63, 0x08, 0xB1, 0x62, 0x05, 0xB1, 0x06, 0x00, 0xB1, 0x26, 0x03 }));
    state().SEND_NRPN_MAIN(1029, 3);
    EXPECT_EQ(sentNow(), nrpn(2, 1029, 3)) << "never shortened";

    // The same edit as at the start, now on channel 2, goes out as all four controllers.
    sendParam(1, 100);
    EXPECT_EQ(sentNow(), nrpn(2, 18, 100));
}

// After anything that may have changed the instrument's NRPN registers, the next edit goes out whole.
TEST_F(DeviceOutput, SendStateIsForgottenWhenTheRegistersMayHaveChanged)
{
    struct Case
    {
        const char* what;
        std::function<void(DeviceOutput&)> disturb;
    };
    // Each case starts from edit 1 = 100 on channel 16 with the output drained, runs one
    // disturbance and drains again. It then expects edit 1 = 101 to go out as all four controllers
    // rather than controller 38 alone. In the first case, sending on channel 5 leaves the
    // remembered registers belonging to channel 5. MemoryBlock(6001, true) is a zero-filled block
    // of 6001 bytes.
    const Case cases[] = {
        { "channel change and back", [](DeviceOutput& t) { t.state().m_Channel = 5; t.sendParam(1, 100); t.state().m_Channel = 16; } },
        { "channel change", [](DeviceOutput& t) { t.state().m_Channel = 1; } },
        { "raw controller 6", [](DeviceOutput& t) { t.ports().Send_CC(1, 6, 0); } },
        { "raw controller 38", [](DeviceOutput& t) { t.ports().Send_CC(1, 38, 0); } },
        { "raw controller 98", [](DeviceOutput& t) { t.ports().Send_CC(1, 98, 0); } },
        { "raw controller 99", [](DeviceOutput& t) { t.ports().Send_CC(1, 99, 0); } },
        { "output reopened", [](DeviceOutput& t) { t.openOutput(t.m_Device); } },
        { "long SysEx", [](DeviceOutput& t) { t.ports().Send_SYSEX(juce::MemoryBlock(6001, true)); } },
        // Another instance may have addressed another number meanwhile.
        { "another output open on the device", [](DeviceOutput& t) { t.m_Other = t.openOther(); } },
        { "another output opened and closed", [](DeviceOutput& t) { t.openOther().reset(); } },
        { "global setting", [](DeviceOutput& t) { t.state().SEND_NRPN_MAIN(1030, 1); } },
    };
    for (const auto& c : cases)
    {
        state().m_Channel = 16;
        sendParam(1, 100);
        sentNow();
        c.disturb(*this);
        sentNow();
        sendParam(1, 101);
        // Read after the disturbance, since some cases leave a different channel.
        const auto channel = state().m_Channel.load();
        EXPECT_EQ(sentNow(), nrpn(channel, 18, 101)) << c.what;
        // Releases a second output a case may have kept open, so it cannot disturb the next case.
        m_Other.reset();
    }

    // Controllers that leave the registers alone keep the shortening.
    state().m_Channel = 1;
    // Controllers 7 and 32 are none of 6, 38, 98 or 99, so 101 after 100 still shrinks to
    // controller 38 with 0x65.
    sendParam(1, 100);
    ports().Send_CC(1, 7, 100);
    ports().Send_CC(1, 32, 1);
    sentNow();
    sendParam(1, 101);
    EXPECT_EQ(sentNow(), (Bytes { 0xB0, 0x26, 0x65 }));
}

// After anything that may have changed the instrument's parameter values by another road, the
// same value goes out again: controller 38 alone, as the registers still hold. A repeat with
// nothing of that kind between still sends nothing.
TEST_F(DeviceOutput, SentValueIsForgottenWhenTheInstrumentsValuesMayHaveChanged)
{
    // 1024 bytes, all of value 3, used as the payload of the dumps sent and received below.
    const Bytes record(1024, 3);
    // Hands the bytes to the state as an incoming message, with no source port.
    const auto receive = [](DeviceOutput& t, const Bytes& bytes) {
        t.state().handleIncomingMidiMessage(nullptr, juce::MidiMessage(bytes.data(), static_cast<int>(bytes.size())));
    };
    struct Case
    {
        const char* what;
        std::function<void(DeviceOutput&)> between;
        bool sentAgain;
    };
    const Case cases[] = {
        { "program selected and sent", [](DeviceOutput& t) { t.state().PROGRAM_MESSAGE(104, true, false); }, true },
        // The host's program change went out through its own output.
        { "program loaded without sending", [](DeviceOutput& t) { t.state().PROGRAM_MESSAGE(105, false, false); }, true },
        { "program change received",
          [&](DeviceOutput& t) { receive(t, { 0xC0, static_cast<juce::uint8>(t.state().m_Program + 1) }); }, true },
        { "edit buffer dump received", [&](DeviceOutput& t) { receive(t, DumpFrames::editDump(record)); }, true },
        { "program dump received", [&](DeviceOutput& t) { receive(t, DumpFrames::programDump(record, 2, 9)); }, true },
        { "edit on the instrument",
          [&](DeviceOutput& t) {
              // Controllers 99, 98, 6 and 38 with 0, 18, 0 and 5 set NRPN 18, where id 1 goes, to
              // 5 on channel 1.
              for (const juce::uint8 cc : { 99, 98, 6, 38 })
                  receive(t, { 0xB0, cc, static_cast<juce::uint8>(cc == 98 ? 18 : cc == 38 ? 5 : 0) });
          },
          true },
        { "edit buffer sent", [](DeviceOutput& t) { t.state().SendEditBuffer(); }, true },
        { "program dump sent", [&](DeviceOutput& t) { t.state().SendProgramDump(0, 0, juce::Array<juce::uint8>(record.data(), 1024)); }, true },
        { "nothing", [](DeviceOutput&) {}, false },
        { "note received from the instrument",
          [&](DeviceOutput& t) { receive(t, { 0x90, 60, 100 }); }, false },
        { "edit buffer requested", [](DeviceOutput& t) { t.state().Dump_Request(0x06, 0, 0); }, false },
    };
    for (const auto& c : cases)
    {
        // 200 goes out first and is repeated after the case. Controller 6 still holds 1 either
        // way, so a forgotten value shows as controller 38 with 0x48 (72) only.
        sendParam(1, 200);
        sentNow();
        c.between(*this);
        sentNow();
        sendParam(1, 200);
        EXPECT_EQ(sentNow(), c.sentAgain ? (Bytes { 0xB0, 0x26, 0x48 }) : Bytes()) << c.what;
        // Once sent again it is known again.
        sendParam(1, 200);
        EXPECT_TRUE(sentNow().empty()) << c.what;
        codes();
        hostParams();
    }

    // A negative value's remainder is negative too: forgotten, it goes out again as well.
    sendParam(164, -1);
    sentNow();
    state().PROGRAM_MESSAGE(104, true, false);
    sentNow();
    sendParam(164, -1);
    EXPECT_EQ(sentNow(), (Bytes { 0xB0, 0x26, 0x7F }));
}

TEST_F(DeviceOutput, NothingIsSentOrRememberedWithoutAnOutput)
{
    // With the output closed, the edit, the global message and both notes go nowhere, and
    // m_TxNrpnId stays -1.
    ports().closeDevice(false, ports().m_OutIndex);
    sendParam(1, 100);
    state().SEND_NRPN_MAIN(1024, 1);
    state().Send_NoteOn_Message(1, 60, 100);
    state().Send_NoteOff_Message(1, 60);
    EXPECT_EQ(state().m_TxNrpnId, -1);

    openOutput(m_Device);
    // Nothing held back while the output was closed comes out on reopening, and the first edit
    // afterwards goes out whole.
    EXPECT_TRUE(sentNow().empty());
    sendParam(1, 100);
    EXPECT_EQ(sentNow(), nrpn(1, 18, 100));
}

// Delayed edits (host automation, instrument edition) always go out whole: a message sent after
// one of them may arrive before it. Edits sent now are shortened again once the delayed ones are in.
TEST_F(DeviceOutput, NothingOvertakesADelayedEditAndNothingIsShortenedBeforeItArrives)
{
    // The instrument edition keeps the delays; ControllerEditionSendsDelayedEditsAtOnce shows the
    // other edition.
    const ScopedEdition instrument(false);
    constexpr int delayMs = 300;

    // Id 2's NRPN number is read from the state's table rather than written out.
    const int osc2 = state().m_IdToNrpn[2];
    sendParam(2, 4, 0);
    // Both delayed edits go out whole, 101 included, though it follows 100 on the same number.
    sendParam(1, 100, delayMs);
    sendParam(1, 101, delayMs);
    // Sent now, they leave right after the delayed pair, whole: the pair changes the registers
    // ahead of them.
    sendParam(2, 5, 0);
    sendParam(2, 6, 0);
    // Output follows send order: the edit sent before the pair goes first, and the later ones
    // queue behind the pair.
    EXPECT_EQ(sentNow(), concat({ nrpn(1, osc2, 4), nrpn(1, 18, 100), nrpn(1, 18, 101), nrpn(1, osc2, 5), nrpn(1, osc2, 6) }));

    // The pair has arrived, so its due time has passed on the clock the sends are timed by.
    sendParam(2, 7, 0);
    sendParam(2, 8, 0);
    // The first edit after the pair still goes whole; only the next one, with the same number and
    // high bits, shrinks to controller 38 with 0x08.
    EXPECT_EQ(sentNow(), concat({ nrpn(1, osc2, 7), { 0xB0, 0x26, 0x08 } }));

    // Nor is a delayed edit abbreviated against one sent now.
    sendParam(2, 9, 20);
    // Delayed by 20 ms, 9 goes out whole although 8 on the same number was the last sent; waitFor
    // blocks until twelve bytes have come.
    ASSERT_TRUE(m_Sent.waitFor([&](const Bytes& b) { return b.size() >= 12; }));
    EXPECT_EQ(m_Sent.take(), nrpn(1, osc2, 9));
}

TEST_F(DeviceOutput, ControllerEditionSendsDelayedEditsAtOnce)
{
    // In the controller edition the 400 ms delay is not kept: 100 goes out at once and whole, and
    // 101 is shortened against it to controller 38 with 0x65.
    const ScopedEdition control(true);
    sendParam(1, 100, 400);
    sendParam(1, 101, 0);
    EXPECT_EQ(sentNow(), concat({ nrpn(1, 18, 100), { 0xB0, 0x26, 0x65 } }));
}

TEST_F(DeviceOutput, OutputDelayByModeAndRate)
{
    // User delays 10 to 16 make each entry recognisable. A mode below 100, negative included,
    // returns m_UserDelays at the rate index: mode 0 with rate 3 gives 13, and mode -5 with rate 5
    // gives 15. A rate outside 0-6 gives 0. Mode 400 at rate 3 gives 16, and modes 100, 404 and
    // 1000 give 0.
    for (int i = 0; i < 7; ++i)
        state().m_UserDelays[static_cast<size_t>(i)] = 10 + i;
    struct Case
    {
        int mode, rate, expected;
    };
    const Case cases[] = {
        { 401, 1, 62 }, { 403, 5, 40 }, { 402, 0, 67 }, { 401, 0, 66 }, { 402, 3, 31 }, { 403, 4, 45 },
        { 401, 6, 0 }, { 403, -1, 0 },
        { 400, 3, 16 },
        { 0, 3, 13 }, { 50, 3, 13 }, { 99, 0, 10 }, { -5, 5, 15 }, { 0, 6, 16 }, { 0, 7, 0 }, { 0, -1, 0 },
        { 100, 0, 0 }, { 404, 0, 0 }, { 1000, 2, 0 },
    };
    for (const auto& c : cases)
    {
        state().m_DelayMode = c.mode;
        state().m_RateIndex = c.rate;
        EXPECT_EQ(state().get_OutputDelay(), c.expected) << "mode " << c.mode << " rate " << c.rate;
    }
}

TEST_F(DeviceOutput, NoteSenders)
{
    struct Case
    {
        bool on;
        int channel, note, velocity;
        Bytes expected;
    };
    // The velocities fit being taken modulo 256 and then capped at 127: 300 becomes 44 (0x2C),
    // while 200 and -1 (255) become 127. Channel 0 goes out as channel 1. Channels above 16 or
    // below 0, and notes outside 0-127, send nothing.
    const Case cases[] = {
        { true, 1, 60, 100, { 0x90, 0x3C, 0x64 } },
        { true, 1, 60, 200, { 0x90, 0x3C, 0x7F } },
        { true, 1, 60, 300, { 0x90, 0x3C, 0x2C } },
        { true, 1, 60, -1, { 0x90, 0x3C, 0x7F } },
        { true, 0, 60, 1, { 0x90, 0x3C, 0x01 } },
        { true, 16, 127, 0, { 0x9F, 0x7F, 0x00 } },
        { true, 1, 128, 100, {} },
        { true, 1, -1, 100, {} },
        { true, 17, 60, 100, {} },
        { true, -1, 60, 100, {} },
        { false, 16, 60, 0, { 0x8F, 0x3C, 0x00 } },
        { false, 0, 0, 0, { 0x80, 0x00, 0x00 } },
        { false, 17, 60, 0, {} },
        { false, 3, 128, 0, {} },
    };
    for (const auto& c : cases)
    {
        if (c.on)
            state().Send_NoteOn_Message(c.channel, c.note, c.velocity, false, false);
        else
            state().Send_NoteOff_Message(c.channel, c.note, false, false);
        EXPECT_EQ(sentNow(), c.expected) << (c.on ? "on " : "off ") << c.channel << " " << c.note << " " << c.velocity;
    }
}

TEST_F(DeviceOutput, ProgramMessageLoadsTheSlotAndSelectsItOnTheInstrument)
{
    RecordingCable cable;
    state().addCableListener(&cable);
    // Marks byte 7 of program 5 in bank 1 so the copied patch can be told apart.
    state().m_Banks[1]->m_Data.set(5 * 1024 + 7, 77);

    // 104 is 1 * 99 + 5, which selects bank 1, program 5. The patch takes that program's 1024
    // bytes, and the instrument gets controller 32 = 1 and then program change 5. With the third
    // argument false, no listener hears of it.
    state().PROGRAM_MESSAGE(104, true, false);
    EXPECT_EQ(state().m_Bank, 1);
    EXPECT_EQ(state().m_Program, 5);
    EXPECT_EQ(0, std::memcmp(state().m_PresetBank->m_Patch.begin(), state().m_Banks[1]->m_Data.begin() + 5 * 1024, 1024));
    EXPECT_EQ(codes(), std::vector<juce::uint32> { kEditBufferReplaced });
    EXPECT_EQ(sentNow(), (Bytes { 0xB0, 0x20, 0x01, 0xC0, 0x05 }));
    EXPECT_TRUE(cable.take().empty());

    // Above 791: the current program again, from its slot.
    state().m_PresetBank->m_Patch.fill(0);
    state().m_Channel = 4;
    // 800 is past the last slot, 791, so the current selection 104 is reloaded from its slot,
    // bringing back byte 7 after the patch was zeroed. It is then sent on channel 4. With the
    // third argument true, one change reaches the cable: id 1024, value 104, all flags set.
    state().PROGRAM_MESSAGE(800, true, true);
    EXPECT_EQ(state().m_Bank, 1);
    EXPECT_EQ(state().m_Program, 5);
    EXPECT_EQ(state().m_PresetBank->m_Patch[7], 77);
    EXPECT_EQ(sentNow(), (Bytes { 0xB3, 0x20, 0x01, 0xC3, 0x05 }));
    const auto calls = cable.take();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].id, 1024);
    EXPECT_EQ(calls[0].value, 104);
    EXPECT_TRUE(calls[0].endGesture && calls[0].sendToDevice && calls[0].notifyUI);

    // 791 is 7 * 99 + 98. With the second argument false the slot loads, but nothing is sent.
    state().PROGRAM_MESSAGE(791, false, false);
    EXPECT_EQ(state().m_Bank, 7);
    EXPECT_EQ(state().m_Program, 98);
    EXPECT_TRUE(sentNow().empty());
    codes();

    state().removeCableListener(&cable);
}

// No bank is read for a selection that names none.
TEST_F(DeviceOutput, ProgramMessageWithoutASlotChangesNothingElse)
{
    state().m_PresetBank->m_Patch.fill(9);
    // -1 selects nothing. 900 then has no current slot to fall back on, and bank 12 with program 3
    // loads nothing either, so the patch keeps its 9s and neither codes nor bytes appear.
    state().PROGRAM_MESSAGE(-1, true, true);
    EXPECT_EQ(state().m_Bank, -1);
    EXPECT_EQ(state().m_Program, -1);
    state().PROGRAM_MESSAGE(900, true, true);
    state().m_Bank = 12;
    state().m_Program = 3;
    state().PROGRAM_MESSAGE(900, true, true);
    EXPECT_EQ(state().m_PresetBank->m_Patch[0], 9);
    EXPECT_TRUE(codes().empty());
    EXPECT_TRUE(sentNow().empty());
}

TEST_F(DeviceOutput, ProgramMessageWithAShortBankFillsWithZeros)
{
    auto& data = state().m_Banks[7]->m_Data;
    // Bank 7 ends 10 bytes into program 98, so the loaded patch holds those 10 bytes followed by
    // 1014 zeros and keeps its 1024-byte size.
    data.resize(98 * 1024 + 10);
    state().m_PresetBank->m_Patch.fill(9);
    state().PROGRAM_MESSAGE(791, false, false);
    const auto& patch = state().m_PresetBank->m_Patch;
    ASSERT_EQ(patch.size(), 1024);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(patch[i], data[98 * 1024 + i]);
    for (int i = 10; i < 1024; ++i)
        ASSERT_EQ(patch[i], 0) << i;
}
