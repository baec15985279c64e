// What the instrument sends the plug-in: NRPN edits, program selections, notes and controllers,
// System Exclusive dumps and the bank-receive chain, and the requests that ask for them.

#include "support/DumpFrames.h"
#include "support/ProtocolFixture.h"

#include "device/FileMan.h"
#include "device/programs/ProgramFormat.h"
#include "device/UpdateCode.h"
#include "support/TestEdition.h"

#include <cstring>

namespace
{
using Codes = std::vector<juce::uint32>;
namespace PF = ProgramFormat;
using DumpFrames::editDump;
using DumpFrames::programDump;

// The update codes these tests compare whole against codes(); a change in how the state encodes
// these events has to be mirrored here.
constexpr juce::uint32 kEditBufferReplaced = 0x11000000;
constexpr juce::uint32 kGlobalsReceived = 0x12000000;
constexpr juce::uint32 kGlobalRequestSent = 0x13000000;
constexpr juce::uint32 kReceiveFinished = 0x16000000;
constexpr juce::uint32 kBankChanged = 0x19000000;

// Builds a record of kRecordSize bytes where byte i is (i * 7 + seed * 31) & 0xFF, so seed 1
// starts 31, 38, 45. Each seed gives a different record, which lets a test tell which dump ended
// up in which slot. Values use the full 0 to 255 range, not only seven-bit data.
Bytes record(int seed)
{
    Bytes r(PF::kRecordSize);
    for (int i = 0; i < PF::kRecordSize; ++i)
        r[static_cast<size_t>(i)] = static_cast<juce::uint8>((i * 7 + seed * 31) & 0xFF);
    return r;
}



// Pads with zeros or cuts the frame to size. When it grows, the last byte is set to 0xF7 so the
// longer frame stays terminated. A shortened frame is cut wherever size falls and gets no
// terminator.
Bytes resized(Bytes frame, size_t size)
{
    // Decided before the resize, because afterwards frame.size() equals size and the comparison
    // could no longer tell growth from shrinking.
    const bool terminated = size > frame.size();
    frame.resize(size, 0x00);
    if (terminated)
        frame.back() = 0xF7;
    return frame;
}

// Records lie end to end in the bank's flat m_Data, so program 3 starts at 3 * kRecordSize. The
// caller keeps program inside the bank.
Bytes slot(const Bank_Program& bank, int program)
{
    const auto* start = bank.m_Data.begin() + program * PF::kRecordSize;
    return Bytes(start, start + PF::kRecordSize);
}

// Copies the edit buffer's bytes so a comparison holds a snapshot that later writes by the state
// cannot change.
Bytes editBuffer(MidiCntrState& s) { return Bytes(s.m_PresetBank->m_Patch.begin(), s.m_PresetBank->m_Patch.end()); }
} // namespace

class MidiInput : public ProtocolFixture
{
public:
    // Wraps the bytes in one juce::MidiMessage and hands it to the state's input callback with a
    // null source, the same entry point MidiInputStress drives from another thread.
    void receive(const Bytes& bytes)
    {
        state().handleIncomingMidiMessage(nullptr, juce::MidiMessage(bytes.data(), static_cast<int>(bytes.size())));
    }

    void receive(std::initializer_list<juce::uint8> bytes) { receive(Bytes(bytes)); }

    // Sends the four channel-1 controllers of one NRPN edit in the standard order: 99 (number
    // MSB), 98 (number LSB), 6 (data MSB), 38 (data LSB). The tests below show the edit is queued
    // only when 38 arrives, so 38 has to come last.
    void nrpnIn(int msb, int lsb, int dataMsb, int dataLsb)
    {
        receive({ 0xB0, 99, static_cast<juce::uint8>(msb) });
        receive({ 0xB0, 98, static_cast<juce::uint8>(lsb) });
        receive({ 0xB0, 6, static_cast<juce::uint8>(dataMsb) });
        receive({ 0xB0, 38, static_cast<juce::uint8>(dataLsb) });
    }

    // Bank receive flags as the main window sets them.
    void startReceive(int mode)
    {
        // Together these three fields mark a bank receive as running.
        // BankReceiveStopsAtItsEndAndOnCancel shows that clearing m_TransferDialog or
        // m_BankReceive turns a dump back into a plain store.
        state().m_TransferMode = mode;
        state().m_TransferDialog = true;
        state().m_BankReceive = true;
    }
};

