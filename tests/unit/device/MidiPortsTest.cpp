/*
 * Tests MIDI_PORTS_Control against a RecordingMidiBackend that lists three devices and records
 * each backend call with its device identifier, so each test clears the records and then counts or
 * compares the calls one operation made. The fixture refreshes the device list before every open,
 * because openDevice takes an index into the list last refreshed. The cases cover sending with no
 * open output, the bytes of controllers and pitch bends, when queued buffers are timed to start,
 * the 6000-byte line between queued and chunked SysEx, the send-step epoch, opening and closing,
 * refreshes that keep or close open ports, and closing on destruction.
 */
#include <gtest/gtest.h>

#include "device/MIDI_PORTS_Control.h"
#include "support/RecordingMidiBackend.h"

#include <vector>

using Call = RecordingMidiBackend::Call;

namespace
{
// Frames the block as F0 ... F7 with middle bytes i % 128, so every data byte is seven-bit and a
// block split into chunks can be compared byte for byte once put back together. It needs a size of
// at least 2 for both framing bytes.
juce::MemoryBlock sysexOfSize(int size)
{
    juce::MemoryBlock block((size_t) size, true);
    auto* data = static_cast<juce::uint8*>(block.getData());
    data[0] = 0xF0;
    for (int i = 1; i < size - 1; ++i)
        data[i] = (juce::uint8) (i % 128);
    data[size - 1] = 0xF7;
    return block;
}

juce::Array<juce::MidiDeviceInfo> deviceList(std::initializer_list<std::pair<const char*, const char*>> devices)
{
    juce::Array<juce::MidiDeviceInfo> list;
    for (const auto& d : devices)
        list.add(juce::MidiDeviceInfo(d.first, d.second));
    return list;
}

// Turns records into their Call values as ints so a call sequence can be compared with a case's
// list.
std::vector<int> callsOf(const juce::Array<RecordingMidiBackend::Record>& records)
{
    std::vector<int> calls;
    for (const auto& r : records)
        calls.push_back((int) r.call);
    return calls;
}

class MidiPortsTest : public ::testing::Test
{
protected:
    MidiPortsTest()
    {
        // Indexes 0, 1 and 2 stand for Port A, Port B and Port C, identified as id-a, id-b and
        // id-c.
        backend.devices = deviceList({ { "Port A", "id-a" }, { "Port B", "id-b" }, { "Port C", "id-c" } });
    }

    void openOutput(int index)
    {
        ports.updateDeviceList(false);
        ports.openDevice(false, index, nullptr);
    }

    void openInput(int index)
    {
        ports.updateDeviceList(true);
        ports.openDevice(true, index, &callback);
    }

    // Counts only the records of one call made on one device, so calls on other ports do not
    // affect the count.
    int countOf(Call call, const juce::String& identifier) const
    {
        int n = 0;
        for (const auto& r : backend.recordsOf(call))
            n += r.identifier == identifier ? 1 : 0;
        return n;
    }

    RecordingMidiBackend backend;
    struct NullCallback : juce::MidiInputCallback
    {
        void handleIncomingMidiMessage(juce::MidiInput*, const juce::MidiMessage&) override {}
    } callback;
    // Declared after backend, so it is built after it and destroyed before it, and its destructor
    // can still close ports through the backend.
    MIDI_PORTS_Control ports { backend };
};
} // namespace

