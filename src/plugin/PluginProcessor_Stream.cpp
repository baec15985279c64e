#include "plugin/PluginProcessor.h"

#include "device/Edition.h"
#include "device/MIDI_PORTS_Control.h"
#include "params/Numbering.h"

// The host's values in the host stream (device/InstrumentTimeline.h): the thread that sets a value
// for a block stages it, the block's processBlock sends it among the block's events, and the
// message thread applies it later without sending it again. A value no block sent by the time the
// message thread applies it (the host stopped processing) is sent by the message thread.

using namespace Numbering;

namespace
{

int StatusChannel(const MidiCntrState& state) { return juce::jlimit(1, 16, state.m_Channel.load()) - 1; }

void AddController(juce::MidiBuffer& events, int channel, int controller, int value, int position)
{
    const juce::uint8 bytes[3] = { static_cast<juce::uint8>(0xB0 + channel), static_cast<juce::uint8>(controller & 0x7F),
                                   static_cast<juce::uint8>(value & 0x7F) };
    events.addEvent(bytes, 3, position);
}
} // namespace

void TervixAudioProcessor::Stage(int hostIndex, int value, juce::uint32 block, bool sent)
{
    if (! sent)
        m_AudioBusyMs.store(juce::Time::getMillisecondCounter(), std::memory_order_relaxed);
    m_Staged[static_cast<size_t>(hostIndex)].store(Staged(block, sent, value));
    m_StagedAny.store(true);
}

bool TervixAudioProcessor::BlocksStalled() const
{
    return m_ProcessingThread.load(std::memory_order_relaxed) == ThreadToken::kNone
           || juce::Time::getMillisecondCounter() - m_AudioBusyMs.load(std::memory_order_relaxed) >= kBlocksStalledMs;
}

bool TervixAudioProcessor::BlockWillSend(juce::uint32 block) const
{
    return m_Block.load(std::memory_order_relaxed) == block && ! BlocksStalled();
}

bool TervixAudioProcessor::ClaimStaged(int hostIndex, int value, juce::uint32 block)
{
    if (BlockWillSend(block))
        return false;
    auto expected = Staged(block, false, value);
    return m_Staged[static_cast<size_t>(hostIndex)].compare_exchange_strong(expected, Staged(block, true, value));
}

void TervixAudioProcessor::AddHostValueEvents(juce::MidiBuffer& events, int hostIndex, int value, int position) const
{
    const int channel = StatusChannel(m_State);
    if (hostIndex < kProgramNumberIndex)
    {
        const int number = m_State.m_IdToNrpn[m_State.m_HostToId[hostIndex]];
        AddController(events, channel, kCcNrpnMsb, number >> 7, position);
        AddController(events, channel, kCcNrpnLsb, number, position);
        AddController(events, channel, kCcDataMsb, value / 128, position);
        AddController(events, channel, kCcDataLsb, value, position);
        return;
    }
    if (hostIndex == kProgramNumberIndex)
    {
        if (value < 0 || value > kLastProgramNumber)
            return;
        AddController(events, channel, kCcBankSelect, bankOf(value), position);
        const juce::uint8 change[2] = { static_cast<juce::uint8>(0xC0 + channel), static_cast<juce::uint8>(slotOf(value)) };
        events.addEvent(change, 2, position);
        return;
    }
    // Controllers and channel messages go out on a channel 1-16 only (0 counts as 1).
    const int given = m_State.m_Channel.load();
    if (given < 0 || given > 16)
        return;
    if (hostIndex < kFirstControllerIndex)
    {
        const int id = m_State.m_HostToId[hostIndex];
        if (isSlider(id))
            AddController(events, channel, id == kSlider1Id ? 14 : id == kSlider2Id ? 15 : 17, value, position);
        return;
    }
    if (hostIndex < kFirstAftertouchIndex)
    {
        AddController(events, channel, hostIndex - kFirstControllerIndex, value, position);
        return;
    }
    juce::uint8 bytes[3] {};
    int size = 3;
    if (hostIndex < kPitchBendIndex)
    {
        bytes[0] = static_cast<juce::uint8>(0xA0 + channel);
        bytes[1] = static_cast<juce::uint8>(hostIndex - kFirstAftertouchIndex);
        bytes[2] = static_cast<juce::uint8>(value & 0x7F);
    }
    else if (hostIndex == kPitchBendIndex)
    {
        bytes[0] = static_cast<juce::uint8>(0xE0 + channel);
        bytes[1] = static_cast<juce::uint8>(value & 0x7F);
        bytes[2] = static_cast<juce::uint8>((value >> 7) & 0x7F);
    }
    else
    {
        bytes[0] = static_cast<juce::uint8>(0xD0 + channel);
        bytes[1] = static_cast<juce::uint8>(value & 0x7F);
        size = 2;
    }
    events.addEvent(bytes, size, position);
}