TEST_F(MidiInput, NrpnEditsReachTheHostParameterQueue)
{
    // Runs once per edition, so both editions have to queue the same host parameter entries for
    // the same NRPN traffic.
    for (const bool control : { false, true })
    {
        const ScopedEdition edition(control);
        nrpnIn(0, 18, 0, 100);
        nrpnIn(3, 127, 1, 0);
        nrpnIn(0, 0, 0, 5);
        nrpnIn(4, 18, 127, 127);    // layer-B twin of id 1, largest value
        // Each complete NRPN adds exactly one entry, in the order received, including the largest
        // 14-bit value (127, 127).
        EXPECT_EQ(hostParams(), (std::vector<int> { 0x00010064, 0x01A70080, 0x00000005, 0x02013FFF }));

        // Numbers without a parameter, the global settings, and a lone controller 6 queue nothing.
        nrpnIn(0, 14, 0, 1);
        nrpnIn(8, 0, 0, 1);
        nrpnIn(127, 127, 0, 1);
        nrpnIn(4, 14, 0, 1);
        receive({ 0xB0, 99, 0 });
        receive({ 0xB0, 98, 18 });
        receive({ 0xB0, 6, 2 });
        // Controller 6 with no 38 after it leaves the edit pending, so the queue is still empty at
        // this point.
        EXPECT_TRUE(hostParams().empty());

        // A second controller 38 edits the same number with the stored high bits.
        receive({ 0xB0, 38, 3 });
        // Status 0xB5 is channel 6, yet its 38 still edits the stored number with the stored data
        // MSB 2, giving the same entry as the channel-1 38 before it with only the low byte
        // changed. The NRPN state is therefore not kept per channel.
        receive({ 0xB5, 38, 4 });
        EXPECT_EQ(hostParams(), (std::vector<int> { 0x00010103, 0x00010104 }));
    }
}

// Controller 38 with no earlier 99/98 has no number to edit, so even after a controller 6 nothing
// is queued.
TEST_F(MidiInput, ControllerThirtyEightBeforeAnyNumberQueuesNothing)
{
    receive({ 0xB0, 6, 0 });
    receive({ 0xB0, 38, 1 });
    EXPECT_TRUE(hostParams().empty());
}

TEST_F(MidiInput, ControllerEditionTurnsPerformanceMessagesIntoUpdateCodes)
{
    const ScopedEdition control(true);
    struct Case
    {
        Bytes message;
        Codes expected;
    };
    // Note-on with velocity 0 and a note-off both give the same code. Volume (controller 7),
    // channel pressure, poly pressure and clock F8 give none in this edition.
    const Case cases[] = {
        { { 0x90, 60, 100 }, { 0x09101E64 } },
        { { 0x90, 60, 0 }, { 0x0810003C } },
        { { 0x80, 60, 64 }, { 0x0810003C } },
        { { 0x8F, 1, 0 }, { 0x08000001 } },
        { { 0xE1, 0x00, 0x40 }, { 0x0E202000 } },
        { { 0xB0, 1, 64 }, { 0x0B1000C0 } },
        { { 0xB0, 7, 64 }, {} },
        { { 0xD0, 64 }, {} },
        { { 0xA0, 60, 64 }, {} },
        { { 0xF8 }, {} },
    };
    for (const auto& c : cases)
    {
        receive(c.message);
        EXPECT_EQ(codes(), c.expected) << std::hex << int(c.message[0]) << " " << int(c.message[1]);
    }
    // None of these messages starts with F0, so nothing may be left in the SysEx assembly buffer.
    EXPECT_TRUE(state().m_SysexBuffer.isEmpty());
}

