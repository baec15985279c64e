#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

// Turns MIDI bytes, in whatever pieces they arrive, into messages for a MIDI input callback, the
// way a system MIDI input reports them: every complete message (running status understood, real-
// time bytes passed on at once, even inside System Exclusive) to handleIncomingMidiMessage, and
// after each piece that leaves a System Exclusive message unfinished, everything of it so far to
// handlePartialSysexMessage. A status byte other than F7 or real-time ends an unfinished System
// Exclusive message, which is then dropped. Used by one thread at a time.
class MidiStreamAssembler
{
public:
    MidiStreamAssembler() = default;

    void push(const juce::uint8* data, int size, double timeSeconds, juce::MidiInputCallback& callback);
    void reset();

private:
    void pushSysex(const juce::uint8*& data, int& size, double timeSeconds, juce::MidiInputCallback& callback);

    juce::uint8 m_Message[3] {};
    int m_MessageLength = 0; // bytes of the short message so far; 1 keeps a running status
    juce::MemoryBlock m_Sysex;
    int m_SysexSize = 0;     // 0: no System Exclusive message under way
    double m_SysexTime = 0.0;

    JUCE_DECLARE_NON_COPYABLE(MidiStreamAssembler)
};