void TervixAudioProcessor::AddStagedValues(juce::uint32 block)
{
    // "Program No." goes ahead of everything else in the block (m_BlockOut is still empty); one
    // the message thread sent already still makes this a program's block.
    auto& number = m_Staged[static_cast<size_t>(kProgramNumberIndex)];
    auto staged = number.load();
    if (staged != 0 && (staged & kStagedSent) == 0 && number.compare_exchange_strong(staged, staged | kStagedSent))
    {
        AddHostValueEvents(m_BlockOut, kProgramNumberIndex, static_cast<int>(staged & kStagedValue), 0);
        m_LastProgramAt = juce::jmax(m_LastProgramAt, 0);
    }
    else if (staged != 0 && static_cast<juce::uint32>(staged >> 32) == block)
    {
        m_LastProgramAt = juce::jmax(m_LastProgramAt, 0);
    }

    if (! m_StagedAny.exchange(false))
        return;
    const bool programBlock = m_LastProgramAt >= 0;
    for (int index = 0; index < kNumHostParameters; ++index)
    {
        if (index == kProgramNumberIndex)
            continue;
        auto& slot = m_Staged[static_cast<size_t>(index)];
        auto entry = slot.load();
        if (entry == 0)
            continue;
        // Not sent yet; a newer value staged meanwhile is the next block's.
        bool send = (entry & kStagedSent) == 0 && slot.compare_exchange_strong(entry, entry | kStagedSent);
        // Sent already, but set in this block: kept over its program, so again after it.
        if (! send && programBlock)
        {
            entry = slot.load();
            send = static_cast<juce::uint32>(entry >> 32) == block;
        }
        if (send)
            AddHostValueEvents(m_BlockValueEvents, index, static_cast<int>(entry & kStagedValue), 0);
    }
}

void TervixAudioProcessor::SendHostValueNow(int hostIndex, int value)
{
    auto* ports = m_State.m_Ports.get();
    if (ports == nullptr || ! ports->m_OutOpen.load())
        return;
    juce::MidiBuffer events;
    AddHostValueEvents(events, hostIndex, value, 0);
    const int delay = tervixIsControlEdition() ? 0 : m_State.get_OutputDelay();
    ports->sendBlockAt(events, juce::Time::getMillisecondCounterHiRes() + delay, 1000.0);
}

void TervixAudioProcessor::SendStagedValues()
{
    if (! m_StagedAny.load() || ! BlocksStalled())
        return;
    for (int index = 0; index < kNumHostParameters; ++index)
    {
        auto& slot = m_Staged[static_cast<size_t>(index)];
        auto entry = slot.load();
        if (entry == 0 || (entry & kStagedSent) != 0 || ! slot.compare_exchange_strong(entry, entry | kStagedSent))
            continue;
        const int value = static_cast<int>(entry & kStagedValue);
        // A program loaded since has the say over a knob set before it.
        if (index < kProgramNumberIndex && ValueOf(m_State.m_HostToId[index]) != value)
            continue;
        SendHostValueNow(index, value);
    }
}

bool TervixAudioProcessor::HostPassesBackItsView(int hostIndex, int value) const
{
    return value == m_HostTold[static_cast<size_t>(hostIndex)].load()
           && m_ToldAt[static_cast<size_t>(hostIndex)].load() == m_HostMoves.load();
}

void TervixAudioProcessor::HostProgramNumber(int value, juce::uint32 block)
{
    // What ApplyHostValue does for the host's view, here: the message thread only loads.
    auto& told = m_HostTold[static_cast<size_t>(kProgramNumberIndex)];
    if (value >= 0 && value <= kLastProgramNumber && value != ValueOf(kProgramNumberId))
    {
        HostMovesValues();
        m_State.m_Bank = bankOf(value);
        m_State.m_Program = slotOf(value);
        Stage(kProgramNumberIndex, value, block, false);
        m_HostChanges.PushProgram(value, block);
    }
    told.store(value);
    MarkTold(kProgramNumberIndex);
}
