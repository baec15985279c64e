/*
 * Drives a SimulatedProphet12 through a VirtualMidiBackend using MIDI_PORTS_Control, the way the
 * plug-in talks to the instrument, and checks its memory, its answers to System Exclusive
 * requests, NRPN edits, bank and program selection, logging, the dumps it stores, its answer
 * options and the traffic its front panel sends. The fixture opens output and input port 0 on the
 * backend, the simulator being the only device added, and records every answer in a
 * RecordingMidiCallback. Each send goes through settle, which waits until the simulator has logged
 * as many received messages as the test has sent in total and then until it is idle, so each check
 * sees a finished exchange. m_Sent keeps growing over a test, so settle compares running totals
 * rather than per-call counts.
 */
#include <gtest/gtest.h>

#include "device/MIDI_PORTS_Control.h"
#include "device/programs/ProgramFormat.h"
#include "device/simulated/SimulatedProphet12.h"
#include "device/simulated/VirtualMidiBackend.h"
#include "resources/BuiltinData.h"
#include "support/RecordingMidiCallback.h"
#include "support/Wait.h"

#include <vector>

using Bytes = std::vector<int>;

namespace
{
// Copies the raw bytes into ints so whole messages compare with == and print readably on failure.
Bytes bytesOf(const juce::MidiMessage& m)
{
    return Bytes(m.getRawData(), m.getRawData() + m.getRawDataSize());
}

juce::Array<juce::uint8> factoryProgram(int factoryBank, int program)
{
    // Reads a record straight from the resource, at the bank offset plus the slot times the record
    // size, for comparison with the simulator's memory.
    const auto* start = resource_BankFolder_p12data_p12 + ProgramFormat::bankOffset(factoryBank)
                        + program * ProgramFormat::kRecordSize;
    return juce::Array<juce::uint8>(start, ProgramFormat::kRecordSize);
}

// Starts from a zeroed record of kRecordSize bytes and unpacks kPackedSize bytes into it; the
// caller passes a pointer just past the dump header.
juce::Array<juce::uint8> unpacked(const juce::uint8* packed)
{
    juce::Array<juce::uint8> record;
    record.insertMultiple(0, 0, ProgramFormat::kRecordSize);
    ProgramFormat::unpack(packed, ProgramFormat::kPackedSize, record.getRawDataPointer());
    return record;
}

// Byte i is (i * 7 + seed) & 0xFF, so different seeds give different records and values above 127
// occur; with seed 3, byte 36 is 255 and byte 37 wraps to 6.
juce::Array<juce::uint8> patternRecord(int seed)
{
    juce::Array<juce::uint8> record;
    for (int i = 0; i < ProgramFormat::kRecordSize; ++i)
        record.add((juce::uint8) ((i * 7 + seed) & 0xFF));
    return record;
}

juce::MemoryBlock blockOf(const juce::Array<juce::uint8>& bytes)
{
    return juce::MemoryBlock(bytes.getRawDataPointer(), (size_t) bytes.size());
}

// Each value is cut to its low 8 bits and appended one byte at a time.
juce::MemoryBlock blockOf(std::initializer_list<int> values)
{
    juce::MemoryBlock block;
    for (int v : values)
    {
        const auto b = (juce::uint8) v;
        block.append(&b, 1);
    }
    return block;
}

class SimulatedProphet12Test : public ::testing::Test
{
protected:
    // Runs after all members exist, so the simulator's device is already listed when port 0 is
    // opened; answers arrive at `callback` through the input port.
    SimulatedProphet12Test()
    {
        ports.updateDeviceList(false);
        ports.openDevice(false, 0, nullptr);
        ports.updateDeviceList(true);
        ports.openDevice(true, 0, &callback);
    }

    // Sends a block of `messages` messages, then waits until the instrument has taken them all
    // and its answers are through.
    void send(const juce::MemoryBlock& block, int messages = 1)
    {
        // Each call adds its message count to m_Sent through settle, so the `messages` argument
        // must match what the simulator will log.
        ports.Send_SYSEX(block);
        settle(messages);
    }

