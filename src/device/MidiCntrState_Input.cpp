#include "device/MidiCntrState.h"

#include "device/MIDI_PORTS_Control.h"
#include "device/programs/ProgramFormat.h"
#include "device/UpdateCode.h"
#include "device/Edition.h"
#include "params/Numbering.h"

#include <array>
#include <cstring>

namespace PF = ProgramFormat;

namespace
{
using namespace Numbering;

constexpr juce::uint8 kTimingClock = 0xF8;

constexpr int kGlobalCount = 100;

// Longer than anything the instrument sends; an unterminated frame past this is dropped, so an
// endless stream cannot grow the assembly buffer without bound.
constexpr int kMaxFrameSize = 8192;

constexpr int kScopeAllUser = 777;
constexpr int kScopeAllFactory = 778;
constexpr int kFirstFactoryBank = kUserBanks;

// m_ReceiveBank before the first dump of a receive, and after its last.
constexpr int kReceiveUnknown = -1;
constexpr int kReceiveFinished = -2;


juce::uint8 dataByte(const juce::MidiMessage& message, int index)
{
    return index < message.getRawDataSize() ? static_cast<juce::uint8>(message.getRawData()[index] & 0x7F) : 0;
}

// The bank whose program 98 ends a receive of this scope; a receive of one bank ends with the
// bank its dumps name.
int lastBankOf(int mode, int dumpBank)
{
    if (mode == kScopeAllUser)
        return kFirstFactoryBank - 1;
    if (mode == kScopeAllFactory)
        return PF::kDeviceBanks - 1;
    return dumpBank;
}
} // namespace

void MidiCntrState::handleIncomingMidiMessage(juce::MidiInput*, const juce::MidiMessage& message)
{
    const int size = message.getRawDataSize();
    if (size < 1)
        return;
    const juce::uint8 status = message.getRawData()[0];
    if (status == kTimingClock)
        return;

    const bool control = tervixIsControlEdition();
    const int kind = status & 0xF0;
    const int channel = (status & 0x0F) + 1;
    const bool channelMessage = status < kSysexStart;

    if (channelMessage && (kind == 0x90 || kind == 0x80))
    {
        const auto note = dataByte(message, 1);
        const auto velocity = dataByte(message, 2);
        if (! control)
            SendVST3_Message(message);
        else if (kind == 0x90 && velocity > 0)
            Internal_UpdInt(UpdateCode::noteOn(channel, note, velocity));
        else
            Internal_UpdInt(UpdateCode::noteOff(channel, note));
        return;
    }

    if (channelMessage && kind == 0xC0)
    {
        // The bank selected now goes with it: a bank select after it must not move it.
        HandOver({ 0xC0, static_cast<juce::uint8>(m_Bank & 0xFF), dataByte(message, 1) });
        if (! control)
            SendVST3_Message(message);
        return;
    }

    if (channelMessage && kind == 0xB0)
    {
        const int number = dataByte(message, 1);
        const auto value = dataByte(message, 2);
        if (isAddressingController(number))
            ReceiveController(number, value);
        else if (! control)
            SendVST3_Message(message);
        else if (number == 1)
            Internal_UpdInt(UpdateCode::controller(channel, 1, value));
        return;
    }

    if (! control)
    {
        if (status == kSysexStart)
            AssembleSysex(message.getRawData(), size, true);
        else
            SendVST3_Message(message);
        return;
    }

    if (channelMessage && kind == 0xE0)
    {
        Internal_UpdInt(UpdateCode::pitchBend(channel, dataByte(message, 1) + 128 * dataByte(message, 2)));
        return;
    }
    AssembleSysex(message.getRawData(), size, status == kSysexStart);
}

void MidiCntrState::handlePartialSysexMessage(juce::MidiInput*, const juce::uint8*, int, double)
{
    if (m_SysexBuffer.isEmpty())
        return;
    const juce::Array<juce::uint8> frame(m_SysexBuffer);
    m_SysexBuffer.clearQuick();
    HandOver(frame);
}

