/*
 * Simulates the instrument's side of a virtual MIDI device. Bytes from the plug-in arrive through
 * the device's receiver and are handed to m_Assembler with this object as the callback. Each
 * complete message is logged, optionally appended to a file, then handled either as System
 * Exclusive requests and dumps or as channel NRPN, bank select and program change traffic. Banks,
 * edit buffer, globals, options and per-channel registers are guarded by m_Lock. The log has its
 * own lock, so delivery callbacks on the cable's thread can add answers without taking m_Lock.
 * Front-panel sends update memory under m_Lock, then queue their bytes outside it.
 */
#include "device/simulated/SimulatedProphet12.h"

#include "device/programs/DSIProgBank.h"
#include "device/programs/DSIProgram.h"
#include "device/programs/ProgramFormat.h"
#include "params/Numbering.h"
#include "params/ParamList.h"

#include <fcntl.h>
#include <unistd.h>

#include <vector>

// Held through a shared_ptr so answer callbacks can keep a copy of it; its lock is separate from
// m_Lock.
struct SimulatedProphet12::SharedLog
{
    juce::CriticalSection lock;
    juce::Array<LogEntry> entries;

    void add(bool isAnswer, const juce::MidiMessage& message)
    {
        const juce::ScopedLock sl(lock);
        entries.add({ isAnswer, message });
    }
};

namespace
{
constexpr int kRecordSize = ProgramFormat::kRecordSize;
constexpr int kLayerSize = ProgramFormat::kLayerSize;
using namespace Numbering;

// The instrument's own parameter addressing: which record byte an NRPN number edits (-1: none).
// Layer A from the parameter list's NRPN column (a number shared by two ids edits the later one),
// layer B 512 above it.
const std::vector<int>& nrpnToRecordByte()
{
    // Built once, on first use, as a function-local static. Entries stay -1 unless a parameter row
    // names that number.
    static const std::vector<int> map = [] {
        std::vector<int> m(2 * kLayerSize, -1);
        for (int id = 0; id < kLayerSize; ++id)
        {
            const int number = ParamList::rows[id].nrpn;
            // Rows with a negative NRPN or one at or above kLayerSize are skipped. When two rows
            // share a number, the later id overwrites the earlier.
            if (number >= 0 && number < kLayerSize)
                m[(size_t) number] = id;
        }
        // Only mapped numbers are copied up: if row 5's NRPN is 20, number 20 edits byte 5 and
        // number 20 + kLayerSize edits byte 5 + kLayerSize.
        for (int n = 0; n < kLayerSize; ++n)
            if (m[(size_t) n] >= 0)
                m[(size_t) (n + kLayerSize)] = m[(size_t) n] + kLayerSize;
        return m;
    }();
    return map;
}

int channelIndex(int channel)
{
    // Clamps rather than rejects: channel 0 becomes index 0, and 17 becomes 15.
    return juce::jlimit(1, 16, channel) - 1;
}

juce::Array<juce::uint8> frameOf(std::initializer_list<int> head)
{
    juce::Array<juce::uint8> frame;
    // Each int is cast to a byte, so only its low 8 bits are kept.
    for (int b : head)
        frame.add((juce::uint8) b);
    return frame;
}

} // namespace

SimulatedProphet12::SimulatedProphet12(VirtualMidiDevice::Ptr device)
    : m_Device(std::move(device)), m_Log(std::make_shared<SharedLog>())
{
    // User banks start as copies of the factory banks, as the plug-in's do.
    for (int b = 0; b < kBanks; ++b)
    {
        auto* bank = m_Banks.add(new Bank_Program("Bank " + juce::String(b + 1)));
        // Banks past the factory count take factory data again, cyclically through the modulo.
        bank->PreloadFactoryData(b % ProgramFormat::kFactoryBanks);
    }
    // Sized first so loadSlot's set calls overwrite in place; on an empty juce::Array each set
    // would append instead.
    m_EditBuffer.insertMultiple(0, 0, kRecordSize);
    loadSlot(0, 0);
    m_Globals.insertMultiple(0, 0, m_Options.globalCount);

    // Registered last, once memory is ready, because incoming bytes call receive on the cable's
    // thread from then on.
    m_Device->setReceiver([this](const juce::uint8* data, int size) { receive(data, size); });
}

