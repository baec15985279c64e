#include "device/MidiCntrState.h"

#include "device/MIDI_PORTS_Control.h"
#include "device/programs/ProgramFormat.h"
#include "device/UpdateCode.h"
#include "device/Edition.h"
#include "params/Numbering.h"

#include <cstring>

namespace PF = ProgramFormat;

namespace
{
using Numbering::kCcBankSelect;
using Numbering::kCcDataLsb;
using Numbering::kCcDataMsb;
using Numbering::kCcNrpnLsb;
using Numbering::kCcNrpnMsb;
using Numbering::kLastProgramNumber;

int statusChannel(int channel) { return juce::jlimit(1, 16, channel) - 1; }

void addController(juce::MidiBuffer& buffer, int channel, int controller, int value)
{
    buffer.addEvent(juce::MidiMessage::controllerEvent(statusChannel(channel) + 1, controller, value & 0x7F), 0);
}

// Delay table of the built-in modes 401-403, by sample-rate index.
constexpr int kBuiltinDelays[3][6] = {
    { 66, 62, 34, 32, 22, 20 },
    { 67, 64, 34, 31, 23, 20 },
    { 138, 128, 70, 64, 45, 40 },
};
} // namespace

int MidiCntrState::get_OutputDelay()
{
    const int mode = m_DelayMode;
    const int rate = m_RateIndex;
    const int userCount = static_cast<int>(m_UserDelays.size());

    if (mode <= 99)
        return (rate >= 0 && rate < userCount) ? m_UserDelays[static_cast<size_t>(rate)].load() : 0;
    if (mode == 400)
        return userCount >= 7 ? m_UserDelays[6].load() : 0;
    if (mode >= 401 && mode <= 403)
        return (rate >= 0 && rate < 6) ? kBuiltinDelays[mode - 401][rate] : 0;
    return 0;
}

void MidiCntrState::SEND_NRPN_MAIN(int number, int value)
{
    auto* ports = m_Ports.get();
    if (ports == nullptr || ! ports->m_OutOpen)
        return;

    const int channel = m_Channel;
    const auto unsignedNumber = static_cast<juce::uint16>(number);
    ports->runSendStep([&](juce::uint32) {
        auto& buffer = m_TxBuffer;
        buffer.clear();
        addController(buffer, channel, kCcNrpnMsb, unsignedNumber >> 7);
        addController(buffer, channel, kCcNrpnLsb, unsignedNumber);
        addController(buffer, channel, kCcDataMsb, value / 128);
        addController(buffer, channel, kCcDataLsb, value);
        SendNow(buffer);
        // The instrument now addresses another number: the next parameter goes out whole.
        m_TxNrpnId = -1;
    });
}

void MidiCntrState::Send_PARAM(int id, int value, int delayMs, double sampleRate)
{
    auto* ports = m_Ports.get();
    if (ports == nullptr || ! ports->m_OutOpen)
        return;

    const int delay = (! tervixIsControlEdition() && delayMs > 0) ? delayMs : 0;
    const int channel = m_Channel;
    const auto number = static_cast<juce::uint16>(m_IdToNrpn[id]);
    const int msb = value / 128;
    const int lsb = value - 128 * msb;

    ports->runSendStep([&](juce::uint32 epoch) {
        // Only a message sent now may leave out what the instrument already holds: a delayed one
        // could find the registers changed by a message sent after it that arrives before it.
        // What it last heard counts only on the same channel and port, with no raw data-entry
        // controller since.
        const bool known = delay == 0 && m_TxNrpnId >= 0 && m_TxChannel == channel && m_TxEpoch == epoch;

        auto& buffer = m_TxBuffer;
        buffer.clear();
        if (! known || id != m_TxNrpnId)
        {
            addController(buffer, channel, kCcNrpnMsb, number >> 7);
            addController(buffer, channel, kCcNrpnLsb, number);
            addController(buffer, channel, kCcDataMsb, msb);
            addController(buffer, channel, kCcDataLsb, value);
        }
        else if (msb != m_TxDataMsb)
        {
            addController(buffer, channel, kCcDataMsb, msb);
            addController(buffer, channel, kCcDataLsb, value);
        }
        else if (lsb != m_TxDataLsb)
        {
            addController(buffer, channel, kCcDataLsb, value);
        }
        else
        {
            return;
        }

        // On the clock SendNow uses, so that the arrival times compared below are exact.
        const double due = juce::Time::getMillisecondCounterHiRes() + delay;
        ports->sendBlockAt(buffer, due, delay > 0 ? sampleRate : 1000.0);

        // A delayed message changes the registers at a time of its own: nothing may be abbreviated
        // against what came before it until it has arrived.
        if (delay > 0)
            m_TxDelayedUntil = juce::jmax(m_TxDelayedUntil, due);
        if (delay > 0 || due < m_TxDelayedUntil)
        {
            m_TxNrpnId = -1;
            return;
        }
        m_TxNrpnId = id;
        m_TxDataMsb = msb;
        m_TxDataLsb = lsb;
        m_TxChannel = channel;
        m_TxEpoch = epoch;
    });
}

