/*
 * Each open call wraps the JUCE device in a port object that then owns it. An empty identifier, or
 * a device JUCE could not open, yields an empty pointer instead of a port.
 */
#include "device/ports/JuceMidiBackend.h"

#include "device/ports/JuceMidiInPort.h"
#include "device/ports/JuceMidiOutPort.h"

juce::Array<juce::MidiDeviceInfo> JuceMidiBackend::getDevices(bool isInput)
{
    // JUCE is asked again on every call, so the list reflects devices as they are now.
    return isInput ? juce::MidiInput::getAvailableDevices() : juce::MidiOutput::getAvailableDevices();
}

std::unique_ptr<MidiInPort> JuceMidiBackend::openInput(const juce::String& identifier, juce::MidiInputCallback* callback)
{
    // An empty identifier is refused before JUCE is asked.
    if (identifier.isEmpty())
        return {};
    auto input = juce::MidiInput::openDevice(identifier, callback);
    if (input == nullptr)
        return {};
    return std::make_unique<JuceMidiInPort>(std::move(input));
}

std::unique_ptr<MidiOutPort> JuceMidiBackend::openOutput(const juce::String& identifier)
{
    if (identifier.isEmpty())
        return {};
    auto output = juce::MidiOutput::openDevice(identifier);
    if (output == nullptr)
        return {};
    return std::make_unique<JuceMidiOutPort>(std::move(output));
}