SimulatedProphet12::~SimulatedProphet12()
{
    // Cleared before anything else is torn down, so the receiver lambda, which holds this, stops
    // being called.
    m_Device->setReceiver(nullptr);
    // Swapped to -1 so later loads in handleIncomingMidiMessage find no file.
    if (const int fd = m_ReceivedFile.exchange(-1); fd >= 0)
        ::close(fd);
}

bool SimulatedProphet12::logReceivedTo(const juce::File& file)
{
    // Appended with one write a line, so that lines of several writers never mix.
    const int fd = ::open(file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    // Once only: the cable's thread may be writing to the one set.
    int none = -1;
    // Only the first successful call installs its descriptor; any later call closes the one it
    // just opened.
    if (m_ReceivedFile.compare_exchange_strong(none, fd))
        return true;
    ::close(fd);
    return false;
}

void SimulatedProphet12::setOptions(const Options& options)
{
    const juce::ScopedLock sl(m_Lock);
    m_Options = options;
    // Clamped to 0..16384. The resize keeps existing values and zero-fills new ones, so raising 26
    // to 30 adds four globals of 0.
    m_Options.globalCount = juce::jlimit(0, 16384, options.globalCount);
    m_Globals.resize(m_Options.globalCount);
    m_Device->setBytesPerSecond(options.bytesPerSecond);
}

SimulatedProphet12::Options SimulatedProphet12::getOptions() const
{
    const juce::ScopedLock sl(m_Lock);
    return m_Options;
}

juce::uint8* SimulatedProphet12::slot(int bank, int program) const
{
    // Out-of-range slots give nullptr, which getProgram, setProgram and loadSlot treat as empty or
    // as a no-op.
    if (bank < 0 || bank >= kBanks || program < 0 || program >= kPrograms)
        return nullptr;
    return m_Banks[bank]->m_Data.getRawDataPointer() + program * kRecordSize;
}

juce::Array<juce::uint8> SimulatedProphet12::getEditBuffer() const
{
    const juce::ScopedLock sl(m_Lock);
    return m_EditBuffer;
}

void SimulatedProphet12::setEditBuffer(const juce::Array<juce::uint8>& record)
{
    const juce::ScopedLock sl(m_Lock);
    // Writes exactly kRecordSize bytes. juce::Array's operator[] returns 0 past the end, so a
    // short record zero-fills the rest.
    for (int i = 0; i < kRecordSize; ++i)
        m_EditBuffer.set(i, record[i]);
}

juce::Array<juce::uint8> SimulatedProphet12::getProgram(int bank, int program) const
{
    const juce::ScopedLock sl(m_Lock);
    // Copies the record out under the lock. An unknown slot returns an empty array.
    if (const auto* bytes = slot(bank, program))
        return juce::Array<juce::uint8>(bytes, kRecordSize);
    return {};
}

void SimulatedProphet12::setProgram(int bank, int program, const juce::Array<juce::uint8>& record)
{
    const juce::ScopedLock sl(m_Lock);
    if (auto* bytes = slot(bank, program))
        for (int i = 0; i < kRecordSize; ++i)
            bytes[i] = record[i];
}

juce::Array<juce::uint8> SimulatedProphet12::getGlobals() const
{
    const juce::ScopedLock sl(m_Lock);
    return m_Globals;
}

void SimulatedProphet12::setGlobal(int index, int value)
{
    const juce::ScopedLock sl(m_Lock);
    // Out-of-range indexes are ignored. The value is cast to a byte, so 300 stores 44.
    if (index >= 0 && index < m_Globals.size())
        m_Globals.set(index, (juce::uint8) value);
}

int SimulatedProphet12::getCurrentBank() const
{
    const juce::ScopedLock sl(m_Lock);
    return m_CurrentBank;
}

int SimulatedProphet12::getCurrentProgram() const
{
    const juce::ScopedLock sl(m_Lock);
    return m_CurrentProgram;
}

juce::Array<SimulatedProphet12::LogEntry> SimulatedProphet12::getLog() const
{
    const juce::ScopedLock sl(m_Log->lock);
    return m_Log->entries;
}

juce::Array<juce::MidiMessage> SimulatedProphet12::getReceivedSysex() const
{
    juce::Array<juce::MidiMessage> sysex;
    // Filters a snapshot taken under the log's lock, not the live log.
    for (const auto& entry : getLog())
        if (! entry.isAnswer && entry.message.isSysEx())
            sysex.add(entry.message);
    return sysex;
}

void SimulatedProphet12::clearLog()
{
    const juce::ScopedLock sl(m_Log->lock);
    m_Log->entries.clear();
}

bool SimulatedProphet12::waitUntilIdle(int timeoutMs) const
{
    return m_Device->waitUntilIdle(timeoutMs);
}

// ---- front panel ---------------------------------------------------------------------------------

void SimulatedProphet12::sendNrpn(int channel, int number, int value)
{
    // The number and value are split into 7-bit halves: number 1025 goes out as MSB 8 and LSB 1.
    const int status = 0xB0 + channelIndex(channel);
    const juce::uint8 bytes[] = {
        (juce::uint8) status, kCcNrpnMsb, (juce::uint8) ((number >> 7) & 0x7F),
        (juce::uint8) status, kCcNrpnLsb, (juce::uint8) (number & 0x7F),
        (juce::uint8) status, kCcDataMsb, (juce::uint8) ((value >> 7) & 0x7F),
        (juce::uint8) status, kCcDataLsb, (juce::uint8) (value & 0x7F),
    };
    {
        const juce::ScopedLock sl(m_Lock);
        // Memory changes under the lock first; the bytes are queued afterwards, outside it.
        applyNrpn(number, value);
    }
    sendRaw(bytes, (int) sizeof(bytes));
}

void SimulatedProphet12::sendProgramChange(int channel, int bank, int program)
{
    const int ch = channelIndex(channel);
    const juce::uint8 bytes[] = {
        (juce::uint8) (0xB0 + ch), kCcBankSelect, (juce::uint8) (bank & 0x7F),
        (juce::uint8) (0xC0 + ch), (juce::uint8) (program & 0x7F),
    };
    {
        const juce::ScopedLock sl(m_Lock);
        // An out-of-range bank or program leaves memory unchanged, but the bytes are still sent.
        loadSlot(bank, program);
    }
    sendRaw(bytes, (int) sizeof(bytes));
}

void SimulatedProphet12::sendNote(int channel, int note, int velocity)
{
    const int ch = channelIndex(channel);
    const juce::uint8 bytes[] = {
        (juce::uint8) ((velocity > 0 ? 0x90 : 0x80) + ch), (juce::uint8) (note & 0x7F), (juce::uint8) (velocity & 0x7F),
    };
    sendRaw(bytes, (int) sizeof(bytes));
}

void SimulatedProphet12::sendController(int channel, int controller, int value)
{
    const juce::uint8 bytes[] = {
        (juce::uint8) (0xB0 + channelIndex(channel)), (juce::uint8) (controller & 0x7F), (juce::uint8) (value & 0x7F),
    };
    sendRaw(bytes, (int) sizeof(bytes));
}

void SimulatedProphet12::sendRaw(const void* data, int size)
{
    m_Device->sendToHost(data, size);
}

// ---- what the plug-in sends ----------------------------------------------------------------------

void SimulatedProphet12::receive(const juce::uint8* data, int size)
{
    // The timestamp is in seconds, from the millisecond counter.
    m_Assembler.push(data, size, juce::Time::getMillisecondCounter() * 0.001, *this);
}

void SimulatedProphet12::handleIncomingMidiMessage(juce::MidiInput*, const juce::MidiMessage& message)
{
    // Every message is logged before it is handled, including ones later ignored.
    m_Log->add(false, message);
    if (const int fd = m_ReceivedFile.load(); fd >= 0)
    {
        // One line per message, e.g. a program change to 5 on channel 1 appends the time, then "
        // c0 05".
        juce::String line = juce::String(juce::Time::getMillisecondCounterHiRes(), 3);
        for (int i = 0; i < message.getRawDataSize(); ++i)
            line << ' ' << juce::String::toHexString(message.getRawData()[i]).paddedLeft('0', 2);
        line << '\n';
        [[maybe_unused]] const auto written = ::write(fd, line.toRawUTF8(), line.getNumBytesAsUTF8());
    }
    if (message.isSysEx())
        handleSysex(message.getRawData(), message.getRawDataSize());
    else
        handleChannelMessage(message);
}

void SimulatedProphet12::handleChannelMessage(const juce::MidiMessage& message)
{
    // Messages with no channel, such as System Exclusive, give 0 here, so ch is -1 and they are
    // dropped.
    const int ch = message.getChannel() - 1;
    if (ch < 0 || ch >= 16)
        return;

    const juce::ScopedLock sl(m_Lock);
    // Registers are kept per channel, so NRPN sequences interleaved on different channels do not
    // mix.
    auto& r = m_Registers[(size_t) ch];
    if (message.isController())
    {
        const int value = message.getControllerValue();
        switch (message.getControllerNumber())
        {
            case 99: r.numberMsb = value; break;
            case 98: r.numberLsb = value; break;
            case 6: r.dataMsb = value; break;
            // Only CC 38 applies an edit, using the last CC 99, 98 and 6 of that channel: 99=8,
            // 98=1, 6=0, 38=5 sets number 1025 to 5. Before any CC 99 or 98 arrives, the number is
            // 127 * 128 + 127 = 16383.
            case 38: applyNrpn(r.numberMsb * 128 + r.numberLsb, r.dataMsb * 128 + value); break;
            case 32: r.bankSelect = value; break;
            default: break;
        }
    }
    else if (message.isProgramChange())
    {
        // Uses the last CC 32 seen on this channel, or 0 if none has arrived.
        loadSlot(r.bankSelect, message.getProgramChangeNumber());
    }
}

void SimulatedProphet12::applyNrpn(int number, int value)
{
    const auto& map = nrpnToRecordByte();
    // A number inside the map's range never reaches the globals branch, even when it is unmapped.
    // Values are cast to a byte either way.
    if (number >= 0 && number < (int) map.size())
    {
        if (const int byte = map[(size_t) number]; byte >= 0)
            m_EditBuffer.set(byte, (juce::uint8) value);
    }
    else if (number >= kGlobalNrpn && number - kGlobalNrpn < m_Globals.size())
    {
        m_Globals.set(number - kGlobalNrpn, (juce::uint8) value);
    }
}

bool SimulatedProphet12::loadSlot(int bank, int program)
{
    const auto* bytes = slot(bank, program);
    // On failure the edit buffer and the current bank and program stay as they were.
    if (bytes == nullptr)
        return false;
    for (int i = 0; i < kRecordSize; ++i)
        m_EditBuffer.set(i, bytes[i]);
    m_CurrentBank = bank;
    m_CurrentProgram = program;
    return true;
}

void SimulatedProphet12::handleSysex(const juce::uint8* frame, int size)
{
    // At least 5 bytes are needed to read the command byte at index 3 and the bank byte at index
    // 4. The manufacturer byte and the instrument id must match.
    if (size < 5 || frame[1] != kDsiId || ! isProphet12Id(frame[2]))
        return;

    const juce::ScopedLock sl(m_Lock);
    switch (frame[3])
    {
        case kProgramRequest:
            // Bank and program sit at bytes 4 and 5. getProgram takes m_Lock again, which works
            // because CriticalSection is re-entrant.
            if (size >= 7 && slot(frame[4], frame[5]) != nullptr)
                answer(makeProgramDump(m_Options.deviceId, frame[4], frame[5], getProgram(frame[4], frame[5])), true);
            break;
        case kEditBufferRequest:
            answer(makeEditBufferDump(m_Options.deviceId, m_EditBuffer), false);
            break;
        case kGlobalRequest:
        {
            // The global dump is the header, one byte per global, then the end byte.
            auto dump = frameOf({ kSysexStart, kDsiId, m_Options.deviceId, kGlobalDump });
            dump.addArray(m_Globals);
            dump.add(kSysexEnd);
            answer(dump, false);
            break;
        }
        case kProgramDump: // stored in its slot
            // A dump that is too short, or aimed at a slot outside the banks, is dropped.
            if (size >= ProgramFormat::kProgramDumpSize)
                if (auto* bytes = slot(frame[4], frame[5]))
                    ProgramFormat::unpack(frame + ProgramFormat::kProgramDumpHeader, ProgramFormat::kPackedSize, bytes);
            break;
        case kEditBufferDump:
            if (size >= ProgramFormat::kEditDumpSize)
                ProgramFormat::unpack(frame + ProgramFormat::kEditDumpHeader, ProgramFormat::kPackedSize,
                                      m_EditBuffer.getRawDataPointer());
            break;
        default:
            break;
    }
}

void SimulatedProphet12::answer(juce::Array<juce::uint8> frame, bool isProgramDump)
{
    // Called with m_Lock held, so the options cannot change while an answer is shaped.
    const Options& o = m_Options;
    if (o.answerNever)
        return;

    if (isProgramDump && o.bankByte >= 0)
        frame.set(4, (juce::uint8) (o.bankByte & 0x7F));
    if (isProgramDump && o.programByte >= 0)
        frame.set(5, (juce::uint8) (o.programByte & 0x7F));
    // Bytes are removed just before the last byte: a 10-byte frame with -2 loses indexes 7 and 8.
    // jmax(1, ...) keeps the first byte. Positive values insert zeros before the last byte.
    if (o.lengthChange < 0)
        frame.removeRange(juce::jmax(1, frame.size() - 1 + o.lengthChange), -o.lengthChange);
    else if (o.lengthChange > 0)
        frame.insertMultiple(frame.size() - 1, 0, o.lengthChange);

    // Computed once, so every part shares one not-before time and the cable queues the parts in
    // order.
    const double due = juce::Time::getMillisecondCounterHiRes() + o.answerDelayMs;
    // 10 bytes in 3 parts gives ranges 0-3, 3-6 and 6-10; more parts than bytes falls back to one
    // byte each.
    const int parts = juce::jlimit(1, frame.size(), o.splitParts);
    auto log = m_Log;
    // Built from the altered frame, so the log shows what actually went out.
    const juce::MidiMessage whole(frame.getRawDataPointer(), frame.size());
    for (int p = 0; p < parts; ++p)
    {
        const int from = frame.size() * p / parts;
        const int to = frame.size() * (p + 1) / parts;
        std::function<void()> onDelivered;
        // Only the last part logs, so the answer enters the log once its final byte has been
        // delivered.
        if (p == parts - 1)
            onDelivered = [log, whole] { log->add(true, whole); };
        m_Device->sendToHost(frame.getRawDataPointer() + from, to - from, due, std::move(onDelivered));
    }
}

juce::Array<juce::uint8> SimulatedProphet12::makeProgramDump(juce::uint8 deviceId, int bank, int program,
                                                             const juce::Array<juce::uint8>& record)
{
    // Delegates framing to DSI_Program.
    return DSI_Program::ProgramDumpOf(bank, program, record, deviceId);
}

juce::Array<juce::uint8> SimulatedProphet12::makeEditBufferDump(juce::uint8 deviceId, const juce::Array<juce::uint8>& record)
{
    return DSI_Program::EditDumpOf(record, deviceId);
}