void MidiCntrState::SendNow(const juce::MidiBuffer& buffer)
{
    auto* ports = m_Ports.get();
    if (ports == nullptr || ! ports->m_OutOpen)
        return;
    // Everything the device state sends is queued on the fine millisecond counter, so it leaves
    // in the order sent. The port's own "now" is the whole millisecond, which may lie before a
    // message already half sent: queued there, a message would split that one's controllers.
    ports->sendBlockAt(buffer, juce::Time::getMillisecondCounterHiRes(), 1000.0);
}

void MidiCntrState::SendNow(const juce::MidiMessage& message)
{
    juce::MidiBuffer buffer;
    buffer.addEvent(message, 0);
    SendNow(buffer);
}

void MidiCntrState::Send_NoteOn_Message(int channel, int note, int velocity, bool, bool)
{
    if (note < 0 || note > 127 || channel < 0 || channel > 16)
        return;
    const int low = velocity & 0xFF;
    const auto data = static_cast<juce::uint8>(low > 127 ? 127 : low);
    SendNow(juce::MidiMessage(0x90 + statusChannel(channel), note & 0x7F, data));
}

void MidiCntrState::Send_NoteOff_Message(int channel, int note, bool, bool)
{
    if (note < 0 || note > 127 || channel < 0 || channel > 16)
        return;
    SendNow(juce::MidiMessage(0x80 + statusChannel(channel), note & 0x7F, 0));
}

void MidiCntrState::PROGRAM_MESSAGE(int programNumber, bool sendToDevice, bool notifyListeners, bool, bool)
{
    if (sendToDevice && m_BeforeOwnChange)
        m_BeforeOwnChange();
    if (programNumber < 0)
    {
        // No selection: nothing to load or announce.
        m_Bank = -1;
        m_Program = -1;
        return;
    }
    if (programNumber <= kLastProgramNumber)
    {
        m_Bank = programNumber / PF::kSlots;
        m_Program = programNumber % PF::kSlots;
    }

    const int bank = m_Bank;
    const int program = m_Program;
    if (! LoadProgram(bank, program))
        return;

    if (notifyListeners)
    {
        const int number = bank * PF::kSlots + program;
        for (auto* listener : CableListenersLastFirst())
            listener->CommitParameter(Numbering::kProgramNumberId, number);
    }

    if (sendToDevice)
        Send_ProgramSelect(bank, program);
}

void MidiCntrState::Send_ProgramSelect(int bank, int program)
{
    const int channel = statusChannel(m_Channel) + 1;
    juce::MidiBuffer buffer;
    buffer.addEvent(juce::MidiMessage::controllerEvent(channel, kCcBankSelect, bank), 0);
    buffer.addEvent(juce::MidiMessage::programChange(channel, program), 0);
    SendNow(buffer);
    // The instrument loads the program once this arrives, after the edit buffer was replaced.
    ForgetSentValue();
}

bool MidiCntrState::LoadProgram(int bank, int program)
{
    if (! isDeviceSlot(bank, program))
        return false;
    const auto& data = m_Banks[bank]->m_Data;
    const int start = program * PF::kRecordSize;
    SetEditBuffer(data.begin() + juce::jmin(start, data.size()), data.size() - start);
    Internal_UpdInt(UpdateCode::plain(UpdateCode::EditBufferReplaced));
    return true;
}

void MidiCntrState::ForgetSentValue()
{
    if (auto* ports = m_Ports.get())
        ports->runSendStep([this](juce::uint32) { m_TxDataLsb = kSentValueUnknown; });
}

juce::Array<CableListener*> MidiCntrState::CableListenersLastFirst()
{
    juce::Array<CableListener*> listeners;
    {
        const juce::ScopedLock sl(m_ListenerLock);
        for (int i = m_CableListeners.size(); --i >= 0;)
            listeners.add(m_CableListeners.getUnchecked(i));
    }
    return listeners;
}

bool MidiCntrState::isDeviceSlot(int bank, int program) const
{
    return bank >= 0 && bank < m_Banks.size() && program >= 0 && program < PF::kSlots;
}

void MidiCntrState::SetEditBuffer(const juce::uint8* bytes, int count)
{
    if (m_PresetBank == nullptr)
        return;
    auto& patch = m_PresetBank->m_Patch;
    const int size = juce::jmin(patch.size(), PF::kRecordSize);
    const int copied = juce::jlimit(0, size, count);
    auto* dest = patch.getRawDataPointer();
    // Written in place: the edit buffer never moves while other threads read it.
    if (copied > 0)
        std::memmove(dest, bytes, static_cast<size_t>(copied));
    std::memset(dest + copied, 0, static_cast<size_t>(size - copied));
    ForgetSentValue();
}

void MidiCntrState::StoreInBank(int bank, int program, const juce::uint8* bytes, int count)
{
    if (! isDeviceSlot(bank, program))
        return;
    auto& data = m_Banks[bank]->m_Data;
    const int start = program * PF::kRecordSize;
    // Never more than the slot itself, and only where the bank has storage.
    const int written = juce::jmin(count, PF::kRecordSize, data.size() - start);
    if (written > 0)
        std::memcpy(data.getRawDataPointer() + start, bytes, static_cast<size_t>(written));
}