// The instrument edition hands performance messages to the host route and keeps the data-entry
// controllers to itself.
TEST_F(MidiInput, InstrumentEditionRoutesPerformanceMessagesToTheHost)
{
    const ScopedEdition instrument(false);
    // Copies each event's bytes out of m_HostMidi under m_ListenerLock, then clears the list, so
    // each call returns only what arrived since the previous one.
    auto hostMidi = [this] {
        const juce::ScopedLock sl(state().m_ListenerLock);
        std::vector<Bytes> messages;
        for (const auto m : state().m_HostMidi)
            messages.emplace_back(m.data, m.data + m.numBytes);
        state().m_HostMidi.clear();
        return messages;
    };

    receive({ 0x90, 0x3C, 0x64 });
    receive({ 0xF8 });
    receive({ 0x90, 0x3C, 0x00 });
    // The F8 clock in between is not passed to the host list; only the two note messages are.
    EXPECT_EQ(hostMidi(), (std::vector<Bytes> { { 0x90, 0x3C, 0x64 }, { 0x90, 0x3C, 0x00 } }));
    // ... and to the screen's keys.
    EXPECT_EQ(codes(), (std::vector<juce::uint32> { UpdateCode::noteOn(1, 60, 100), UpdateCode::noteOff(1, 60) }));

    receive({ 0xB0, 7, 64 });
    // In this edition a plain controller such as 7 becomes a host parameter entry instead of an
    // update code.
    EXPECT_EQ(hostParams(), std::vector<int> { MidiCntrState::MakeHostParameterEntry(624 + 7, 64) });
    receive({ 0xB0, 99, 0 });
    receive({ 0xB0, 98, 14 });
    receive({ 0xB0, 6, 0 });
    receive({ 0xB0, 38, 1 });
    receive({ 0xB0, 32, 1 });
    // The NRPN sequence and the controller 32 that follows produce neither host parameters nor
    // host MIDI.
    EXPECT_TRUE(hostParams().empty());
    EXPECT_TRUE(hostMidi().empty());
    EXPECT_TRUE(state().m_SysexBuffer.isEmpty());
}

TEST_F(MidiInput, ProgramChangeSelectsFromThePluginsBank)
{
    for (const bool control : { false, true })
    {
        const ScopedEdition edition(control);
        RecordingCable cable;
        state().addCableListener(&cable);
        state().m_Bank = 1;
        state().m_Program = 4;

        // Program change 5 keeps bank 1, copies slot 5 of bank 1 into the edit buffer, queues
        // kEditBufferReplaced and makes exactly one cable call.
        receive({ 0xC0, 5 });
        EXPECT_EQ(state().m_Bank, 1);
        EXPECT_EQ(state().m_Program, 5);
        EXPECT_EQ(editBuffer(state()), slot(*state().m_Banks[1], 5));
        EXPECT_EQ(codes(), Codes { kEditBufferReplaced });
        auto calls = cable.take();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].id, 1024);
        EXPECT_EQ(calls[0].value, 104);

        // The current program, and a bank select followed by it, select nothing.
        receive({ 0xC0, 5 });
        // Controller 32 sets m_Bank to 2 at once, yet the program change 5 that follows (on
        // channel 4) selects nothing, and neither does repeating the current program.
        receive({ 0xB0, 32, 2 });
        EXPECT_EQ(state().m_Bank, 2);
        receive({ 0xC3, 5 });
        EXPECT_TRUE(codes().empty());
        EXPECT_TRUE(cable.take().empty());

        receive({ 0xC0, 7 });
        // 2 * 99 + 7 = 205, so one comparison checks both bank 2 and program 7.
        EXPECT_EQ(state().m_Bank * 99 + state().m_Program, 205);
        EXPECT_EQ(cable.take().size(), 1u);
        // Drains this selection's codes so the next edition's pass starts with an empty list.
        codes();
        state().removeCableListener(&cable);
    }
}

// Selections the instrument cannot make never reach a bank.
TEST_F(MidiInput, OutOfRangeSelectionsSelectNothing)
{
    RecordingCable cable;
    state().addCableListener(&cable);
    state().m_Bank = 1;
    state().m_Program = 4;
    const auto before = editBuffer(state());

    // Bank select values 8 and 127 are outside the banks, so m_Bank stays 1.
    receive({ 0xB0, 32, 8 });
    receive({ 0xB0, 32, 127 });
    EXPECT_EQ(state().m_Bank, 1);
    receive({ 0xC0, 99 });
    receive({ 0xC0, 127 });
    // An invalid current bank (-1, then 9) has to block even a valid program number.
    state().m_Bank = -1;
    receive({ 0xC0, 3 });
    state().m_Bank = 9;
    receive({ 0xC0, 3 });

    EXPECT_EQ(editBuffer(state()), before);
    EXPECT_TRUE(codes().empty());
    EXPECT_TRUE(cable.take().empty());
    state().removeCableListener(&cable);
}