void MidiCntrState::AssembleSysex(const juce::uint8* bytes, int size, bool startsFrame)
{
    if (startsFrame)
        m_SysexBuffer.clearQuick();
    else if (m_SysexBuffer.isEmpty())
        return;

    if (m_SysexBuffer.size() + size > kMaxFrameSize)
    {
        m_SysexBuffer.clear();
        return;
    }
    m_SysexBuffer.addArray(bytes, size);

    if (m_SysexBuffer.getFirst() == kSysexStart && m_SysexBuffer.getLast() == kSysexEnd)
    {
        const juce::Array<juce::uint8> frame(m_SysexBuffer);
        m_SysexBuffer.clearQuick();
        HandOver(frame);
    }
}

void MidiCntrState::HandOver(juce::Array<juce::uint8> bytes)
{
    const double arrivedMs = juce::Time::getMillisecondCounterHiRes();
    bool duringOtherReceive = false;
    if (bytes.size() >= PF::kProgramDumpSize && bytes[0] == kSysexStart && isProphet12Id(bytes[2])
        && bytes[3] == kProgramDump)
    {
        m_AnswerArrived = SlotKey(bytes[4] & 0x7F, bytes[5] & 0x7F);
        // Judged as it arrives: the other receive may have ended by the time it is applied.
        duringOtherReceive = BankReceives::otherReceiving(m_ReceiveEntry);
    }
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        // What came before goes first.
        ApplyReceived();
        ApplyReceivedItem({ std::move(bytes), arrivedMs, duringOtherReceive });
        return;
    }
    {
        const juce::ScopedLock sl(m_ReceivedLock);
        if (static_cast<int>(m_Received.size()) >= kReceivedCapacity)
            return;
        m_Received.push_back({ std::move(bytes), arrivedMs, duringOtherReceive });
    }
    triggerAsyncUpdate();
}

void MidiCntrState::ApplyReceivedItem(const Received& item)
{
    const juce::ScopedValueSetter<double> arrived(m_AppliedArrivedMs, item.arrivedMs);
    const juce::ScopedValueSetter<bool> other(m_AppliedDuringOtherReceive, item.duringOtherReceive);
    const auto& bytes = item.bytes;
    if (bytes.size() == 3 && bytes[0] == 0xC0)
        Receive_MIDI_PRG_NO(bytes[1], bytes[2]);
    else
        MIDIExclRec(bytes);
}

bool MidiCntrState::ApplyReceived()
{
    // A listener called while an item is applied may land here: the loop below goes on in order.
    if (m_ApplyingReceived)
        return false;
    const juce::ScopedValueSetter<bool> applying(m_ApplyingReceived, true);
    for (bool applied = false;; applied = true)
    {
        Received item;
        {
            const juce::ScopedLock sl(m_ReceivedLock);
            if (m_Received.empty())
                return applied;
            item = std::move(m_Received.front());
            m_Received.pop_front();
        }
        ApplyReceivedItem(item);
    }
}

void MidiCntrState::handleAsyncUpdate() { ApplyReceived(); }

void MidiCntrState::ReceiveController(int number, juce::uint8 value)
{
    switch (number)
    {
        case kCcNrpnMsb: m_RxNrpnMsb = value; return;
        case kCcNrpnLsb: m_RxNrpnLsb = value; return;
        case kCcDataMsb: m_RxDataMsb = value; return;
        case kCcBankSelect:
            // The instrument has eight banks; any other bank selects nothing.
            if (value < PF::kDeviceBanks)
                m_Bank = value;
            return;
        default: break;
    }

    // Controller 38 completes an edit; the registers stay, so a lone 38 edits the same number.
    const int nrpn = m_RxNrpnMsb * 128 + m_RxNrpnLsb;
    const int data = m_RxDataMsb * 128 + value;
    if (nrpn >= m_NrpnToId.size())
        return;
    const int id = m_NrpnToId.getUnchecked(nrpn);
    if (id < 0)
        return;
    // Edited on the instrument: a value sent before may no longer be what it holds.
    ForgetSentValue();
    {
        const juce::ScopedLock sl(m_HostParamLock);
        m_HostParamQueue.add(id << 16 | data);
    }
    sendChangeMessage();
}