TEST_F(MidiPortsTest, WithoutAnOpenOutputNothingIsSentAndThePortIsLeftAlone)
{
    juce::MidiBuffer buffer;
    buffer.addEvent(juce::MidiMessage::noteOn(1, 60, (juce::uint8) 100), 0);

    auto sendEverything = [&] {
        ports.Send_CC(1, 7, 100);
        ports.Send_PitchBend(1, 8192);
        ports.SEND_MIDI(buffer);
        ports.Send_BUFFER_AFTER(buffer, 66, 48000.0);
        ports.sendBlockAt(buffer, 1.0, 1000.0);
        ports.Send_SYSEX(sysexOfSize(5));
        ports.Send_SYSEX(sysexOfSize(12000));
    };

    // With no output open, every kind of send leaves no record at all.
    sendEverything();
    EXPECT_TRUE(backend.records().isEmpty());

    // Closed again: the flag is down, so not even a long block touches the output's thread.
    openOutput(0);
    // After open and close, even the 12000-byte SysEx, which would otherwise clear the queue and
    // stop and restart the output's thread, makes no backend call.
    ports.closeDevice(false, 0);
    backend.clearRecords();
    sendEverything();
    EXPECT_TRUE(backend.records().isEmpty());
}

TEST_F(MidiPortsTest, ControllerAndPitchBendBytes)
{
    openOutput(0);

    struct Case { bool isBend; int channel, number, value; std::vector<int> expected; };
    // Channel 0 counts as 1, and 17 or -1 send nothing. Controller numbers and values are taken
    // mod 128, so 135 becomes 7. A bend value is split into low then high seven bits: 8192 gives
    // 00 40, 16383 gives 7F 7F, and 16384 keeps only its low 14 bits, 00 00.
    const Case cases[] = {
        { false, 0, 7, 100, { 0xB0, 0x07, 0x64 } },   // channel 0 counts as 1
        { false, 16, 7, 100, { 0xBF, 0x07, 0x64 } },
        { false, 17, 7, 100, {} },
        { false, -1, 7, 100, {} },
        { false, 1, 7, 128, { 0xB0, 0x07, 0x00 } },   // value sent modulo 128
        { false, 3, 135, 5, { 0xB2, 0x07, 0x05 } },   // controller too
        { true, 1, 0, 8192, { 0xE0, 0x00, 0x40 } },
        { true, 2, 0, 0, { 0xE1, 0x00, 0x00 } },
        { true, 0, 0, 16383, { 0xE0, 0x7F, 0x7F } },
        { true, 16, 0, 16384, { 0xEF, 0x00, 0x00 } }, // only the low 14 bits
        { true, 17, 0, 8192, {} },
        { true, -1, 0, 8192, {} },
    };

    for (const auto& c : cases)
    {
        backend.clearRecords();
        // On the fine clock of the NRPN sends, so a raw controller never lands inside one.
        const double before = juce::Time::getMillisecondCounterHiRes();
        if (c.isBend)
            ports.Send_PitchBend(c.channel, c.value);
        else
            ports.Send_CC(c.channel, c.number, c.value);
        const double after = juce::Time::getMillisecondCounterHiRes();

        // Each message is one queue call on id-a at 1000 samples per second, starting between the
        // before and after clock readings, with its single event at position 0.
        const auto queued = backend.recordsOf(Call::queue);
        SCOPED_TRACE(testing::Message() << (c.isBend ? "bend" : "cc") << " channel " << c.channel << " value " << c.value);
        if (c.expected.empty())
        {
            EXPECT_TRUE(backend.records().isEmpty());
            continue;
        }
        ASSERT_EQ(queued.size(), 1);
        EXPECT_EQ(queued[0].identifier, "id-a");
        EXPECT_EQ(queued[0].samplesPerSecond, 1000.0);
        EXPECT_GE(queued[0].startMs, before);
        EXPECT_LE(queued[0].startMs, after);
        ASSERT_EQ(queued[0].buffer.getNumEvents(), 1);
        const auto& record = queued.getReference(0);
        const auto event = *record.buffer.begin();
        EXPECT_EQ(event.samplePosition, 0);
        const auto* data = event.data;
        EXPECT_EQ(std::vector<int>(data, data + event.numBytes), c.expected);
    }
}