// Outside a bank receive, a program dump stores its record in the slot, copies it into the edit
// buffer and selects that bank and program. It queues kBankChanged before kEditBufferReplaced, and
// the slot's name has to equal the edit buffer's name without trailing spaces.
TEST_F(MidiInput, ProgramDumpOutsideAReceiveBecomesTheSlotAndTheEditBuffer)
{
    const auto rec = record(3);
    receive(programDump(rec, 3, 10, 0x2A));
    EXPECT_EQ(slot(*state().m_Banks[3], 10), rec);
    EXPECT_EQ(editBuffer(state()), rec);
    EXPECT_EQ(state().m_Bank, 3);
    EXPECT_EQ(state().m_Program, 10);
    EXPECT_EQ(codes(), (Codes { kBankChanged, kEditBufferReplaced }));
    EXPECT_EQ(state().m_Banks[3]->get_ProgramName(10), state().m_PresetBank->PatchGetName().trimEnd());
}

TEST_F(MidiInput, EditBufferDumpReplacesOnlyTheEditBuffer)
{
    const auto rec = record(5);
    const auto bankBefore = slot(*state().m_Banks[0], 0);
    state().m_Bank = 2;
    state().m_Program = 7;
    // An edit-buffer dump leaves bank 0's slot 0, m_Bank and m_Program as they were.
    receive(editDump(rec));
    EXPECT_EQ(editBuffer(state()), rec);
    EXPECT_EQ(slot(*state().m_Banks[0], 0), bankBefore);
    EXPECT_EQ(state().m_Bank, 2);
    EXPECT_EQ(state().m_Program, 7);
    EXPECT_EQ(codes(), Codes { kEditBufferReplaced });
}

// Frames the plug-in must drop without a trace (and without reading past them).
TEST_F(MidiInput, HostileFramesChangeNothing)
{
    const auto rec = record(9);
    auto badHeader = programDump(rec, 1, 1);
    // Changes byte 3 of an otherwise valid dump, so only the header differs from a frame that
    // would be accepted.
    badHeader[3] = 0x04;
    // Among the cases are wrong kind bytes, bare or empty F0 frames, frames cut short or padded to
    // wrong lengths, banks 8, 9 and 255, programs 99 and 120, and a universal SysEx frame.
    const Bytes cases[] = {
        programDump(rec, 1, 1, 0x2C),
        programDump(rec, 1, 1, 0x00),
        programDump(rec, 1, 1, 0x7F),
        editDump(rec, 0x3B),
        badHeader,
        { 0xF0, 0x01, 0xF7 },
        { 0xF0, 0xF7 },
        { 0xF0 },
        resized(programDump(rec, 1, 1), 1177),
        resized(programDump(rec, 1, 1), 6),
        resized(editDump(rec), 1175),
        resized(editDump(rec), 5),
        programDump(rec, 9, 1),
        programDump(rec, 8, 0),
        programDump(rec, 255, 0),
        programDump(rec, 1, 120),
        programDump(rec, 1, 99),
        { 0xF0, 0x7E, 0x00, 0x06, 0x02, 0x01, 0x2B, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF7 },
        { 0xF0, 0x01, 0x2B, 0x02, 0x01, 0xF7 },
    };
    // Snapshots of every bank, the edit buffer and the globals, compared after all frames have
    // gone through both paths.
    std::vector<Bytes> banksBefore;
    for (auto* bank : state().m_Banks)
        banksBefore.emplace_back(bank->m_Data.begin(), bank->m_Data.end());
    const auto editBefore = editBuffer(state());
    const auto globalsBefore = state().m_GlobalData;

    for (const bool control : { false, true })
    {
        const ScopedEdition edition(control);
        for (const auto& frame : cases)
        {
            // Each frame goes in twice: whole through receive, then loaded into m_SysexBuffer in
            // 500-byte pieces and flushed by handlePartialSysexMessage with no new bytes.
            receive(frame);
            // The same bytes in pieces, as a system input may hand them over.
            state().m_SysexBuffer.clearQuick();
            for (size_t at = 0; at < frame.size(); at += 500)
                state().m_SysexBuffer.addArray(frame.data() + at,
                                               static_cast<int>(std::min<size_t>(500, frame.size() - at)));
            state().handlePartialSysexMessage(nullptr, nullptr, 0, 0.0);
        }
    }

    for (int b = 0; b < state().m_Banks.size(); ++b)
        EXPECT_TRUE(Bytes(state().m_Banks[b]->m_Data.begin(), state().m_Banks[b]->m_Data.end()) == banksBefore[static_cast<size_t>(b)]) << "bank " << b;
    EXPECT_EQ(editBuffer(state()), editBefore);
    EXPECT_EQ(state().m_GlobalData, globalsBefore);
    // No frame selected a bank or program, so both keep their starting values.
    EXPECT_EQ(state().m_Bank, 0);
    EXPECT_EQ(state().m_Program, 0);
    EXPECT_TRUE(codes().empty());
    // Every rejected frame also has to leave the assembly buffer empty.
    EXPECT_TRUE(state().m_SysexBuffer.isEmpty());
}

