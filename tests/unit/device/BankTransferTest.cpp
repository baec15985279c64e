// Bank transfers of the device state against the simulated instrument: transmits paced to the
// cable and compared byte for byte, CANCEL during a transmit and a receive (the late answer), and
// the ways a transfer stops on its own: no answer, a dump outside the banks, no output.

#include "support/InstrumentFixture.h"

#include "device/UpdateCode.h"

#include <algorithm>

namespace
{
constexpr juce::uint32 kFinished = 0x16000000;
constexpr juce::uint32 kBankChanged = 0x19000000;
constexpr juce::uint32 kEditBufferReplaced = 0x11000000;

juce::uint32 stopped(int reason) { return UpdateCode::transferStopped(reason); }

bool contains(const std::vector<juce::uint32>& codes, juce::uint32 code)
{
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

int count(const std::vector<juce::uint32>& codes, juce::uint32 kind)
{
    return static_cast<int>(std::count_if(codes.begin(), codes.end(), [kind](auto c) { return UpdateCode::kind(c) == kind; }));
}
} // namespace

class BankTransfer : public InstrumentFixture
{
public:
    BankTransfer()
    {
        // A fast cable keeps the tests short; the pacing follows whatever speed is set.
        state().m_CableBytesPerSecond = 3125.0 * 100.0;
        state().m_TransmitGapMs = 5;
    }

    void fillPluginBank(int bank, int seed)
    {
        for (int p = 0; p < 99; ++p)
            state().SEND_PROGRAM(true, bank, p, pattern(seed + p));
        takeCodes();
    }

    int programRequests()
    {
        int n = 0;
        for (const auto& m : sim().getReceivedSysex())
            n += m.getSysExDataSize() == 5 && m.getSysExData()[2] == 0x05 ? 1 : 0;
        return n;
    }

    // Program dumps the instrument received, into bank (any bank for -1).
    int programDumpsReceived(int bank = -1)
    {
        int n = 0;
        for (const auto& m : sim().getReceivedSysex())
            n += m.getSysExDataSize() == 1176 && m.getSysExData()[2] == 0x02 && (bank < 0 || m.getSysExData()[3] == bank) ? 1 : 0;
        return n;
    }

    // Answers the instrument has sent through.
    int answersSent()
    {
        int n = 0;
        for (const auto& entry : sim().getLog())
            n += entry.isAnswer ? 1 : 0;
        return n;
    }

    std::vector<juce::uint32> waitForEnd(juce::uint32 code)
    {
        EXPECT_TRUE(waitForCode(code));
        return takeCodes();
    }

    // Another plug-in instance of the process on the same instrument (or another device), input
    // and output.
    struct Other
    {
        explicit Other(BankTransfer& f) : Other(f, f.m_SimDevice) {}
        Other(BankTransfer& f, const VirtualMidiDevice::Ptr& device) : state(std::make_unique<MidiCntrState>())
        {
            state->addUpdateListener(&updates);
            for (bool isInput : { false, true })
            {
                state->m_Ports->updateDeviceList(isInput);
                state->open_Device(isInput, f.deviceIndex(device));
            }
            EXPECT_TRUE(state->m_Ports->m_InOpen.load() && state->m_Ports->m_OutOpen.load());
        }
        ~Other()
        {
            if (state != nullptr)
                state->removeUpdateListener(&updates);
        }
        // Its own sound and current program, which another instance's receive leaves alone.
        void holdSound(int seed)
        {
            state->SEND_PROGRAM(false, 0, 0, pattern(seed));
            state->m_Bank = 1;
            state->m_Program = 7;
        }
        void expectSoundKept(int seed) const
        {
            EXPECT_EQ(state->m_PresetBank->m_Patch, pattern(seed)) << "the other instance's sound went";
            EXPECT_EQ(state->m_Bank, 1);
            EXPECT_EQ(state->m_Program, 7);
        }
        juce::Array<juce::uint8> slot(int bank, int program) const
        {
            return juce::Array<juce::uint8>(state->m_Banks[bank]->m_Data.begin() + program * 1024, 1024);
        }

        SilentUpdateListener updates;
        std::unique_ptr<MidiCntrState> state;
    };

