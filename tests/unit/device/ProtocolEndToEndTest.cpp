// The device state against the simulated instrument over in-process ports, in both editions: dump
// requests and bank receives, parameter edits judged by the instrument's own NRPN registers, and
// the instrument's edits reaching the processor's queue.

#include "support/InstrumentFixture.h"
#include "support/Wait.h"

#include "support/TestEdition.h"

#include <map>
#include <random>

namespace
{
using Codes = std::vector<juce::uint32>;

constexpr juce::uint32 kEditBufferReplaced = 0x11000000;
constexpr juce::uint32 kReceiveFinished = 0x16000000;
constexpr juce::uint32 kBankChanged = 0x19000000;

juce::Array<juce::uint8> editBuffer(MidiCntrState& s) { return s.m_PresetBank->m_Patch; }

Bytes bytesOf(const juce::MidiMessage& m) { return Bytes(m.getRawData(), m.getRawData() + m.getRawDataSize()); }

Bytes programRequest(int bank, int program)
{
    return { 0xF0, 0x01, 0x2B, 0x05, static_cast<juce::uint8>(bank), static_cast<juce::uint8>(program), 0xF7 };
}
} // namespace

class EndToEnd : public InstrumentFixture, public ::testing::WithParamInterface<bool>
{
public:
    EndToEnd() : m_Edition(GetParam()) {}

    // The instrument's memory made different from the plug-in's, so a receive has to move it.
    void fillInstrumentBanks(int firstBank, int lastBank)
    {
        for (int b = firstBank; b <= lastBank; ++b)
            for (int p = 0; p < 99; ++p)
                sim().setProgram(b, p, pattern(b * 99 + p + 1));
    }

    // The requests the instrument received, in order.
    void expectRequests(const std::vector<std::pair<int, int>>& slots)
    {
        std::vector<Bytes> requests;
        for (const auto& m : sim().getReceivedSysex())
            requests.push_back(bytesOf(m));
        std::vector<Bytes> expected;
        for (const auto& [bank, program] : slots)
            expected.push_back(programRequest(bank, program));
        EXPECT_EQ(requests, expected);
    }

    ScopedEdition m_Edition;
};