TEST_F(MidiInput, OverlongDumpsAreTakenUpToTheirLength)
{
    const auto rec = record(11);
    // A frame padded past a whole dump is accepted; only the record's bytes are stored and the
    // padding is ignored.
    receive(resized(programDump(rec, 2, 3), 1179));
    EXPECT_EQ(slot(*state().m_Banks[2], 3), rec);
    receive(resized(editDump(record(12)), 1300));
    EXPECT_EQ(editBuffer(state()), record(12));
}

TEST_F(MidiInput, GlobalDump)
{
    // The value bytes between the header and F7 become the global data: here 05 and 07 land at
    // indexes 0 and 1, and m_GlobalsReceived is set.
    receive({ 0xF0, 0x01, 0x2B, 0x0F, 0x05, 0x07, 0xF7 });
    EXPECT_EQ(static_cast<const juce::uint8*>(state().m_GlobalData.getData())[0], 5);
    EXPECT_EQ(static_cast<const juce::uint8*>(state().m_GlobalData.getData())[1], 7);
    EXPECT_TRUE(state().m_GlobalsReceived.load());
    EXPECT_EQ(codes(), Codes { kGlobalsReceived });

    // More values than the instrument has: the first 100 are kept.
    Bytes big { 0xF0, 0x01, 0x2A, 0x0F };
    // Values 0 to 149 taken mod 128. Only 100 are kept, so index 99 holds 99. Byte 2 of this frame
    // is 0x2A where the first frame had 0x2B, and it is accepted too.
    for (int i = 0; i < 150; ++i)
        big.push_back(static_cast<juce::uint8>(i % 128));
    big.push_back(0xF7);
    receive(big);
    ASSERT_EQ(state().m_GlobalData.getSize(), 100u);
    EXPECT_EQ(static_cast<const juce::uint8*>(state().m_GlobalData.getData())[99], 99);
}

TEST_F(MidiInput, GlobalDumpWithTheScanWindowOpenRewritesTheSettings)
{
    const auto file = FileMan::SettingsBlockFile();
    state().SetSettingsByte(0, 255);
    state().SetSettingsByte(1, 255);
    state().SetSettingsByte(2, 66);
    state().m_ScanShown = true;
    // With m_ScanShown set, a global dump rewrites the 400-byte settings file: bytes 0 and 1, set
    // to 255, come back as 0, byte 2 keeps 66, and GetSettings matches the file.
    receive({ 0xF0, 0x01, 0x2B, 0x0F, 0x01, 0xF7 });

    juce::MemoryBlock onDisk;
    ASSERT_TRUE(file.loadFileAsData(onDisk));
    ASSERT_EQ(onDisk.getSize(), 400u);
    EXPECT_EQ(onDisk[0], 0);
    EXPECT_EQ(onDisk[1], 0);
    EXPECT_EQ(static_cast<juce::uint8>(onDisk[2]), 66);
    EXPECT_EQ(state().GetSettings(), onDisk);

    // Without the scan window the file stays as it is.
    state().m_ScanShown = false;
    // Byte 2 changes to 67 in memory only; the file still holds 66 after the dump because the scan
    // window is closed.
    state().SetSettingsByte(2, 67);
    receive({ 0xF0, 0x01, 0x2B, 0x0F, 0x01, 0xF7 });
    ASSERT_TRUE(file.loadFileAsData(onDisk));
    EXPECT_EQ(static_cast<juce::uint8>(onDisk[2]), 66);
}

