#pragma once

#include "device/ports/MidiInPort.h"
#include "device/ports/MidiOutPort.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <memory>

// One MIDI device as the system lists it, with the input or output opened on it.
class MidiDeviceListEntry : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<MidiDeviceListEntry>;

    explicit MidiDeviceListEntry(const juce::MidiDeviceInfo& info);
    // Closes the output first, then the input.
    ~MidiDeviceListEntry() override;

    juce::MidiDeviceInfo m_Info;
    std::unique_ptr<MidiInPort> m_Input;
    std::unique_ptr<MidiOutPort> m_Output;

private:
    JUCE_DECLARE_NON_COPYABLE(MidiDeviceListEntry)
};