    void sendBuffer(const juce::MidiBuffer& buffer)
    {
        ports.SEND_MIDI(buffer);
        settle(buffer.getNumEvents());
    }

    void sendControllers(int channel, std::initializer_list<std::pair<int, int>> controllers)
    {
        juce::MidiBuffer buffer;
        for (const auto& c : controllers)
            buffer.addEvent(juce::MidiMessage::controllerEvent(channel, c.first, c.second), 0);
        sendBuffer(buffer);
    }

    // The ASSERTs here only leave this helper on failure; the calling test goes on, with the
    // failure recorded.
    void settle(int messages)
    {
        m_Sent += messages;
        // Answers are logged too, so only entries that are not answers count as received.
        auto received = [this] {
            int n = 0;
            for (const auto& entry : sim.getLog())
                n += entry.isAnswer ? 0 : 1;
            return n;
        };
        Wait::until([&] { return received() >= m_Sent; }, 10000);
        // Checked after the wait so that more messages than were sent also fails, not only too
        // few.
        ASSERT_EQ(received(), m_Sent);
        // Waiting for idle lets any answer the simulator produces reach the callback before the
        // test reads it.
        ASSERT_TRUE(sim.waitUntilIdle(10000));
    }

    int m_Sent = 0;

    // Declaration order matters: sim registers its device on backend, and ports is built on
    // backend after it; destruction runs the other way round.
    VirtualMidiBackend backend;
    SimulatedProphet12 sim { backend.addDevice(SimulatedProphet12::kPortName) };
    RecordingMidiCallback callback;
    MIDI_PORTS_Control ports { backend };
};
} // namespace

TEST_F(SimulatedProphet12Test, MemoryStartsFromTheFactoryData)
{
    const std::pair<int, int> slots[] = { { 0, 0 }, { 3, 50 }, { 4, 0 }, { 7, 98 } };
    for (const auto& s : slots)
        EXPECT_EQ(sim.getProgram(s.first, s.second), factoryProgram(s.first % 4, s.second)) << s.first << "/" << s.second;
    EXPECT_EQ(sim.getEditBuffer(), sim.getProgram(0, 0));
    // Bank 8 and program 99 lie outside memory and give an empty array.
    EXPECT_TRUE(sim.getProgram(8, 0).isEmpty());
    EXPECT_TRUE(sim.getProgram(0, 99).isEmpty());
    // The simulator keeps 26 global values.
    EXPECT_EQ(sim.getGlobals().size(), 26);
}