TEST_F(MidiInput, PartialSysexDispatchesWhatIsAssembled)
{
    // An empty buffer gives the partial handler nothing to dispatch.
    state().handlePartialSysexMessage(nullptr, nullptr, 0, 0.0);
    EXPECT_TRUE(codes().empty());

    // Without F7 the five bytes wait in m_SysexBuffer, and the partial handler then dispatches
    // them as a global dump and empties the buffer.
    receive({ 0xF0, 0x01, 0x2B, 0x0F, 0x01 });
    EXPECT_EQ(state().m_SysexBuffer.size(), 5);
    EXPECT_TRUE(codes().empty());
    state().handlePartialSysexMessage(nullptr, nullptr, 0, 0.0);
    EXPECT_EQ(codes(), Codes { kGlobalsReceived });
    EXPECT_TRUE(state().m_SysexBuffer.isEmpty());
}

TEST_F(MidiInput, ControllerEditionAppendsToAnUnfinishedFrame)
{
    const ScopedEdition control(true);
    receive({ 0xF0, 0x01, 0x2B, 0x0F, 0x05 });
    // In the controller edition a channel message between F0 and F7 is appended whole, status byte
    // included, so the globals read 05 D0 07.
    receive({ 0xD0, 0x07 });    // channel pressure continues the frame
    receive({ 0xF7 });
    EXPECT_EQ(codes(), Codes { kGlobalsReceived });
    const auto* globals = static_cast<const juce::uint8*>(state().m_GlobalData.getData());
    EXPECT_EQ(Bytes(globals, globals + 3), (Bytes { 0x05, 0xD0, 0x07 })) << "the appended message whole";

    // An unfinished frame that keeps growing is dropped before it grows without bound.
    receive({ 0xF0, 0x01, 0x2B, 0x0F });
    // 20000 two-byte messages would grow the frame past 40000 bytes. The buffer has to stay at or
    // under 8192, and the closing F7 then dispatches nothing.
    for (int i = 0; i < 20000; ++i)
        receive({ 0xD0, 0x01 });
    EXPECT_LE(state().m_SysexBuffer.size(), 8192);
    receive({ 0xF7 });
    EXPECT_TRUE(codes().empty());
}

TEST_F(MidiInput, RequestsGoOutOnlyWithAnOutput)
{
    // With no output, nothing is sent and m_GlobalsReceived stays false, yet these three calls
    // together queue a single kGlobalRequestSent.
    state().getPOLL();
    state().Dump_Request(5, 7, 98);
    state().Dump_Request(6, 0, 0);
    EXPECT_FALSE(state().m_GlobalsReceived.load());
    EXPECT_EQ(codes(), Codes { kGlobalRequestSent });

    openOutput(m_Device);
    EXPECT_TRUE(sentNow().empty());
    // Set by hand to show that getPOLL clears it before asking again.
    state().m_GlobalsReceived = true;
    state().getPOLL();
    EXPECT_FALSE(state().m_GlobalsReceived.load());
    state().Dump_Request(5, 7, 98);
    state().Dump_Request(6, 3, 3);
    state().Dump_Request(5, 0x107, -1);
    state().Dump_Request(7, 0, 0);
    // getPOLL sends kind 0E with no data. Dump_Request(5, 7, 98) sends 05 07 62 (98 = 0x62), (6,
    // 3, 3) sends only 06, (5, 0x107, -1) comes out as 05 07 FF, and kind 7 sends nothing.
    EXPECT_EQ(sentNow(), (Bytes { 0xF0, 0x01, 0x2B, 0x0E, 0xF7,
                                  0xF0, 0x01, 0x2B, 0x05, 0x07, 0x62, 0xF7,
                                  0xF0, 0x01, 0x2B, 0x06, 0xF7,
                                  0xF0, 0x01, 0x2B, 0x05, 0x07, 0xFF, 0xF7 }));
    EXPECT_EQ(codes(), Codes { kGlobalRequestSent });
}

