/*
 * Holds one listed MIDI device's info and its opened ports.
 */
#include "device/MidiDeviceListEntry.h"

MidiDeviceListEntry::MidiDeviceListEntry(const juce::MidiDeviceInfo& info) : m_Info(info) {}

MidiDeviceListEntry::~MidiDeviceListEntry()
{
    m_Output.reset();
    m_Input.reset();
}