    using InstrumentFixture::settle;
    void settle(Other& other)
    {
        settle();
        SettleWithInstrument(*other.state, sim(), true);
        settle();
    }

    // A timeout no answer runs into on a loaded machine, and one the tests wait out.
    static constexpr int kPatientMs = 20000;
    static constexpr int kShortMs = 300;

    // Keeps the message thread busy, applying nothing, until this instance's receive (patient)
    // has had an answer arrive (beyond answersBefore) and has then waited past a short timeout:
    // a receive of another instance with that timeout, asking later on a port that never
    // answers, has given up on its answer. The other instance is gone afterwards, and the answers
    // that came before it started are no dumps of its receive. Patient again afterwards.
    void busyPastTheTimeout(int answersBefore)
    {
        ASSERT_TRUE(Wait::until([&] { return answersSent() > answersBefore; }, 10000));
        // Short only now: the answer is in, however late a loaded machine brought it.
        state().m_TransferTimeoutMs = kShortMs;
        Other silent(*this, m_Device);
        silent.state->m_TransferTimeoutMs = kShortMs;
        ASSERT_TRUE(silent.state->StartBankTransfer(0, kSilentBank, true));
        ASSERT_TRUE(Wait::until([&] { return silent.state->TakeUpdateCodes().contains(stopped(MidiCntrState::kStopNoAnswer)); },
                                20000))
            << "the other receive never gave up";
        silent.state->CancelBankTransfer();
        state().m_TransferTimeoutMs = kPatientMs;
    }
    // The bank the other receive asks for, which no answer here names.
    static constexpr int kSilentBank = 1;