// Each case starts a receive in one mode, then feeds the dump of one bank and program. The dump is
// stored but never selected. The reply is either the next request or, after program 98 of the last
// bank, kBankChanged and kReceiveFinished. Mode 0 ends with its own bank, 778 moves to the next
// bank up to 7, and 777 ends after bank 3 unless a dump leads it elsewhere.
TEST_F(MidiInput, BankReceiveChain)
{
    openOutput(m_Device);
    struct Case
    {
        int mode, bank, program;
        Codes codes;
        Bytes request;
    };
    const Case cases[] = {
        { 0, 2, 5, { 0x17000205 }, { 0xF0, 0x01, 0x2B, 0x05, 0x02, 0x06, 0xF7 } },
        { 0, 2, 98, { 0x17000262, kBankChanged, kReceiveFinished }, {} },
        { 778, 4, 98, { 0x17000462 }, { 0xF0, 0x01, 0x2B, 0x05, 0x05, 0x00, 0xF7 } },
        { 778, 7, 98, { 0x17000762, kBankChanged, kReceiveFinished }, {} },
        { 777, 2, 98, { 0x17000262 }, { 0xF0, 0x01, 0x2B, 0x05, 0x03, 0x00, 0xF7 } },
        { 777, 3, 98, { 0x17000362, kBankChanged, kReceiveFinished }, {} },
        // Another bank than the scope's: stored, and the chain goes on from it; after bank 7 no
        // bank follows.
        { 777, 4, 98, { 0x17000462 }, { 0xF0, 0x01, 0x2B, 0x05, 0x05, 0x00, 0xF7 } },
        { 778, 3, 10, { 0x1700030A }, { 0xF0, 0x01, 0x2B, 0x05, 0x03, 0x0B, 0xF7 } },
        { 777, 7, 98, { 0x17000762, kBankChanged, kReceiveFinished }, {} },
    };
    for (const auto& c : cases)
    {
        startReceive(c.mode);
        // The opening request uses bank 0 for mode 777, bank 4 for 778, and otherwise the case's
        // bank. sentNow() then drops it, so only the reply to the dump is compared.
        state().Dump_Request(5, c.mode == 777 ? 0 : c.mode == 778 ? 4 : c.bank, 0);
        sentNow();
        // Set to values no dump uses, to show that a dump during a receive changes neither the
        // selection nor the edit buffer.
        state().m_Bank = 6;
        state().m_Program = 50;
        const auto edit = editBuffer(state());
        const auto rec = record(c.bank * 100 + c.program);

        receive(programDump(rec, c.bank, c.program));
        EXPECT_EQ(slot(*state().m_Banks[c.bank], c.program), rec);
        EXPECT_EQ(editBuffer(state()), edit);
        EXPECT_EQ(state().m_Bank, 6);
        EXPECT_EQ(state().m_Program, 50);
        EXPECT_EQ(codes(), c.codes) << c.mode << " " << c.bank << " " << c.program;
        EXPECT_EQ(sentNow(), c.request) << c.mode << " " << c.bank << " " << c.program;
    }
}

TEST_F(MidiInput, BankReceiveStopsAtItsEndAndOnCancel)
{
    openOutput(m_Device);
    startReceive(0);
    state().Dump_Request(5, 1, 0);
    // Program 98 ends this single-bank receive; its codes and its send are drained.
    receive(programDump(record(1), 1, 98));
    codes();
    sentNow();

    // Finished, flags not yet cleared by the main window: a stray dump starts nothing.
    receive(programDump(record(2), 1, 40));
    // The finished receive has not yet been reset by startReceive, and a later dump still starts
    // no further request.
    EXPECT_TRUE(codes().empty());
    EXPECT_TRUE(sentNow().empty());
    // A dump of another bank carries a single-bank receive on from where it says.
    startReceive(0);
    state().Dump_Request(5, 1, 0);
    sentNow();
    // A dump of bank 2 during a bank-1 receive is stored, and the chain continues from it with
    // bank 2, program 1.
    receive(programDump(record(3), 2, 0));
    EXPECT_EQ(slot(*state().m_Banks[2], 0), record(3));
    EXPECT_EQ(codes(), Codes { 0x17000200 });
    EXPECT_EQ(sentNow(), (Bytes { 0xF0, 0x01, 0x2B, 0x05, 0x02, 0x01, 0xF7 }));

    // Overlay down: stored, nothing further.
    state().m_TransferDialog = false;
    receive(programDump(record(4), 1, 0));
    EXPECT_EQ(slot(*state().m_Banks[1], 0), record(4));
    EXPECT_TRUE(codes().empty());
    EXPECT_TRUE(sentNow().empty());

    // Cancelled: a dump is a single dump again.
    state().m_BankReceive = false;
    // With m_BankReceive cleared, the dump selects and replaces the edit buffer like any single
    // dump.
    receive(programDump(record(5), 1, 1));
    EXPECT_EQ(codes(), (Codes { kBankChanged, kEditBufferReplaced }));
    EXPECT_EQ(editBuffer(state()), record(5));
}