void MidiCntrState::Receive_MIDI_PRG_NO(juce::uint8 bank, juce::uint8 program)
{
    if (! isDeviceSlot(bank, program))
        return;
    if (program == m_Program && bank == m_Bank)
        return;
    m_Program = program;
    m_Bank = bank;
    PROGRAM_MESSAGE(bank * PF::kSlots + program, false, true);
}

void MidiCntrState::MIDIExclRec(juce::Array<juce::uint8> frame)
{
    const int n = frame.size();
    if (n < 4)
        return;
    if (frame[1] == 0x7E && frame[3] == 0x06)
        return;   // identity reply: nothing asked for it
    if (! isProphet12Id(frame[2]))
        return;

    switch (frame[3])
    {
        case kGlobalDump: ReceiveGlobals(frame); break;
        case kProgramDump:
        case kEditBufferDump: Rec_Sound_Dump(frame); break;
        default: break;
    }
}

void MidiCntrState::ReceiveGlobals(const juce::Array<juce::uint8>& frame)
{
    const int count = juce::jlimit(0, juce::jmin(kGlobalCount, static_cast<int>(m_GlobalData.getSize())),
                                   frame.size() - 5);
    if (count > 0)
        m_GlobalData.copyFrom(frame.begin() + 4, 0, static_cast<size_t>(count));
    m_GlobalsReceived = true;

    if (m_ScanShown)
    {
        SetSettingsByte(0, 0);
        SetSettingsByte(1, 0);
        ReadWriteIni(1);
    }
    Internal_UpdInt(UpdateCode::plain(UpdateCode::GlobalsReceived));
}

void MidiCntrState::Rec_Sound_Dump(juce::Array<juce::uint8> frame)
{
    const int n = frame.size();
    if (n < 4)
        return;
    const bool programDump = frame[3] == kProgramDump;
    if (programDump ? n < PF::kProgramDumpSize : (frame[3] != kEditBufferDump || n < PF::kEditDumpSize))
        return;

    std::array<juce::uint8, PF::kRecordSize> record {};
    if (! programDump)
    {
        PF::unpack(frame.begin() + PF::kEditDumpHeader, PF::kPackedSize, record.data());
        SetEditBuffer(record.data(), PF::kRecordSize);
        Internal_UpdInt(UpdateCode::plain(UpdateCode::EditBufferReplaced));
        return;
    }

    // A dump naming a slot the instrument does not have is not stored anywhere, and a receive
    // cannot go on from it.
    const int bank = frame[4];
    const int program = frame[5];
    if (! isDeviceSlot(bank, program))
    {
        if (m_BankReceive)
            StopTransfer(kStopBadDump);
        return;
    }
    PF::unpack(frame.begin() + PF::kProgramDumpHeader, PF::kPackedSize, record.data());

    if (! m_BankReceive)
    {
        if (TakeLateAnswer(bank, program, record.data()))
            return;
        if (IsOtherReceiveDump(bank, program))
        {
            // Its slot only: this instance's sound and current program stay.
            StoreInBank(bank, program, record.data(), PF::kRecordSize);
            Internal_UpdInt(UpdateCode::plain(UpdateCode::BankChanged));
            return;
        }
        m_ReceiveBank = kReceiveUnknown;
        m_Bank = bank;
        m_Program = program;
        StoreInBank(bank, program, record.data(), PF::kRecordSize);
        Internal_UpdInt(UpdateCode::plain(UpdateCode::BankChanged));
        SetEditBuffer(record.data(), PF::kRecordSize);
        Internal_UpdInt(UpdateCode::plain(UpdateCode::EditBufferReplaced));
        return;
    }

    StoreInBank(bank, program, record.data(), PF::kRecordSize);
    if (! m_TransferDialog)
        return;

    // The chain goes on from the slot the dump names, whichever was asked for, and ends with
    // program 98 of its scope's last bank, or of the last bank there is.
    if (m_ReceiveBank == kReceiveFinished)
        return;
    // An answer to another instance's request carries this chain nowhere: it waits for its own.
    if (IsOtherReceiveDump(bank, program))
        return;

    m_RequestInFlight = -1;
    Internal_UpdInt(UpdateCode::bankProgress(bank, program));
    if (program < PF::kSlots - 1)
    {
        Dump_Request(kProgramRequest, bank, program + 1);
    }
    else if (bank != lastBankOf(m_TransferMode, bank) && bank + 1 < PF::kDeviceBanks)
    {
        Dump_Request(kProgramRequest, bank + 1, 0);
    }
    else
    {
        m_ReceiveBank = kReceiveFinished;
        Internal_UpdInt(UpdateCode::plain(UpdateCode::BankChanged));
        Internal_UpdInt(UpdateCode::plain(UpdateCode::BankReceiveFinished));
    }
}