TEST_F(SimulatedProphet12Test, AnswersTheThreeRequestsWithDumps)
{
    sim.setProgram(2, 10, patternRecord(3));
    sim.setEditBuffer(patternRecord(9));
    sim.setGlobal(0, 5);
    sim.setGlobal(25, 7);

    // Request 0x05 names a bank and program, here 2 and 10; 0x06 asks for the edit buffer and 0x0E
    // for the globals.
    send(blockOf({ 0xF0, 0x01, 0x2B, 0x05, 0x02, 0x0A, 0xF7 }));
    send(blockOf({ 0xF0, 0x01, 0x2B, 0x06, 0xF7 }));
    send(blockOf({ 0xF0, 0x01, 0x2B, 0x0E, 0xF7 }));
    ASSERT_TRUE(callback.waitForMessages(3, 10000));
    const auto answers = callback.getMessages();

    const auto program = bytesOf(answers[0]);
    // The program dump is a 6-byte header naming the bank and program, packed data and 0xF7; the
    // edit buffer dump below has a 4-byte header, so 1176 bytes.
    ASSERT_EQ(program.size(), 1178u);
    EXPECT_EQ(Bytes(program.begin(), program.begin() + 6), (Bytes { 0xF0, 0x01, 0x2B, 0x02, 0x02, 0x0A }));
    EXPECT_EQ(program.back(), 0xF7);
    EXPECT_EQ(unpacked(answers[0].getRawData() + 6), patternRecord(3));

    const auto edit = bytesOf(answers[1]);
    ASSERT_EQ(edit.size(), 1176u);
    EXPECT_EQ(Bytes(edit.begin(), edit.begin() + 4), (Bytes { 0xF0, 0x01, 0x2B, 0x03 }));
    EXPECT_EQ(unpacked(answers[1].getRawData() + 4), patternRecord(9));

    const auto globals = bytesOf(answers[2]);
    // The header is four bytes and each global follows as one byte, so globals[4] is global 0 (set
    // to 5) and globals[4 + 25] is global 25: 4 + 26 + 1 = 31 bytes.
    ASSERT_EQ(globals.size(), 5u + 26u);
    EXPECT_EQ(Bytes(globals.begin(), globals.begin() + 5), (Bytes { 0xF0, 0x01, 0x2B, 0x0F, 5 }));
    EXPECT_EQ(globals[4 + 25], 7);
    EXPECT_EQ(globals.back(), 0xF7);

    // The log has each request before its answer.
    const auto log = sim.getLog();
    // Three requests and three answers, alternating request then answer.
    ASSERT_EQ(log.size(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(log[i].isAnswer, i % 2 == 1);
}

TEST_F(SimulatedProphet12Test, IgnoresRequestsItCannotAnswer)
{
    const std::initializer_list<int> requests[] = {
        { 0xF0, 0x01, 0x2B, 0x05, 0x08, 0x00, 0xF7 }, // bank 8
        { 0xF0, 0x01, 0x2B, 0x05, 0x00, 0x63, 0xF7 }, // program 99
        { 0xF0, 0x01, 0x2B, 0x05, 0x00, 0xF7 },       // short
        { 0xF0, 0x02, 0x2B, 0x06, 0xF7 },             // another maker
        { 0xF0, 0x01, 0x2C, 0x06, 0xF7 },             // another device
        { 0xF0, 0x01, 0x2B, 0x07, 0xF7 },             // unknown
    };
    for (const auto& r : requests)
        send(blockOf(r));
    // Every malformed or unknown request is still recorded as received, yet none is answered.
    EXPECT_EQ(sim.getReceivedSysex().size(), 6);
    EXPECT_TRUE(callback.getMessages().isEmpty());
}

TEST_F(SimulatedProphet12Test, NrpnRegisterModelIsTheJudgeOfEdits)
{
    struct Step
    {
        const char* what;
        int channel;
        std::vector<std::pair<int, int>> controllers;
        // Only the sign is read: negative selects the globals, otherwise `index` is a byte of the
        // edit buffer.
        int recordByte;   // -1: a global
        int index;
        int expected;
    };
    // The NRPN number is CC 99 * 128 + CC 98 and the value CC 6 * 128 + CC 38, written when CC 38
    // arrives: CC 6 = 1 with CC 38 = 72 gives 200, and 99 = 4 with 98 = 18 gives 530.
    const Step steps[] = {
        { "full NRPN 18 is id 1", 1, { { 99, 0 }, { 98, 18 }, { 6, 0 }, { 38, 100 } }, 1, 1, 100 },
        { "CC 38 alone edits the same number", 1, { { 38, 101 } }, 1, 1, 101 },
        { "CC 6 and 38 set the high bits", 1, { { 6, 1 }, { 38, 72 } }, 1, 1, 200 },
        { "CC 6 alone changes nothing", 1, { { 6, 0 } }, 1, 1, 200 },
        { "another channel has registers of its own", 2, { { 99, 0 }, { 98, 72 } }, 1, 1, 200 },
        { "so channel 1 still edits id 1", 1, { { 38, 5 } }, 1, 1, 5 },
        { "layer B: NRPN 530 is id 513", 3, { { 99, 4 }, { 98, 18 }, { 6, 0 }, { 38, 7 } }, 1, 513, 7 },
        { "NRPN 1023 is id 935", 1, { { 99, 7 }, { 98, 127 }, { 6, 1 }, { 38, 0 } }, 1, 935, 128 },
        { "NRPN 511 is id 423", 1, { { 99, 3 }, { 98, 127 }, { 6, 0 }, { 38, 9 } }, 1, 423, 9 },
        { "NRPN 1024 + 3 is global 3", 1, { { 99, 8 }, { 98, 3 }, { 6, 0 }, { 38, 11 } }, -1, 3, 11 },
    };

    for (const auto& s : steps)
    {
        SCOPED_TRACE(s.what);
        const auto before = sim.getEditBuffer();
        const auto globalsBefore = sim.getGlobals();
        juce::MidiBuffer buffer;
        for (const auto& c : s.controllers)
            buffer.addEvent(juce::MidiMessage::controllerEvent(s.channel, c.first, c.second), 0);
        sendBuffer(buffer);

        // Puts the one expected change back so the whole edit buffer and globals can be compared
        // with their earlier state.
        auto after = sim.getEditBuffer();
        auto globalsAfter = sim.getGlobals();
        if (s.recordByte < 0)
        {
            EXPECT_EQ(globalsAfter[s.index], s.expected);
            globalsAfter.set(s.index, globalsBefore[s.index]);
        }
        else
        {
            EXPECT_EQ(after[s.index], s.expected);
            after.set(s.index, before[s.index]);
        }
        EXPECT_EQ(after, before) << "nothing else in the edit buffer";
        EXPECT_EQ(globalsAfter, globalsBefore) << "nothing else in the globals";
    }

    // Numbers that name nothing: NRPN 14, 1024 + 26 (past the globals), 127/127.
    const auto before = sim.getEditBuffer();
    const auto globalsBefore = sim.getGlobals();
    // NRPN 14 maps to no byte, 1024 + 26 is one past the last global, and 127 * 128 + 127 = 16383
    // is past everything.
    sendControllers(1, { { 99, 0 }, { 98, 14 }, { 6, 0 }, { 38, 1 } });
    sendControllers(1, { { 99, 8 }, { 98, 26 }, { 6, 0 }, { 38, 1 } });
    sendControllers(1, { { 99, 127 }, { 98, 127 }, { 6, 0 }, { 38, 1 } });
    EXPECT_EQ(sim.getEditBuffer(), before);
    EXPECT_EQ(sim.getGlobals(), globalsBefore);
}

TEST_F(SimulatedProphet12Test, BankSelectAndProgramChangeLoadASlot)
{
    juce::MidiBuffer select;
    // CC 32 names the bank, and the program change then loads that slot into the edit buffer.
    select.addEvent(juce::MidiMessage::controllerEvent(1, 32, 3), 0);
    select.addEvent(juce::MidiMessage::programChange(1, 10), 0);
    sendBuffer(select);
    EXPECT_EQ(sim.getEditBuffer(), sim.getProgram(3, 10));
    EXPECT_EQ(sim.getCurrentBank(), 3);
    EXPECT_EQ(sim.getCurrentProgram(), 10);

    // Out of range: nothing is loaded.
    sim.setEditBuffer(patternRecord(1));
    juce::MidiBuffer wrong;
    wrong.addEvent(juce::MidiMessage::controllerEvent(1, 32, 9), 0);
    wrong.addEvent(juce::MidiMessage::programChange(1, 0), 0);
    wrong.addEvent(juce::MidiMessage::controllerEvent(1, 32, 0), 0);
    wrong.addEvent(juce::MidiMessage::programChange(1, 120), 0);
    sendBuffer(wrong);
    EXPECT_EQ(sim.getEditBuffer(), patternRecord(1));
    // After CC 32 with 0 followed by program 120, the bank still reads 3: the bank selected by CC
    // 32 takes effect only with a program that loads.
    EXPECT_EQ(sim.getCurrentBank(), 3);
}

TEST_F(SimulatedProphet12Test, AppendsWhatItReceivesToAFileInOrderWithTimes)
{
    juce::TemporaryFile file(".log");
    file.getFile().replaceWithText("earlier line\n");
    // Logging to the same file can be started only once; the second call returns false.
    ASSERT_TRUE(sim.logReceivedTo(file.getFile()));
    EXPECT_FALSE(sim.logReceivedTo(file.getFile())) << "once only";

    juce::MidiBuffer buffer;
    buffer.addEvent(juce::MidiMessage::controllerEvent(2, 32, 3), 0);
    buffer.addEvent(juce::MidiMessage::programChange(2, 10), 0);
    buffer.addEvent(juce::MidiMessage::controllerEvent(2, 99, 0), 0);
    buffer.addEvent(juce::MidiMessage::controllerEvent(2, 38, 127), 0);
    sendBuffer(buffer);
    send(blockOf({ 0xF0, 0x01, 0x2B, 0x06, 0xF7 }));
    ASSERT_TRUE(callback.waitForMessages(1, 10000));

    juce::StringArray lines;
    lines.addLines(file.getFile().loadFileAsString().trimEnd());
    // Each line is a time, a space and the bytes in lowercase hex; channel 2 gives status b1 and
    // c1, 0x20 is CC 32 and 0x0a program 10. The request's answer does not appear.
    const juce::StringArray bytes { "b1 20 03", "c1 0a", "b1 63 00", "b1 26 7f", "f0 01 2b 06 f7" };
    ASSERT_EQ(lines.size(), 1 + bytes.size()) << lines.joinIntoString("|");
    EXPECT_EQ(lines[0], "earlier line") << "appended";
    double before = 0.0;
    for (int i = 0; i < bytes.size(); ++i)
    {
        const auto line = lines[i + 1];
        EXPECT_EQ(line.fromFirstOccurrenceOf(" ", false, false), bytes[i]) << "the answer is not logged";
        const double time = line.upToFirstOccurrenceOf(" ", false, false).getDoubleValue();
        // Times may be equal but never go back, and the last must be above zero.
        EXPECT_GE(time, before) << line;
        before = time;
    }
    EXPECT_GT(before, 0.0);
}

TEST_F(SimulatedProphet12Test, StoresTheDumpsItReceives)
{
    const auto before = sim.getEditBuffer();
    // The first argument is the device byte the simulator answers to; a program dump fills its
    // slot and leaves the edit buffer alone.
    send(blockOf(SimulatedProphet12::makeProgramDump(0x2B, 5, 20, patternRecord(4))));
    EXPECT_EQ(sim.getProgram(5, 20), patternRecord(4));
    EXPECT_EQ(sim.getEditBuffer(), before);

    send(blockOf(SimulatedProphet12::makeEditBufferDump(0x2B, patternRecord(6))));
    EXPECT_EQ(sim.getEditBuffer(), patternRecord(6));

    // Six dumps in one block go out in 6000-byte chunks and still arrive whole.
    juce::Array<juce::uint8> frames;
    for (int p = 0; p < 6; ++p)
        frames.addArray(SimulatedProphet12::makeProgramDump(0x2B, 1, p, patternRecord(10 + p)));
    // Six messages are logged for the one block, so settle is told 6.
    send(blockOf(frames), 6);
    for (int p = 0; p < 6; ++p)
        EXPECT_EQ(sim.getProgram(1, p), patternRecord(10 + p)) << p;

    // Out of range or short: nothing is stored.
    const auto bank1 = sim.getProgram(1, 0);
    auto shortDump = SimulatedProphet12::makeProgramDump(0x2B, 1, 0, patternRecord(99));
    // Removes the element at index 1000, leaving 1177 bytes, one short of a dump.
    shortDump.remove(1000);
    send(blockOf(shortDump));
    send(blockOf(SimulatedProphet12::makeProgramDump(0x2B, 9, 0, patternRecord(99))));
    EXPECT_EQ(sim.getProgram(1, 0), bank1);
}

TEST_F(SimulatedProphet12Test, AnswerOptions)
{
    struct Case
    {
        const char* what;
        SimulatedProphet12::Options options;
        int size;
        int index, value; // a byte of the answer to check
        int partials;
    };
    // Builds Options from the defaults with one change, so each case differs from normal in a
    // single way.
    auto with = [](auto change) {
        SimulatedProphet12::Options o;
        change(o);
        return o;
    };
    const Case cases[] = {
        { "keyboard id", with([](auto& o) { o.deviceId = 0x2A; }), 1178, 2, 0x2A, 0 },
        { "wrong id", with([](auto& o) { o.deviceId = 0x2C; }), 1178, 2, 0x2C, 0 },
        { "one byte short", with([](auto& o) { o.lengthChange = -1; }), 1177, 1176, 0xF7, 0 },
        { "one byte long", with([](auto& o) { o.lengthChange = 1; }), 1179, 1178, 0xF7, 0 },
        { "bank 9", with([](auto& o) { o.bankByte = 9; }), 1178, 4, 9, 0 },
        { "program 120", with([](auto& o) { o.programByte = 120; }), 1178, 5, 120, 0 },
        { "in four pieces", with([](auto& o) { o.splitParts = 4; }), 1178, 0, 0xF0, 3 },
        { "late", with([](auto& o) { o.answerDelayMs = 30; }), 1178, 3, 0x02, 0 },
        { "at DIN speed", with([](auto& o) { o.bytesPerSecond = SimulatedProphet12::kDinBytesPerSecond; }), 1178, 4, 2, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Cleared each round so getMessages()[0] is this case's answer.
        callback.clear();
        sim.setOptions(c.options);
        send(blockOf({ 0xF0, 0x01, 0x2B, 0x05, 0x02, 0x03, 0xF7 }));
        ASSERT_TRUE(callback.waitForMessages(1, 10000));
        const auto answer = bytesOf(callback.getMessages()[0]);
        EXPECT_EQ((int) answer.size(), c.size);
        EXPECT_EQ(answer[(size_t) c.index], c.value);
        EXPECT_EQ(callback.getPartials().size(), c.partials);
    }

    callback.clear();
    sim.setOptions(with([](auto& o) { o.answerNever = true; }));
    send(blockOf({ 0xF0, 0x01, 0x2B, 0x06, 0xF7 }));
    EXPECT_TRUE(callback.getMessages().isEmpty());
    // Every request counts as received, answered or not: nine cases plus the unanswered one make
    // ten.
    EXPECT_EQ(sim.getReceivedSysex().size(), (int) std::size(cases) + 1);
}

TEST_F(SimulatedProphet12Test, FrontPanelTrafficReachesThePlugIn)
{
    // Nine messages are expected: four controllers for the NRPN, bank select and program change,
    // note on and off, and one controller.
    sim.sendNrpn(1, 18, 77);
    sim.sendProgramChange(3, 2, 5);
    sim.sendNote(1, 60, 100);
    sim.sendNote(1, 60, 0);
    sim.sendController(16, 1, 64);
    ASSERT_TRUE(callback.waitForMessages(9, 10000));

    std::vector<Bytes> got;
    for (const auto& m : callback.getMessages())
        got.push_back(bytesOf(m));
    const std::vector<Bytes> expected = {
        { 0xB0, 99, 0 }, { 0xB0, 98, 18 }, { 0xB0, 6, 0 }, { 0xB0, 38, 77 },
        { 0xB2, 32, 2 }, { 0xC2, 5 },
        { 0x90, 60, 100 }, { 0x80, 60, 0 },
        { 0xBF, 1, 64 },
    };
    EXPECT_EQ(got, expected);

    // What the knob and the program button did stays in the instrument.
    EXPECT_EQ(sim.getCurrentBank(), 2);
    EXPECT_EQ(sim.getCurrentProgram(), 5);
    // The program change loaded slot 2/5 after the first NRPN, which is why the NRPN is sent again
    // before byte 1 is checked.
    EXPECT_EQ(sim.getEditBuffer(), sim.getProgram(2, 5));
    sim.sendNrpn(1, 18, 77);
    ASSERT_TRUE(sim.waitUntilIdle(10000));
    EXPECT_EQ(sim.getEditBuffer()[1], 77);
}
