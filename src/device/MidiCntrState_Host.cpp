/*
 * Applies the host's parameter changes to the device state and turns MIDI played by the instrument
 * into host parameter entries and update codes. Each change from the host either stores a program
 * byte, selects a program, records a slider or records a latch, posting an update code for every
 * kind except a program number. Host parameter entries wait in a locked queue: Send_ParamVST3 adds
 * to it and sends a change message, and TakeHostParamEntries empties it in one swap. Note events
 * are also kept in a timestamped buffer, trimmed to the last kNoteLifetimeMs, under
 * m_ListenerLock.
 */
#include "device/MidiCntrState.h"

#include "device/MIDI_PORTS_Control.h"
#include "device/UpdateCode.h"
#include "device/Edition.h"
#include "params/Numbering.h"

using namespace Numbering;

namespace
{
// The instrument's notes wait at most this long for an audio callback to collect them.
constexpr juce::uint32 kNoteLifetimeMs = 500;
} // namespace

void MidiCntrState::HOST_PARAMETER_CHANGE(int id, int value, bool send)
{
    if (isProgramByte(id))
    {
        Program_Param_Set(id, value);
        if (send)
        {
            // The control edition sends with no delay, and the other editions use the configured
            // output delay.
            const int delay = tervixIsControlEdition() ? 0 : get_OutputDelay();
            Send_PARAM(id, value, delay, m_SampleRate.load());
        }
        Internal_UpdInt(UpdateCode::parameter(id, value));
    }
    else if (id == kProgramNumberId)
    {
        Select_Program(value, send);
    }
    else if (isSlider(id))
    {
        (id == kSlider1Id ? m_Slider1 : id == kSlider2Id ? m_Slider2 : m_SliderPress) = value;
        Send_Slider(id, value, send);
    }
    else if (isLatch(id))
    {
        Set_Latch(id, value);
    }
}

void MidiCntrState::Select_Program(int programNumber, bool send)
{
    // A number past the last program changes neither bank nor slot and announces the current
    // program again.
    if (programNumber > kLastProgramNumber)
    {
        PROGRAM_MESSAGE(Numbering::programNumber(m_Bank.load(), m_Program.load()), send, false);
        return;
    }
    // A negative number clears both bank and slot to -1.
    m_Bank = programNumber < 0 ? -1 : bankOf(programNumber);
    m_Program = programNumber < 0 ? -1 : slotOf(programNumber);
    PROGRAM_MESSAGE(programNumber, send, false);
}

void MidiCntrState::Send_Slider(int id, int value, bool send)
{
    // m_SentSliders holds Slider 1, Slider Press, Slider 2 in this order.
    const int slot = id == kSlider1Id ? 0 : id == kSliderPressId ? 1 : 2;
    // Slider 1 goes out as controller 14, Slider 2 as 15 and Slider Press as 17.
    const int controller = id == kSlider1Id ? 14 : id == kSlider2Id ? 15 : 17;
    m_SentSliders[static_cast<size_t>(slot)] = value;
    Internal_UpdInt(UpdateCode::plain(UpdateCode::SlidersSent));
    if (send && m_Ports != nullptr)
        m_Ports->Send_CC(m_Channel.load(), controller, value);
}

void MidiCntrState::Set_Latch(int id, int value)
{
    (id == kLatch1Id ? m_Latch1 : m_Latch2) = value;
    Internal_UpdInt(UpdateCode::sliderLatch(id == kLatch1Id ? 0 : 1));
}

void MidiCntrState::Send_ParamVST3(int index, int value, int)
{
    {
        const juce::ScopedLock sl(m_HostParamLock);
        m_HostParamQueue.add(MakeHostParameterEntry(index, value));
    }
    // The change message goes out after the lock is released, so its receiver can take the queue
    // without waiting.
    sendChangeMessage();
}

juce::Array<int> MidiCntrState::TakeHostParamEntries()
{
    juce::Array<int> entries;
    const juce::ScopedLock sl(m_HostParamLock);
    // Swapping under the lock hands each entry to exactly one caller and leaves the queue empty.
    entries.swapWith(m_HostParamQueue);
    return entries;
}

juce::String MidiCntrState::get_BankProgram_name(int programNumber)
{
    if (programNumber < 0 || programNumber > kLastProgramNumber)
        return {};
    auto* programs = m_Banks[bankOf(programNumber)];
    // With no bank loaded the name is the prefix alone.
    const auto name = programs != nullptr ? programs->get_ProgramName(slotOf(programNumber)) : juce::String();
    return juce::String(hostProgramPrefix(programNumber)) + name;
}

void MidiCntrState::SendVST3_Message(const juce::MidiMessage& message)
{
    if (tervixIsControlEdition())
        return;

    const auto* data = message.getRawData();
    const int size = message.getRawDataSize();
    // The last data byte: for a controller this is its value, for channel pressure its only byte.
    const int value = size >= 2 ? data[size - 1] : 0;

    if (message.isNoteOnOrOff())
    {
        const juce::ScopedLock sl(m_ListenerLock);
        const auto now = juce::Time::getMillisecondCounter();
        // Stamps count from the first note of a non-empty run, so they stay small.
        if (m_HostMidi.isEmpty())
            m_HostMidiBase = now;
        const auto stamp = now - m_HostMidiBase;
        m_HostMidi.addEvent(message, static_cast<int>(stamp));
        // Events older than the lifetime are dropped; at stamp 700, events stamped 0 to 200 go and
        // those from 201 on stay.
        if (stamp >= kNoteLifetimeMs)
            m_HostMidi.clear(0, static_cast<int>(stamp - kNoteLifetimeMs) + 1);
    }
    if (message.isNoteOnOrOff())
    {
        // The keyboard drawer shows what the instrument plays.
        const int channel = message.getChannel();
        if (message.isNoteOn())
            Internal_UpdInt(UpdateCode::noteOn(channel, message.getNoteNumber(), message.getVelocity()));
        else
            Internal_NoteOff(channel, message.getNoteNumber());
    }
    else if (message.isAftertouch())
    {
        Send_ParamVST3(kFirstAftertouchIndex + message.getNoteNumber(), value);
    }
    else if (message.isController())
    {
        const int controller = message.getControllerNumber();
        // Controller 32 maps to no host parameter and is dropped.
        if (controller == 32)
            return;
        Send_ParamVST3(kFirstControllerIndex + controller, value);
        if (controller == 1)
            Internal_ControlChange(m_Channel.load(), 1, value);
    }
    else if (message.isChannelPressure())
    {
        Send_ParamVST3(kChannelPressureIndex, value);
    }
    else if (message.isPitchWheel() && size >= 3)
    {
        // Two 7-bit bytes form a 14-bit bend: bytes 0 and 64 give 8192, the centre.
        const int bend = data[1] + 128 * data[2];
        Send_ParamVST3(kPitchBendIndex, bend);
        Internal_UpdInt(UpdateCode::pitchBend(m_Channel.load(), bend));
    }
}