void MidiCntrState::getPOLL()
{
    m_GlobalsReceived = false;
    Internal_UpdInt(UpdateCode::plain(UpdateCode::GlobalRequestSent));
    SendRequest({ kSysexStart, kDsiId, kModuleId, kGlobalRequest, kSysexEnd });
}

void MidiCntrState::Dump_Request(int type, int bank, int program)
{
    auto* ports = m_Ports.get();
    if (ports == nullptr || ! ports->m_OutOpen)
        return;

    if (type == kProgramRequest)
    {
        // A request for a bank's first program starts a chain, after a finished one too.
        if (m_BankReceive && program == 0)
            m_ReceiveBank = bank & 0xFF;
        if (m_BankReceive)
        {
            m_AnswerArrived = -1;
            m_RequestSentMs = juce::Time::getMillisecondCounterHiRes();
            m_RequestInFlight = SlotKey(bank & 0xFF, program & 0xFF);
            m_ReceiveEntry.lastRequestMs = m_RequestSentMs.load();
            m_ReceiveEntry.lastRequest = m_RequestInFlight.load();
        }
        SendRequest({ kSysexStart, kDsiId, kModuleId, kProgramRequest, static_cast<juce::uint8>(bank & 0xFF),
                      static_cast<juce::uint8>(program & 0xFF), kSysexEnd });
    }
    else if (type == kEditBufferRequest)
    {
        SendRequest({ kSysexStart, kDsiId, kModuleId, kEditBufferRequest, kSysexEnd });
    }
}

void MidiCntrState::SendRequest(std::initializer_list<juce::uint8> bytes)
{
    juce::MidiBuffer buffer;
    buffer.addEvent(bytes.begin(), static_cast<int>(bytes.size()), 0);
    SendNow(buffer);
}

void MidiCntrState::SEND_HOST_DISPLAY()
{
    if (m_PresetBank == nullptr)
        return;
    if (m_HostProgram < 0)
        m_HostProgram = 0;
    const auto& data = m_PresetBank->m_Data;
    const juce::int64 start = static_cast<juce::int64>(m_HostProgram) * PF::kRecordSize;
    const int available = static_cast<int>(juce::jlimit<juce::int64>(0, PF::kRecordSize, data.size() - start));
    SetEditBuffer(available > 0 ? data.begin() + start : nullptr, available);
    Internal_UpdInt(UpdateCode::plain(UpdateCode::EditBufferReplaced));
}

void MidiCntrState::SEND_PROGRAM(bool toBank, int bank, int slot, juce::Array<juce::uint8> program)
{
    if (! toBank)
    {
        SetEditBuffer(program.begin(), program.size());
        Internal_UpdInt(UpdateCode::plain(UpdateCode::EditBufferReplaced));
        return;
    }

    // Every byte given is written from the slot on, so a caller may pass several records, but
    // never past the bank's last slot.
    if (! isDeviceSlot(bank, slot))
        return;
    auto& data = m_Banks[bank]->m_Data;
    const int start = slot * PF::kRecordSize;
    const int end = juce::jmin(data.size(), PF::kSlots * PF::kRecordSize);
    const int written = juce::jmin(program.size(), end - start);
    if (written > 0)
        std::memcpy(data.getRawDataPointer() + start, program.begin(), static_cast<size_t>(written));
    Internal_UpdInt(UpdateCode::plain(UpdateCode::BankChanged));
    Internal_UpdInt(UpdateCode::plain(UpdateCode::EditBufferReplaced));
}