INSTANTIATE_TEST_SUITE_P(BothEditions, EndToEnd, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Controller" : "Instrument"; });

TEST_P(EndToEnd, EditBufferRequestTakesTheInstrumentsEditBuffer)
{
    sim().setEditBuffer(pattern(77));
    state().Dump_Request(6, 0, 0);
    ASSERT_TRUE(waitForCode(kEditBufferReplaced));
    EXPECT_EQ(editBuffer(state()), pattern(77));
    EXPECT_EQ(takeCodes(), Codes { kEditBufferReplaced });

    // The keyboard's device id is taken too.
    auto options = sim().getOptions();
    options.deviceId = 0x2A;
    sim().setOptions(options);
    sim().setEditBuffer(pattern(78));
    state().Dump_Request(6, 0, 0);
    ASSERT_TRUE(waitForCode(kEditBufferReplaced));
    EXPECT_EQ(editBuffer(state()), pattern(78));
}

TEST_P(EndToEnd, OneBankReceive)
{
    fillInstrumentBanks(2, 2);
    sim().clearLog();
    startBankReceive(0, 2);
    ASSERT_TRUE(waitForCode(kReceiveFinished));
    endBankReceive();
    settle();

    Codes expected;
    std::vector<std::pair<int, int>> slots;
    for (int p = 0; p < 99; ++p)
    {
        expected.push_back(0x17000200u + static_cast<juce::uint32>(p));
        slots.emplace_back(2, p);
    }
    expected.push_back(kBankChanged);
    expected.push_back(kReceiveFinished);
    EXPECT_EQ(takeCodes(), expected);
    expectRequests(slots);
    for (int p = 0; p < 99; ++p)
        ASSERT_EQ(pluginSlot(2, p), sim().getProgram(2, p)) << "program " << p;
    EXPECT_EQ(pluginSlot(3, 0), pluginSlot(7, 0)) << "the next bank is untouched (U4 and F4 start alike)";
}

TEST_P(EndToEnd, AllUserBanksReceive)
{
    fillInstrumentBanks(0, 3);
    const auto factory = pluginSlot(4, 0);
    sim().clearLog();
    startBankReceive(777, 0);
    ASSERT_TRUE(waitForCode(kReceiveFinished, 60000));
    endBankReceive();
    settle();

    const auto codes = takeCodes();
    ASSERT_EQ(codes.size(), 4u * 99u + 2u);
    std::vector<std::pair<int, int>> slots;
    for (int b = 0; b < 4; ++b)
        for (int p = 0; p < 99; ++p)
        {
            EXPECT_EQ(codes[static_cast<size_t>(b * 99 + p)], 0x17000000u | static_cast<juce::uint32>(b << 8 | p));
            slots.emplace_back(b, p);
        }
    EXPECT_EQ(codes[396], kBankChanged);
    EXPECT_EQ(codes[397], kReceiveFinished);
    expectRequests(slots);
    for (int b = 0; b < 4; ++b)
        for (int p = 0; p < 99; ++p)
            ASSERT_EQ(pluginSlot(b, p), sim().getProgram(b, p)) << "bank " << b << " program " << p;
    EXPECT_EQ(pluginSlot(4, 0), factory);
}

// Each request waits for the answer to the one before: an instrument that does not answer gets
// one request, a late one gets the rest late.
TEST_P(EndToEnd, BankReceiveWaitsForEachAnswer)
{
    auto options = sim().getOptions();
    options.answerNever = true;
    sim().setOptions(options);
    sim().clearLog();
    startBankReceive(0, 6);
    settle();
    // Three turns of a timer of the receive's watch period: a request sent on a beat rather than
    // after an answer would have gone meanwhile.
    ASSERT_TRUE(Wait::timerTurns(20, 3));
    settle();
    expectRequests({ { 6, 0 } });
    EXPECT_TRUE(takeCodes().empty());
    endBankReceive();

    fillInstrumentBanks(6, 6);
    options.answerNever = false;
    options.answerDelayMs = 3;
    options.splitParts = 4;
    sim().setOptions(options);
    sim().clearLog();
    startBankReceive(0, 6);
    ASSERT_TRUE(waitForCode(kReceiveFinished));
    endBankReceive();
    std::vector<std::pair<int, int>> slots;
    for (int p = 0; p < 99; ++p)
        slots.emplace_back(6, p);
    expectRequests(slots);
    for (int p = 0; p < 99; ++p)
        ASSERT_EQ(pluginSlot(6, p), sim().getProgram(6, p)) << "program " << p;
}

// Answers that name another slot than the one asked for: the chain follows them to the end of the
// bank they name.
TEST_P(EndToEnd, BankReceiveWithWrongAnswersFollowsThem)
{
    auto options = sim().getOptions();
    options.bankByte = 5;    // every program dump claims bank 5
    sim().setOptions(options);
    sim().clearLog();
    startBankReceive(0, 2);
    ASSERT_TRUE(waitForCode(kReceiveFinished));
    settle();
    EXPECT_EQ(sim().getReceivedSysex().size(), 99) << "asked for U3 P 1, then F2 P 2 to F2 P 99";
    const auto codes = takeCodes();
    ASSERT_FALSE(codes.empty());
    EXPECT_EQ(codes.front(), 0x17000500u);
    EXPECT_EQ(pluginSlot(5, 0), sim().getProgram(2, 0)) << "stored where the answer says";

    // A dump naming a program the instrument does not have ends the receive, and says so.
    options.bankByte = -1;
    options.programByte = 120;
    sim().setOptions(options);
    state().Dump_Request(5, 2, 0);
    settle();
    EXPECT_EQ(takeCodes(), (Codes { kBankChanged, 0x18000000 | MidiCntrState::kStopBadDump }));
    EXPECT_FALSE(state().m_BankReceive.load());
    endBankReceive();
}

// Whatever mix of screen edits, delayed edits, channel changes and port changes, the instrument's
// edit buffer ends with the last value the plug-in sent for each parameter, and nothing else
// changes: its own NRPN registers judge the shortened messages.
TEST_P(EndToEnd, EditsInAnyOrderReachTheRightParameters)
{
    auto other = m_Backend.addDevice("Other Port");
    ports().updateDeviceList(false);
    const auto start = pattern(5);
    sim().setEditBuffer(start);

    // Parameters whose number leads back to them; screen and delayed edits use separate ones, and
    // each delayed one keeps its delay, so that each parameter's messages arrive in the order they
    // were sent.
    std::vector<int> screenIds, delayedIds;
    for (int id = 0; id < 1024; ++id)
    {
        const int number = state().m_IdToNrpn[id];
        if (number < 0 || state().m_NrpnToId[number] != id)
            continue;
        ((id * 7) % 3 == 0 ? delayedIds : screenIds).push_back(id);
    }
    ASSERT_GT(screenIds.size(), 100u);

    std::mt19937 random(1234);
    auto pick = [&](const std::vector<int>& ids) {
        // A few favourites, so that shortened messages are common.
        const auto n = static_cast<int>(ids.size());
        const int index = std::uniform_int_distribution<int>(0, 9)(random) < 7
                              ? std::uniform_int_distribution<int>(0, 3)(random)
                              : std::uniform_int_distribution<int>(0, n - 1)(random);
        return ids[static_cast<size_t>(index)];
    };

    // What reaches the other port, kept for as long as its device may deliver.
    auto otherLog = std::make_shared<ByteLog>();
    other->setReceiver([otherLog](const juce::uint8* data, int size) { otherLog->add(data, size); });

    std::map<int, int> meant;
    bool onInstrument = true;
    double lastDue = 0;

    // Once everything sent has landed, the delayed edits too, the instrument holds exactly what
    // was meant.
    auto wrongValues = [&] {
        settle(lastDue);
        const auto result = sim().getEditBuffer();
        int wrong = 0;
        for (int id = 0; id < 1024 && id < result.size(); ++id)
        {
            const auto it = meant.find(id);
            const int expected = it != meant.end() ? it->second : start[id];
            if (result[id] != expected && ++wrong <= 10)
                ADD_FAILURE() << "id " << id << ": instrument holds " << int(result[id]) << ", meant " << expected;
        }
        return wrong;
    };

    for (int step = 0; step < 2000; ++step)
    {
        const int action = std::uniform_int_distribution<int>(0, 99)(random);
        if (action < 50)
        {
            const int id = pick(screenIds);
            const int value = std::uniform_int_distribution<int>(0, 255)(random);
            state().Send_PARAM(id, value, 0, 48000.0);
            if (onInstrument)
                meant[id] = value;
        }
        else if (action < 80)
        {
            const int id = pick(delayedIds);
            const int value = std::uniform_int_distribution<int>(0, 255)(random);
            // Host automation holds one parameter back by one delay at a time.
            const int delay = 4 * (1 + (id / 3) % 3);
            state().Send_PARAM(id, value, delay, 48000.0);
            if (onInstrument)
                meant[id] = value;
            lastDue = std::max(lastDue, juce::Time::getMillisecondCounterHiRes() + delay);
        }
        else if (action < 86)
        {
            state().m_Channel = std::uniform_int_distribution<int>(1, 16)(random);
        }
        else if (action < 95)
        {
            juce::Thread::sleep(std::uniform_int_distribution<int>(0, 13)(random));
        }
        else if (action < 98)
        {
            if (onInstrument)
            {
                ASSERT_EQ(wrongValues(), 0) << "at step " << step;
            }
        }
        else
        {
            // What was sent lands first: a port change drops what its old output still holds.
            if (onInstrument)
            {
                ASSERT_EQ(wrongValues(), 0) << "at step " << step;
            }
            else
            {
                sentUpTo(*otherLog, lastDue);
            }
            onInstrument = ! onInstrument;
            state().open_Device(false, deviceIndex(onInstrument ? m_SimDevice : other));
        }
    }
    if (onInstrument)
    {
        EXPECT_EQ(wrongValues(), 0);
    }
    EXPECT_GT(meant.size(), 10u);
}

TEST_P(EndToEnd, InstrumentEditsReachTheHostParameterQueue)
{
    struct Case
    {
        int number, value, expectedId;
    };
    const Case cases[] = {
        { 18, 100, 1 }, { 511, 128, 423 }, { 0, 5, 0 }, { 530, 16383, 513 }, { 941, 1, 676 }, { 72, 3, 40 },
        { 14, 9, -1 }, { 526, 9, -1 }, { 1024, 3, -1 }, { 1030, 1, -1 }, { 2000, 1, -1 },
    };
    std::vector<int> expected;
    for (const auto& c : cases)
    {
        sim().sendNrpn(1, c.number, c.value);
        if (c.expectedId >= 0)
            expected.push_back(c.expectedId << 16 | c.value);
    }
    settle();
    EXPECT_EQ(hostParams(), expected);
    EXPECT_EQ(sim().getGlobals()[0], 3) << "the instrument's own global moved; the plug-in's did not";
    EXPECT_EQ(static_cast<const juce::uint8*>(state().m_GlobalData.getData())[0], 0);
}

TEST_P(EndToEnd, InstrumentProgramChangeSelectsFromThePluginsBank)
{
    state().m_Bank = 0;
    state().m_Program = 0;
    sim().clearLog();
    sim().sendProgramChange(1, 3, 12);
    ASSERT_TRUE(waitForCode(kEditBufferReplaced));
    settle();
    EXPECT_EQ(state().m_Bank, 3);
    EXPECT_EQ(state().m_Program, 12);
    EXPECT_EQ(editBuffer(state()), pluginSlot(3, 12));
}

// Broken answers, as the instrument's options make them, reach the plug-in through a real input
// and change nothing; a good answer afterwards is taken as usual.
TEST_P(EndToEnd, HostileAnswersChangeNothing)
{
    fillInstrumentBanks(1, 1);
    sim().setEditBuffer(pattern(40));
    std::vector<juce::Array<juce::uint8>> banksBefore;
    for (auto* bank : state().m_Banks)
        banksBefore.push_back(bank->m_Data);
    const auto editBefore = editBuffer(state());

    // Which answers each case breaks: program dumps only, or the edit buffer dump as well.
    struct Case
    {
        const char* what;
        bool editBufferToo;
        std::function<void(SimulatedProphet12::Options&)> change;
    };
    const Case cases[] = {
        { "device id 2C", true, [](auto& o) { o.deviceId = 0x2C; } },
        { "device id 01", true, [](auto& o) { o.deviceId = 0x01; } },
        { "one byte short", true, [](auto& o) { o.lengthChange = -1; } },
        { "three bytes long", true, [](auto& o) { o.lengthChange = -1175; } },
        { "bank 9", false, [](auto& o) { o.bankByte = 9; } },
        { "program 120", false, [](auto& o) { o.programByte = 120; } },
        { "program 99", false, [](auto& o) { o.programByte = 99; } },
        { "short and split", true, [](auto& o) { o.lengthChange = -1; o.splitParts = 7; } },
    };
    for (const auto& c : cases)
    {
        SimulatedProphet12::Options options;
        c.change(options);
        sim().setOptions(options);
        state().Dump_Request(5, 1, 3);
        if (c.editBufferToo)
            state().Dump_Request(6, 0, 0);
        settle();
        EXPECT_TRUE(takeCodes().empty()) << c.what;
    }

    // A System Exclusive message that never ends, then a note and a good answer.
    const juce::uint8 start[] = { 0xF0, 0x01, 0x2B, 0x03 };
    sim().sendRaw(start, sizeof(start));
    std::vector<juce::uint8> body(4096, 0x11);
    for (int i = 0; i < 256; ++i)
        sim().sendRaw(body.data(), static_cast<int>(body.size()));
    settle();
    EXPECT_TRUE(takeCodes().empty());

    for (int b = 0; b < state().m_Banks.size(); ++b)
        EXPECT_TRUE(state().m_Banks[b]->m_Data == banksBefore[static_cast<size_t>(b)]) << "bank " << b;
    EXPECT_EQ(editBuffer(state()), editBefore);
    EXPECT_EQ(state().m_Bank, 0);
    EXPECT_EQ(state().m_Program, 0);
    EXPECT_TRUE(hostParams().empty());

    // Split, with the keyboard's id and a byte too many, is still a good dump.
    SimulatedProphet12::Options good;
    good.deviceId = 0x2A;
    good.lengthChange = 1;
    good.splitParts = 5;
    sim().setOptions(good);
    state().Dump_Request(5, 1, 3);
    ASSERT_TRUE(waitForCode(kEditBufferReplaced));
    EXPECT_EQ(pluginSlot(1, 3), sim().getProgram(1, 3));
    EXPECT_EQ(editBuffer(state()), sim().getProgram(1, 3));
    EXPECT_EQ(takeCodes(), (Codes { kBankChanged, kEditBufferReplaced }));
}