TEST_F(MidiPortsTest, BuffersLeaveNowOrAfterTheirDelay)
{
    openOutput(1);
    juce::MidiBuffer buffer;
    buffer.addEvent(juce::MidiMessage::controllerEvent(1, 99, 0), 0);
    buffer.addEvent(juce::MidiMessage::controllerEvent(1, 38, 5), 480);

    backend.clearRecords();
    double before = juce::Time::getMillisecondCounterHiRes();
    // With a rate of 48000 the event at sample 480 lies 10 ms into the buffer, and the whole
    // buffer starts 66 ms after the call.
    ports.Send_BUFFER_AFTER(buffer, 66, 48000.0);
    double after = juce::Time::getMillisecondCounterHiRes();
    auto queued = backend.recordsOf(Call::queue);
    ASSERT_EQ(queued.size(), 1);
    EXPECT_EQ(queued[0].identifier, "id-b");
    EXPECT_EQ(queued[0].samplesPerSecond, 48000.0);
    EXPECT_GE(queued[0].startMs, before + 66.0);
    EXPECT_LE(queued[0].startMs, after + 66.0);
    EXPECT_EQ(queued[0].buffer.getNumEvents(), 2);

    // A sample rate of 0 or less cannot time the events; they are taken as milliseconds. (Each
    // on a fresh output, so that nothing queued ahead moves it.)
    for (double rate : { 0.0, -44100.0 })
    {
        openOutput(1);
        backend.clearRecords();
        ports.Send_BUFFER_AFTER(buffer, 10, rate);
        queued = backend.recordsOf(Call::queue);
        ASSERT_EQ(queued.size(), 1);
        EXPECT_EQ(queued[0].samplesPerSecond, 1000.0);
    }

    openOutput(1);
    backend.clearRecords();
    before = juce::Time::getMillisecondCounterHiRes();
    // SEND_MIDI queues at once on the millisecond clock, so its sample positions count as
    // milliseconds.
    ports.SEND_MIDI(buffer);
    after = juce::Time::getMillisecondCounterHiRes();
    queued = backend.recordsOf(Call::queue);
    ASSERT_EQ(queued.size(), 1);
    EXPECT_EQ(queued[0].samplesPerSecond, 1000.0);
    EXPECT_GE(queued[0].startMs, before);
    EXPECT_LE(queued[0].startMs, after);
}

