/*
 * Forwards start and stop to the owned input, and stops it before the device is freed.
 */
#include "device/ports/JuceMidiInPort.h"

JuceMidiInPort::JuceMidiInPort(std::unique_ptr<juce::MidiInput> input) : m_Input(std::move(input)) {}

JuceMidiInPort::~JuceMidiInPort()
{
    stop();
}

void JuceMidiInPort::start()
{
    m_Input->start();
}

void JuceMidiInPort::stop()
{
    m_Input->stop();
}
