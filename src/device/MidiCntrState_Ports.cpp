/*
 * Lets the caller list, choose, drop and query MIDI ports, change persisted settings, and send the
 * edit buffer or a program as a dump. All of it goes through the port control object in m_Ports,
 * and each method does nothing or returns an empty or negative result when it is null. ChoosePort
 * stores the chosen name in m_PortNames entries 0 and 1, the same entries SavePortStrings writes
 * to the ports file, then closes and reopens the device through open_Device. Dumps are built from
 * the edit buffer record and sent with SendNow, after which ForgetSentValue drops the cached data
 * LSB.
 */
#include "device/MidiCntrState.h"

#include "device/MIDI_PORTS_Control.h"
#include "device/ports/MidiPortBackend.h"
#include "device/programs/DSIProgram.h"
#include "device/programs/ProgramFormat.h"
#include "params/Numbering.h"

#include <cstring>

void MidiCntrState::open_Device(bool isInput, int index)
{
    if (m_Ports != nullptr)
        m_Ports->openDevice(isInput, index, this);
}

juce::Array<juce::MidiDeviceInfo> MidiCntrState::PortDevices(bool isInput)
{
    return m_Ports != nullptr ? m_Ports->getSystemDevices(isInput) : juce::Array<juce::MidiDeviceInfo>();
}

juce::Array<juce::MidiDeviceInfo> MidiCntrState::ListPorts(bool isInput)
{
    if (m_Ports == nullptr)
        return {};
    auto devices = m_Ports->getSystemDevices(isInput);
    (isInput ? m_Ports->m_InNames : m_Ports->m_OutNames) = MIDI_PORTS_Control::namesOf(devices);
    return devices;
}

juce::StringArray MidiCntrState::ListPortNames(bool isInput)
{
    return MIDI_PORTS_Control::namesOf(ListPorts(isInput));
}

int MidiCntrState::OpenPortIndex(bool isInput) const
{
    if (m_Ports == nullptr)
        return -1;
    return isInput ? m_Ports->m_InIndex.load() : m_Ports->m_OutIndex.load();
}

juce::MidiDeviceInfo MidiCntrState::OpenPortDevice(bool isInput) const
{
    return m_Ports != nullptr ? m_Ports->openDeviceInfo(isInput) : juce::MidiDeviceInfo();
}

bool MidiCntrState::IsPortOpen(bool isInput) const
{
    if (m_Ports == nullptr)
        return false;
    return isInput ? m_Ports->m_InOpen.load() : m_Ports->m_OutOpen.load();
}

void MidiCntrState::ChoosePort(bool isInput, const juce::String& identifier)
{
    if (m_Ports == nullptr)
        return;
    const auto devices = m_Ports->getSystemDevices(isInput);
    // An empty identifier means no device and yields position -1; a non-empty identifier missing
    // from the system list drops the port instead and leaves the stored name unchanged.
    const int position = identifier.isEmpty() ? -1 : MIDI_PORTS_Control::positionOf(devices, identifier);
    if (identifier.isNotEmpty() && position < 0)
    {
        DropPort(isInput);
        return;
    }

    // Entry 0 holds the input name and entry 1 the output name; missing entries are padded with
    // "NONE" first so that set() writes the right index.
    const int entry = isInput ? 0 : 1;
    while (m_PortNames.size() <= entry)
        m_PortNames.add("NONE");
    m_PortNames.set(entry, position < 0 ? juce::String("NONE") : devices.getReference(position).name);

    // Only an open input is closed here; the output is closed only in the no-device branch below.
    if (isInput && m_Ports->m_InIndex >= 0)
        m_Ports->closeDevice(true, m_Ports->m_InIndex);
    if (position < 0)
    {
        // "NONE" lets the output go as well: nothing may reach the instrument through it.
        if (! isInput)
        {
            if (m_Ports->m_OutIndex >= 0)
                m_Ports->closeDevice(false, m_Ports->m_OutIndex);
            open_Device(false, -1);
        }
        return;
    }
    // The list is refreshed before opening, so the device is found where it is listed now.
    m_Ports->updateDeviceList(isInput);
    // The device is looked up again by identifier in the refreshed list, because its position
    // there can differ from the position found in the system list above.
    juce::Array<juce::MidiDeviceInfo> listed;
    for (const auto* entry : isInput ? m_Ports->m_Inputs : m_Ports->m_Outputs)
        listed.add(entry->m_Info);
    open_Device(isInput, MIDI_PORTS_Control::positionOf(listed, identifier));
}

void MidiCntrState::DropPort(bool isInput)
{
    if (m_Ports == nullptr)
        return;
    if (isInput && m_Ports->m_InIndex >= 0)
        m_Ports->closeDevice(true, m_Ports->m_InIndex);
    m_Ports->updateDeviceList(isInput);
    open_Device(isInput, -1);
}

void MidiCntrState::SetClockSend(bool on)
{
    m_ClockSend = on;
    SetSettingsByte(kSettingsClockByte, on ? 1 : 0);
    // Writing the settings out makes the change persist; the channel, thru-to-host and host-sound
    // setters do the same.
    ReadWriteIni(1);
}

void MidiCntrState::SetChannel(int channel)
{
    if (channel < 1 || channel > 16)
        return;
    m_Channel = channel;
    SetSettingsByte(kSettingsChannelByte, channel);
    ReadWriteIni(1);
}

void MidiCntrState::SetThruToHost(bool on)
{
    m_ThruToHost = on;
    SetSettingsByte(kSettingsThruToHostByte, on ? 1 : 0);
    ReadWriteIni(1);
}

void MidiCntrState::SetThruToDevice(bool on) { m_ThruToDevice = on; }

void MidiCntrState::SetSendHostSound(bool on)
{
    m_SendHostSound = on;
    // The stored byte is inverted: on writes 0 and off writes 1.
    SetSettingsByte(kSettingsHostSoundOffByte, on ? 0 : 1);
    ReadWriteIni(1);
}

juce::Array<juce::uint8> MidiCntrState::EditBufferRecord() const
{
    juce::Array<juce::uint8> record;
    // The record is always kRecordSize bytes: with no preset bank it stays all zero, and a patch n
    // bytes short leaves n trailing zeros.
    record.insertMultiple(0, 0, ProgramFormat::kRecordSize);
    if (m_PresetBank != nullptr)
        std::memcpy(record.getRawDataPointer(), m_PresetBank->m_Patch.getRawDataPointer(),
                    static_cast<size_t>(juce::jmin(m_PresetBank->m_Patch.size(), ProgramFormat::kRecordSize)));
    return record;
}

juce::Array<juce::uint8> MidiCntrState::EditBufferDump() const { return DSI_Program::EditDumpOf(EditBufferRecord()); }

void MidiCntrState::SendEditBuffer()
{
    if (! IsPortOpen(false))
        return;
    SendFrame(EditBufferDump());
}

void MidiCntrState::SendProgramDump(int bank, int program, const juce::Array<juce::uint8>& record)
{
    if (! IsPortOpen(false) || ! isDeviceSlot(bank, program))
        return;
    SendFrame(DSI_Program::ProgramDumpOf(bank, program, record));
}

void MidiCntrState::SendFrame(const juce::Array<juce::uint8>& frame)
{
    juce::MidiBuffer buffer;
    buffer.addEvent(frame.begin(), frame.size(), 0);
    SendNow(buffer);
    // A dump replaces what the instrument holds.
    if (frame.size() > 3 && (frame[3] == Numbering::kProgramDump || frame[3] == Numbering::kEditBufferDump))
        ForgetSentValue();
}