TEST_F(MidiPortsTest, SysexUpTo6000BytesIsQueuedLongerBlocksGoOutInChunks)
{
    openOutput(0);

    struct Case { int size; std::vector<int> calls; std::vector<int> chunks; };
    const int q = (int) Call::queue, now = (int) Call::sendNow, clear = (int) Call::clear;
    const int stop = (int) Call::stopThread, start = (int) Call::startThread;
    // Up to 6000 bytes a block is queued in one call. Above that the queue is cleared, the thread
    // stopped, the block sent at once in chunks of at most 6000, and the thread started again:
    // 12001 bytes go out as 6000, 6000 and 1.
    const Case cases[] = {
        { 5, { q }, {} },
        { 6000, { q }, {} },
        { 6001, { clear, stop, now, now, start }, { 6000, 1 } },
        { 12000, { clear, stop, now, now, start }, { 6000, 6000 } },
        { 12001, { clear, stop, now, now, now, start }, { 6000, 6000, 1 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.size);
        backend.clearRecords();
        const auto block = sysexOfSize(c.size);
        ports.Send_SYSEX(block);
        const auto records = backend.records();
        EXPECT_EQ(callsOf(records), c.calls);

        juce::MemoryBlock sent;
        std::vector<int> chunks;
        for (const auto& r : records)
        {
            if (r.call == Call::sendNow)
            {
                chunks.push_back((int) r.bytes.getSize());
                sent.append(r.bytes.getData(), r.bytes.getSize());
            }
            if (r.call == Call::queue)
                for (const auto m : r.buffer)
                    sent.append(m.data, (size_t) m.numBytes);
        }
        EXPECT_EQ(chunks, c.chunks);
        // Whichever path a block takes, the bytes sent put back together equal the block.
        EXPECT_TRUE(sent == block);
    }

    backend.clearRecords();
    // An empty block causes no backend call.
    ports.Send_SYSEX(juce::MemoryBlock());
    EXPECT_TRUE(backend.records().isEmpty());
}

TEST_F(MidiPortsTest, SendStepEpochMovesWhenTheNrpnRegistersCannotBeTrusted)
{
    // Reads the epoch by running a send step whose callback only stores the value it is handed.
    auto epoch = [this] {
        juce::uint32 e = 0;
        ports.runSendStep([&](juce::uint32 value) { e = value; });
        return e;
    };

    juce::uint32 last = epoch();
    auto moved = [&] {
        const auto e = epoch();
        const bool changed = e != last;
        last = e;
        return changed;
    };

    openOutput(0);
    EXPECT_TRUE(moved()) << "output opened";

    juce::MidiBuffer nrpn;
    nrpn.addEvent(juce::MidiMessage::controllerEvent(1, 99, 0), 0);
    ports.SEND_MIDI(nrpn);
    ports.Send_SYSEX(sysexOfSize(7));
    ports.Send_CC(1, 7, 1);
    ports.Send_PitchBend(1, 0);
    // SEND_MIDI, a short SysEx, controller 7 and a pitch bend leave the epoch where it was.
    EXPECT_FALSE(moved()) << "ordinary sends";

    // A raw send of any of the four NRPN controllers 6, 38, 98 and 99 moves the epoch, unlike
    // controller 7 above.
    for (int controller : { 6, 38, 98, 99 })
    {
        ports.Send_CC(1, controller, 1);
        EXPECT_TRUE(moved()) << "raw controller " << controller;
    }

    ports.Send_SYSEX(sysexOfSize(6001));
    // Over 6000 bytes the queue is cleared, so any NRPN still queued is lost and the epoch moves.
    EXPECT_TRUE(moved()) << "queue dropped";

    ports.openDevice(false, 99, nullptr);
    EXPECT_TRUE(moved()) << "even a failed open deselects the output";
}

TEST_F(MidiPortsTest, OpenOutputCases)
{
    ports.updateDeviceList(false);

    // One past the end: the names are refilled, nothing opens.
    ports.openDevice(false, 3, nullptr);
    // Index 3 is one past the end: the names are read again, but no port opens and the index stays
    // -1.
    EXPECT_EQ(ports.m_OutNames, juce::StringArray({ "Port A", "Port B", "Port C" }));
    EXPECT_EQ(ports.m_OutIndex.load(), -1);
    EXPECT_FALSE(ports.m_OutOpen.load());
    EXPECT_EQ(backend.outputsOpened, 0);
    ports.openDevice(false, -1, nullptr);
    EXPECT_EQ(backend.outputsOpened, 0);

    ports.openDevice(false, 0, nullptr);
    EXPECT_EQ(ports.m_OutIndex.load(), 0);
    EXPECT_TRUE(ports.m_OutOpen.load());
    EXPECT_EQ(countOf(Call::startThread, "id-a"), 1);

    // Output 1 over output 0: 0 stays open in its entry, unselected.
    ports.openDevice(false, 1, nullptr);
    EXPECT_EQ(ports.m_OutIndex.load(), 1);
    EXPECT_EQ(countOf(Call::closeOutput, "id-a"), 0);
    // The unselected entry keeps its port open, while sends go only to the selected id-b.
    EXPECT_NE(ports.m_Outputs[0]->m_Output, nullptr);
    backend.clearRecords();
    ports.Send_CC(1, 7, 1);
    ASSERT_EQ(backend.recordsOf(Call::queue).size(), 1);
    EXPECT_EQ(backend.recordsOf(Call::queue)[0].identifier, "id-b");

    // The same entry again: the port it held goes, a new one takes over.
    ports.openDevice(false, 1, nullptr);
    EXPECT_EQ(countOf(Call::closeOutput, "id-b"), 1);
    EXPECT_EQ(countOf(Call::startThread, "id-b"), 1);
    EXPECT_TRUE(ports.m_OutOpen.load());

    // The system no longer lists the device: the open fails and still releases the old port.
    backend.devices.remove(1);
    backend.clearRecords();
    ports.openDevice(false, 1, nullptr);
    EXPECT_EQ(ports.m_OutIndex.load(), -1);
    EXPECT_FALSE(ports.m_OutOpen.load());
    EXPECT_EQ(countOf(Call::closeOutput, "id-b"), 1);
    // The entry stays in place with no port, and the refilled names no longer list Port B.
    EXPECT_EQ(ports.m_Outputs[1]->m_Output, nullptr);
    EXPECT_EQ(ports.m_OutNames, juce::StringArray({ "Port A", "Port C" }));
}

TEST_F(MidiPortsTest, OpenAndCloseInput)
{
    ports.updateDeviceList(true);
    ports.openDevice(true, 3, &callback);
    EXPECT_EQ(ports.m_InNames, juce::StringArray({ "Port A", "Port B", "Port C" }));
    EXPECT_EQ(ports.m_InIndex.load(), -1);
    EXPECT_FALSE(ports.m_InOpen.load());
    EXPECT_EQ(backend.inputsOpened, 0);

    ports.openDevice(true, 2, &callback);
    EXPECT_EQ(ports.m_InIndex.load(), 2);
    EXPECT_TRUE(ports.m_InOpen.load());
    EXPECT_EQ(countOf(Call::startInput, "id-c"), 1);

    ports.closeDevice(true, ports.m_InIndex);
    EXPECT_FALSE(ports.m_InOpen.load());
    // Closing lowers m_InOpen and closes id-c's input but leaves m_InIndex at 2.
    EXPECT_EQ(ports.m_InIndex.load(), 2);
    EXPECT_EQ(countOf(Call::stopInput, "id-c"), 1);
    EXPECT_EQ(countOf(Call::closeInput, "id-c"), 1);

    // Twice: only the flag.
    const int recorded = backend.records().size();
    // The flag is raised by hand to show that a second close lowers it without another backend
    // call.
    ports.m_InOpen = true;
    ports.closeDevice(true, ports.m_InIndex);
    EXPECT_FALSE(ports.m_InOpen.load());
    EXPECT_EQ(backend.records().size(), recorded);

    // Outside the list: nothing at all.
    ports.m_InOpen = true;
    // Indexes 3 and -1 are outside the list, so closing them leaves even the flag raised.
    ports.closeDevice(true, 3);
    ports.closeDevice(true, -1);
    EXPECT_TRUE(ports.m_InOpen.load());
}

TEST_F(MidiPortsTest, RefreshKeepsOpenPortsOfDevicesStillListed)
{
    openOutput(1);
    openInput(1);
    auto* openOut = ports.m_Outputs[1].get();
    auto* openIn = ports.m_Inputs[1].get();
    backend.clearRecords();

    struct Case
    {
        const char* what;
        juce::Array<juce::MidiDeviceInfo> devices;
        int openAt;        // where the open entry is afterwards; -1: gone
    };
    // A device that keeps both its name and identifier keeps its entry object and open ports, even
    // when it moves to a new position. Renaming id-b counts as a removal and closes both of its
    // ports.
    const Case cases[] = {
        { "unchanged", backend.devices, 1 },
        { "inserted before", deviceList({ { "Port A", "id-a" }, { "New", "id-n" }, { "Port B", "id-b" }, { "Port C", "id-c" } }), 2 },
        { "inserted after", deviceList({ { "Port A", "id-a" }, { "New", "id-n" }, { "Port B", "id-b" }, { "Port C", "id-c" }, { "Z", "id-z" } }), 2 },
        { "renamed", deviceList({ { "Port A", "id-a" }, { "New", "id-n" }, { "Port B 2", "id-b" }, { "Port C", "id-c" } }), -1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        backend.devices = c.devices;
        ports.updateDeviceList(false);
        ports.updateDeviceList(true);

        ASSERT_EQ(ports.m_Outputs.size(), c.devices.size());
        for (int i = 0; i < c.devices.size(); ++i)
        {
            EXPECT_EQ(ports.m_Outputs[i]->m_Info.name, c.devices[i].name);
            EXPECT_EQ(ports.m_Inputs[i]->m_Info.identifier, c.devices[i].identifier);
        }
        // Indexes and flags wait for the open that follows a refresh.
        EXPECT_EQ(ports.m_OutIndex.load(), 1);
        // A refresh leaves m_OutIndex, m_InIndex and the open flags as they were; an open after
        // the refresh sets them again.
        EXPECT_TRUE(ports.m_OutOpen.load());
        EXPECT_EQ(ports.m_InIndex.load(), 1);
        EXPECT_TRUE(ports.m_InOpen.load());

        if (c.openAt >= 0)
        {
            EXPECT_EQ(ports.m_Outputs[c.openAt].get(), openOut);
            EXPECT_EQ(ports.m_Inputs[c.openAt].get(), openIn);
            EXPECT_NE(openOut->m_Output, nullptr);
            EXPECT_NE(openIn->m_Input, nullptr);
            EXPECT_EQ(countOf(Call::closeOutput, "id-b"), 0);
            EXPECT_EQ(countOf(Call::closeInput, "id-b"), 0);
            // Sends still reach the device that was opened, wherever its entry went.
            backend.clearRecords();
            ports.Send_CC(1, 7, 1);
            ASSERT_EQ(backend.recordsOf(Call::queue).size(), 1);
            EXPECT_EQ(backend.recordsOf(Call::queue)[0].identifier, "id-b");
        }
        else
        {
            EXPECT_EQ(countOf(Call::closeOutput, "id-b"), 1);
            EXPECT_EQ(countOf(Call::closeInput, "id-b"), 1);
            for (auto* e : ports.m_Outputs)
                EXPECT_EQ(e->m_Output, nullptr);
            backend.clearRecords();
            ports.Send_CC(1, 7, 1);
            EXPECT_TRUE(backend.recordsOf(Call::queue).isEmpty());
        }
    }
}

TEST_F(MidiPortsTest, RefreshDropsAndClosesARemovedDevice)
{
    openOutput(0);
    openOutput(2); // output 0 stays open, unselected
    openInput(2);
    backend.clearRecords();

    backend.devices.remove(2);
    ports.updateDeviceList(false);
    ports.updateDeviceList(true);
    // Removing id-c drops its entries and closes both of its ports, while the unselected output on
    // id-a stays open.
    EXPECT_EQ(ports.m_Outputs.size(), 2);
    EXPECT_EQ(countOf(Call::closeOutput, "id-c"), 1);
    EXPECT_EQ(countOf(Call::closeInput, "id-c"), 1);
    EXPECT_EQ(countOf(Call::closeOutput, "id-a"), 0);

    // The selected output was the removed one, so the send queues nothing.
    ports.Send_CC(1, 7, 1);
    EXPECT_TRUE(backend.recordsOf(Call::queue).isEmpty());
}

TEST_F(MidiPortsTest, DestructionClosesEveryOpenDevice)
{
    {
        MIDI_PORTS_Control local(backend);
        local.updateDeviceList(false);
        local.openDevice(false, 0, nullptr);
        local.openDevice(false, 1, nullptr);
        local.updateDeviceList(true);
        local.openDevice(true, 2, &callback);
        // Records are cleared before the object leaves scope, so only the destructor's closes are
        // counted, the unselected output on id-a among them.
        backend.clearRecords();
    }
    EXPECT_EQ(countOf(Call::closeOutput, "id-a"), 1);
    EXPECT_EQ(countOf(Call::closeOutput, "id-b"), 1);
    EXPECT_EQ(countOf(Call::closeInput, "id-c"), 1);
}