    // Runs the message loop while another instance transmits, paced as this one: when it has
    // sent count dumps into bank, a transmit here still running has had as many turns to send.
    void pacedTurns(int count, int bank)
    {
        Other other(*this);
        other.state->m_CableBytesPerSecond = state().m_CableBytesPerSecond.load();
        other.state->m_TransmitGapMs = state().m_TransmitGapMs.load();
        other.state->m_Bank = 0;
        const int before = programDumpsReceived(bank);
        ASSERT_TRUE(other.state->StartBankTransfer(100, bank, false));
        ASSERT_TRUE(Wait::until([&] { return programDumpsReceived(bank) >= before + count; }, 20000, true));
        other.state->CancelBankTransfer();
        settle(other);
    }
};

// Transmits land byte for byte in the instrument's target banks, one progress code per program in
// order, the next dump only after the previous one's cable time and the settle gap.
TEST_F(BankTransfer, TransmitsLandByteForByteAndArePaced)
{
    struct Case
    {
        const char* what;
        int mode, current, target;
        std::vector<std::pair<int, int>> sourceToTarget;
    };
    const Case cases[] = {
        { "U2 into U3", 100, 1, 2, { { 1, 2 } } },
        { "F1 into U1", 100, 4, 0, { { 4, 0 } } },
        { "all user banks", 888, 0, 0, { { 0, 0 }, { 1, 1 }, { 2, 2 }, { 3, 3 } } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        for (int b = 0; b < 4; ++b)
            fillPluginBank(b, 1000 * (b + 1));
        for (int b = 0; b < 8; ++b)
            for (int p = 0; p < 99; ++p)
                sim().setProgram(b, p, pattern(7));
        state().m_Bank = c.current;
        const auto editBefore = state().m_PresetBank->m_Patch;

        const double start = juce::Time::getMillisecondCounterHiRes();
        ASSERT_TRUE(state().StartBankTransfer(c.mode, c.target, false));
        EXPECT_FALSE(state().m_BankReceive.load());
        const auto codes = waitForEnd(kFinished);
        const double elapsed = juce::Time::getMillisecondCounterHiRes() - start;
        state().CancelBankTransfer();
        settle();

        const int dumps = 99 * static_cast<int>(c.sourceToTarget.size());
        std::vector<juce::uint32> progress;
        for (auto code : codes)
            if (UpdateCode::kind(code) == UpdateCode::BankReceiveProgress)
                progress.push_back(code);
        ASSERT_EQ(static_cast<int>(progress.size()), dumps);
        EXPECT_EQ(progress.front(), UpdateCode::bankProgress(c.sourceToTarget.front().second, 0));
        EXPECT_EQ(progress.back(), UpdateCode::bankProgress(c.sourceToTarget.back().second, 98));
        // Each dump waits for the one before: 1178 bytes through the cable, then the gap.
        const double perDump = 1178 * 1000.0 / state().m_CableBytesPerSecond + state().m_TransmitGapMs;
        EXPECT_GE(elapsed, (dumps - 1) * perDump);

        for (const auto& [source, target] : c.sourceToTarget)
            for (int p = 0; p < 99; ++p)
                ASSERT_EQ(sim().getProgram(target, p), pluginSlot(source, p)) << "bank " << target << " program " << p;
        EXPECT_EQ(state().m_PresetBank->m_Patch, editBefore);
        sim().clearLog();
    }
}

// CANCEL stops a transmit after the dump in flight: nothing more leaves afterwards.
TEST_F(BankTransfer, CancelStopsATransmitAfterTheDumpInFlight)
{
    state().m_CableBytesPerSecond = 3125.0 * 10.0;
    state().m_Bank = 0;
    ASSERT_TRUE(state().StartBankTransfer(100, 3, false));
    ASSERT_TRUE(Wait::until([&] { return programDumpsReceived(3) >= 5; }, 20000, true));
    state().CancelBankTransfer();
    settle();
    const int sent = programDumpsReceived(3);
    EXPECT_LT(sent, 99);
    pacedTurns(3, 2);
    settle();
    EXPECT_EQ(programDumpsReceived(3), sent);
    EXPECT_FALSE(contains(takeCodes(), kFinished));
}

// An answer that comes after CANCEL for the request in flight goes into its slot only: the edit
// buffer, with the user's edits, and the current program stay.
TEST_F(BankTransfer, ALateAnswerAfterCancelFillsItsSlotOnly)
{
    for (int p = 0; p < 99; ++p)
        sim().setProgram(5, p, pattern(300 + p));
    auto options = sim().getOptions();
    options.answerDelayMs = 250;
    sim().setOptions(options);
    state().SEND_PROGRAM(false, 0, 0, pattern(77));
    state().m_Bank = 1;
    state().m_Program = 7;
    takeCodes();

    ASSERT_TRUE(state().StartBankTransfer(0, 5, true));
    // The request has reached the instrument, which answers 250 ms later.
    ASSERT_TRUE(Wait::until([&] { return programRequests() == 1; }, 10000));
    state().CancelBankTransfer();
    // The answer has come and been applied, and what it set off has settled.
    ASSERT_TRUE(Wait::until([&] { return pluginSlot(5, 0) == sim().getProgram(5, 0); }, 10000, true));
    settle();

    EXPECT_EQ(pluginSlot(5, 0), sim().getProgram(5, 0));
    EXPECT_EQ(state().m_PresetBank->m_Patch, pattern(77));
    EXPECT_EQ(state().m_Bank, 1);
    EXPECT_EQ(state().m_Program, 7);
    const auto codes = takeCodes();
    EXPECT_TRUE(contains(codes, kBankChanged));
    EXPECT_FALSE(contains(codes, kEditBufferReplaced));
    EXPECT_EQ(sim().getReceivedSysex().size(), 1);

    // Only the one answer: a later dump of the same slot from the instrument's panel is an
    // ordinary program dump again.
    state().Dump_Request(5, 5, 0);
    ASSERT_TRUE(waitForCode(kEditBufferReplaced));
    EXPECT_EQ(state().m_PresetBank->m_Patch, sim().getProgram(5, 0));
}

// Dumps are applied on the message thread. While it is busy (a host's window, a modal loop), an
// answer that has arrived counts as in: the receive is not stopped for no answer, and a late answer
// that came within its time still goes into its slot only.
TEST_F(BankTransfer, ABusyMessageThreadDoesNotMakeAnAnswerLate)
{
    for (int p = 0; p < 99; ++p)
        sim().setProgram(6, p, pattern(600 + p));
    state().m_TransferTimeoutMs = kPatientMs;
    ASSERT_TRUE(state().StartBankTransfer(0, 6, true));
    busyPastTheTimeout(0);
    auto codes = waitForEnd(kFinished);
    state().CancelBankTransfer();
    EXPECT_FALSE(contains(codes, stopped(MidiCntrState::kStopNoAnswer)));
    EXPECT_EQ(count(codes, UpdateCode::BankReceiveProgress), 99);
    EXPECT_EQ(pluginSlot(6, 98), sim().getProgram(6, 98));

    // The late answer arrives at once but is applied only after its time has run out.
    auto options = sim().getOptions();
    options.answerDelayMs = 100;
    sim().setOptions(options);
    sim().setProgram(5, 0, pattern(700));
    state().SEND_PROGRAM(false, 0, 0, pattern(78));
    settle();
    takeCodes();
    const int answersBefore = answersSent();
    ASSERT_TRUE(state().StartBankTransfer(0, 5, true));
    state().CancelBankTransfer();
    // Busy, applying nothing, until the answer has arrived and the time it had has run out.
    const double windowClosed = juce::Time::getMillisecondCounterHiRes() + MidiCntrState::kLateAnswerWindowMs;
    ASSERT_TRUE(Wait::until([&] { return answersSent() > answersBefore; }, 10000));
    ASSERT_TRUE(Wait::until([&] { return juce::Time::getMillisecondCounterHiRes() > windowClosed; },
                            MidiCntrState::kLateAnswerWindowMs + 10000));
    settle();
    EXPECT_EQ(pluginSlot(5, 0), sim().getProgram(5, 0));
    EXPECT_EQ(state().m_PresetBank->m_Patch, pattern(78)) << "the late answer replaced the edit buffer";
}

// A transfer that cannot go on ends by itself and says why; what arrived stays.
TEST_F(BankTransfer, TransfersStopOnTheirOwnAndSayWhy)
{
    struct Case
    {
        const char* what;
        std::function<void(SimulatedProphet12::Options&)> change;
        bool closeOutput;
        bool receive;
        int reason;
        int requests;
    };
    const Case cases[] = {
        { "never answered", [](auto& o) { o.answerNever = true; }, false, true, MidiCntrState::kStopNoAnswer, 1 },
        { "program 120", [](auto& o) { o.programByte = 120; }, false, true, MidiCntrState::kStopBadDump, 1 },
        { "bank 9", [](auto& o) { o.bankByte = 9; }, false, true, MidiCntrState::kStopBadDump, 1 },
        { "receive without an output", [](auto&) {}, true, true, MidiCntrState::kStopNoOutput, 0 },
        { "transmit without an output", [](auto&) {}, true, false, MidiCntrState::kStopNoOutput, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Short where it is waited out; elsewhere the answers are in however late they come.
        state().m_TransferTimeoutMs = c.reason == MidiCntrState::kStopNoAnswer ? kShortMs : kPatientMs;
        SimulatedProphet12::Options options;
        c.change(options);
        sim().setOptions(options);
        sim().clearLog();
        if (c.closeOutput)
            state().DropPort(false);

        ASSERT_TRUE(state().StartBankTransfer(c.receive ? 0 : 100, 2, c.receive));
        const auto codes = waitForEnd(stopped(c.reason));
        EXPECT_FALSE(contains(codes, kFinished));
        EXPECT_EQ(count(codes, UpdateCode::BankTransferStopped), 1);
        // The overlay stays up, saying why, until CANCEL.
        EXPECT_TRUE(state().m_TransferDialog.load());
        settle();
        EXPECT_EQ(static_cast<int>(sim().getReceivedSysex().size()), c.requests);
        state().CancelBankTransfer();
        EXPECT_FALSE(state().m_TransferDialog.load());
        EXPECT_FALSE(state().m_BankReceive.load());
        EXPECT_EQ(state().m_TransferMode, -1);
        if (c.closeOutput)
            connect();
    }
}

// An answer naming another bank than the one asked for is an answer, also while it waits for a
// busy message thread past the timeout: it is stored where it says and the chain goes on from
// there to the end of its scope, without NO ANSWER.
TEST_F(BankTransfer, AnAnswerNamingAnotherBankCarriesTheChainOn)
{
    struct Case
    {
        const char* what;
        int mode, firstBank, answerBank;
    };
    const Case cases[] = {
        { "one bank", 0, 2, 6 },
        { "all user banks", 777, 0, 3 },
    };
    state().m_TransferTimeoutMs = kPatientMs;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        for (const int b : { c.firstBank, c.answerBank })
            for (int p = 0; p < 99; ++p)
                sim().setProgram(b, p, pattern(100 * b + p));
        SimulatedProphet12::Options options;
        options.bankByte = c.answerBank;
        sim().setOptions(options);
        sim().clearLog();

        ASSERT_TRUE(state().StartBankTransfer(c.mode, c.firstBank, true));
        busyPastTheTimeout(0);   // the first answer waits
        const auto codes = waitForEnd(kFinished);
        state().CancelBankTransfer();
        EXPECT_FALSE(contains(codes, stopped(MidiCntrState::kStopNoAnswer)));
        EXPECT_EQ(count(codes, UpdateCode::BankReceiveProgress), 99);
        EXPECT_EQ(pluginSlot(c.answerBank, 0), sim().getProgram(c.firstBank, 0)) << "where the answer says";
        for (int p = 1; p < 99; ++p)
            ASSERT_EQ(pluginSlot(c.answerBank, p), sim().getProgram(c.answerBank, p)) << p;
        const auto requests = sim().getReceivedSysex();
        ASSERT_EQ(requests.size(), 99);
        EXPECT_EQ(requests[1].getSysExData()[3], c.answerBank) << "the second request follows the answer";
    }
}

// A receive through the transfer start follows the whole chain and ends with 0x19 and 0x16.
TEST_F(BankTransfer, AReceiveFollowsTheChainToItsEnd)
{
    for (int p = 0; p < 99; ++p)
        sim().setProgram(6, p, pattern(500 + p));
    ASSERT_TRUE(state().StartBankTransfer(0, 6, true));
    const auto codes = waitForEnd(kFinished);
    state().CancelBankTransfer();
    EXPECT_EQ(count(codes, UpdateCode::BankReceiveProgress), 99);
    EXPECT_TRUE(contains(codes, kBankChanged));
    for (int p = 0; p < 99; ++p)
        ASSERT_EQ(pluginSlot(6, p), sim().getProgram(6, p)) << p;
}

// Nothing starts for a bank outside 0-7, nor for a one-bank transmit without a current bank.
TEST_F(BankTransfer, NothingStartsWithoutABank)
{
    const std::pair<int, int> currentAndTarget[] = { { -1, 0 }, { 8, 0 }, { 0, -1 }, { 0, 8 } };
    for (const auto& [current, target] : currentAndTarget)
    {
        state().m_Bank = current;
        EXPECT_FALSE(state().StartBankTransfer(100, target, false)) << current << " " << target;
        EXPECT_FALSE(state().m_TransferDialog.load());
        EXPECT_EQ(state().m_TransferMode, -1);
    }
    settle();
    EXPECT_TRUE(sim().getReceivedSysex().isEmpty());
}

// The instrument's dumps reach every instance on it. Those of one instance's receive go into the
// other's slots only: its sound and current program stay. What the instrument plays (an edit
// buffer dump) and a program it sends on its own still reach both.
TEST_F(BankTransfer, AnotherInstancesReceiveFillsTheSlotsOnly)
{
    for (int p = 0; p < 99; ++p)
        sim().setProgram(2, p, pattern(400 + p));
    Other other(*this);
    other.holdSound(55);
    settle(other);
    other.state->TakeUpdateCodes();

    ASSERT_TRUE(state().StartBankTransfer(0, 2, true));
    waitForEnd(kFinished);
    settle(other);
    state().CancelBankTransfer();

    for (int p = 0; p < 99; ++p)
        ASSERT_EQ(other.slot(2, p), sim().getProgram(2, p)) << p;
    other.expectSoundKept(55);
    const auto codes = other.state->TakeUpdateCodes();
    EXPECT_TRUE(codes.contains(kBankChanged));
    EXPECT_FALSE(codes.contains(kEditBufferReplaced));
    EXPECT_FALSE(codes.contains(kFinished));

    sim().setEditBuffer(pattern(66));
    state().Dump_Request(6, 0, 0);
    settle(other);
    EXPECT_EQ(state().m_PresetBank->m_Patch, pattern(66));
    EXPECT_EQ(other.state->m_PresetBank->m_Patch, pattern(66));

    state().Dump_Request(5, 3, 4);
    settle(other);
    for (auto* s : { &state(), other.state.get() })
    {
        EXPECT_EQ(s->m_PresetBank->m_Patch, sim().getProgram(3, 4));
        EXPECT_EQ(s->m_Bank, 3);
        EXPECT_EQ(s->m_Program, 4);
    }
}

// A dump counts as another instance's from when it arrived: applied only after that receive has
// ended (a busy message thread), it still goes into its slot only.
TEST_F(BankTransfer, AnotherInstancesDumpsAppliedLateAreStillItsDumps)
{
    for (int p = 0; p < 4; ++p)
        sim().setProgram(4, p, pattern(900 + p));
    Other other(*this);
    other.holdSound(56);
    settle(other);

    // This instance's receive takes four programs while the other applies nothing.
    ASSERT_TRUE(state().StartBankTransfer(0, 4, true));
    for (int answered = 1; answered <= 4; ++answered)
    {
        ASSERT_TRUE(Wait::until([&] { return programRequests() >= answered && sim().waitUntilIdle(0); }, 10000));
        ASSERT_TRUE(sim().waitUntilIdle(10000));
        state().ApplyReceived();
    }
    state().CancelBankTransfer();
    other.state->ApplyReceived();

    for (int p = 0; p < 4; ++p)
        EXPECT_EQ(other.slot(4, p), pattern(900 + p)) << p;
    other.expectSoundKept(56);
    settle(other);
}

// Two receives at once, one in each instance: each follows its own chain to its end, asking for
// each program once, and neither is carried on by the other's answers.
TEST_F(BankTransfer, TwoInstancesReceiveAtOnce)
{
    for (int p = 0; p < 99; ++p)
        sim().setProgram(3, p, pattern(800 + p));
    Other other(*this);
    settle(other);
    takeCodes();
    other.state->TakeUpdateCodes();

    ASSERT_TRUE(state().StartBankTransfer(0, 3, true));
    ASSERT_TRUE(other.state->StartBankTransfer(0, 3, true));
    const auto codes = waitForEnd(kFinished);
    std::vector<juce::uint32> otherCodes;
    EXPECT_TRUE(Wait::until([&] {
        for (auto c : other.state->TakeUpdateCodes())
            otherCodes.push_back(c);
        return contains(otherCodes, kFinished);
    }, 20000, true));
    settle(other);
    state().CancelBankTransfer();
    other.state->CancelBankTransfer();

    EXPECT_EQ(count(codes, UpdateCode::BankReceiveProgress), 99);
    EXPECT_EQ(count(otherCodes, UpdateCode::BankReceiveProgress), 99);
    EXPECT_EQ(sim().getReceivedSysex().size(), 2 * 99) << "a program was asked for more than once per receive";
    for (int p = 0; p < 99; ++p)
    {
        ASSERT_EQ(pluginSlot(3, p), sim().getProgram(3, p)) << p;
        ASSERT_EQ(other.slot(3, p), sim().getProgram(3, p)) << p;
    }
}

// A receive that ends without finishing, cancelled or with its instance closed, leaves nothing
// behind: a program the instrument then sends on its own is this instance's current program.
TEST_F(BankTransfer, AReceiveEndedHalfWayLeavesNothingBehind)
{
    for (bool close : { false, true })
    {
        auto other = std::make_unique<Other>(*this);
        settle(*other);
        const int before = sim().getReceivedSysex().size();
        ASSERT_TRUE(other->state->StartBankTransfer(0, 4, true));
        ASSERT_TRUE(Wait::until([&] { return sim().getReceivedSysex().size() >= before + 20; }, 20000, true));
        if (close)
        {
            other.reset();   // its receive still running
        }
        else
        {
            other->state->CancelBankTransfer();
            settle(*other);
        }
        settle();
        takeCodes();

        state().SEND_PROGRAM(false, 0, 0, pattern(90));
        state().Dump_Request(5, 6, 50);
        EXPECT_TRUE(waitForCode(kEditBufferReplaced)) << close;
        settle();
        EXPECT_EQ(state().m_PresetBank->m_Patch, sim().getProgram(6, 50)) << close;
        EXPECT_EQ(state().m_Bank, 6) << close;
        EXPECT_EQ(state().m_Program, 50) << close;
    }
}