TEST_F(MidiInput, LocalProgramTransfers)
{
    // Byte 1 of the preset bank's record 2, given records of 1024 bytes.
    state().m_PresetBank->m_Data.set(2 * 1024 + 1, 42);
    state().m_HostProgram = -1;
    // An m_HostProgram of -1 loads record 0, and program 2 then brings the 42 written above into
    // the edit buffer.
    state().SEND_HOST_DISPLAY();
    EXPECT_EQ(state().m_HostProgram, 0);
    EXPECT_EQ(editBuffer(state()), slot(*state().m_PresetBank, 0));
    state().m_HostProgram = 2;
    state().SEND_HOST_DISPLAY();
    EXPECT_EQ(editBuffer(state())[1], 42);
    EXPECT_EQ(codes(), (Codes { kEditBufferReplaced, kEditBufferReplaced }));

    juce::Array<juce::uint8> ten;
    for (int i = 1; i <= 10; ++i)
        ten.add(static_cast<juce::uint8>(i));
    // Only ten bytes are given: they fill the start of the edit buffer and every byte after them
    // is zero.
    state().SEND_PROGRAM(false, 0, 0, ten);
    auto edit = editBuffer(state());
    EXPECT_EQ(Bytes(edit.begin(), edit.begin() + 10), (Bytes { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 }));
    EXPECT_TRUE(std::all_of(edit.begin() + 10, edit.end(), [](juce::uint8 b) { return b == 0; }));
    EXPECT_EQ(codes(), Codes { kEditBufferReplaced });

    // Into a bank slot: every byte given from the slot on (two records fill slots 7 and 8),
    // slot 9 untouched.
    const auto rec = record(21);
    const auto other = record(33);
    const auto after = slot(*state().m_Banks[5], 9);
    juce::Array<juce::uint8> two(rec.data(), 1024);
    two.addArray(other.data(), 1024);
    // 2048 bytes starting at slot 7 fill slots 7 and 8, and the selection still queues
    // kBankChanged before kEditBufferReplaced.
    state().SEND_PROGRAM(true, 5, 7, two);
    EXPECT_EQ(slot(*state().m_Banks[5], 7), rec);
    EXPECT_EQ(slot(*state().m_Banks[5], 8), other);
    EXPECT_EQ(slot(*state().m_Banks[5], 9), after);
    EXPECT_EQ(codes(), (Codes { kBankChanged, kEditBufferReplaced }));

    // Never past the bank's 99 slots: into slot 98, the second record goes nowhere.
    const auto bankBefore = state().m_Banks[5]->m_Data;
    const auto nextBank = state().m_Banks[6]->m_Data;
    // Starting at slot 98, the last slot, only the first record is stored. The bank keeps its size
    // and bank 6 stays untouched.
    state().SEND_PROGRAM(true, 5, 98, two);
    EXPECT_EQ(slot(*state().m_Banks[5], 98), rec);
    EXPECT_EQ(state().m_Banks[5]->m_Data.size(), bankBefore.size());
    EXPECT_TRUE(std::equal(bankBefore.begin(), bankBefore.begin() + 98 * 1024, state().m_Banks[5]->m_Data.begin()));
    EXPECT_EQ(state().m_Banks[6]->m_Data, nextBank);
    EXPECT_EQ(codes(), (Codes { kBankChanged, kEditBufferReplaced }));

    // Bank 8, program 99 and negative values are each refused before anything is written or
    // queued.
    state().SEND_PROGRAM(true, 8, 0, two);
    state().SEND_PROGRAM(true, 0, 99, two);
    state().SEND_PROGRAM(true, -1, 0, two);
    state().SEND_PROGRAM(true, 0, -1, two);
    EXPECT_TRUE(codes().empty());
    EXPECT_EQ(state().m_Banks[0]->m_Data.size(), 99 * 1024);
}
