#pragma once

#include <cstdint>

// Builders of the update codes the device state posts to the main window, and beside each the
// readers of its fields. The kind sits in bits 24-31 and every field is masked to its own bits, so
// no argument can change a code's kind.
struct UpdateCode
{
    enum Kind : std::uint32_t
    {
        NoteOff = 0x08,
        NoteOn = 0x09,
        Controller = 0x0B,
        PitchBend = 0x0E,
        Parameter = 0x10,
        EditBufferReplaced = 0x11,
        GlobalsReceived = 0x12,
        GlobalRequestSent = 0x13,
        BankReceiveFinished = 0x16,
        BankReceiveProgress = 0x17,
        BankTransferStopped = 0x18,
        BankChanged = 0x19,
        SlidersSent = 0x1A,
        SliderLatch = 0x1B,
        KeyPlay = 0x21
    };

    static constexpr std::uint32_t kind(std::uint32_t code) { return code >> 24; }

    static constexpr std::uint32_t plain(Kind k) { return static_cast<std::uint32_t>(k) << 24; }

    // Channels 1-16 travel modulo 16: channel 16 is written as 0.
    static constexpr std::uint32_t channelField(int channel)
    {
        return (static_cast<std::uint32_t>(channel) & 0xFu) << 20;
    }

    static constexpr std::uint32_t noteOff(int channel, int note)
    {
        return plain(NoteOff) | channelField(channel) | (static_cast<std::uint32_t>(note) & 0x7Fu);
    }

    static constexpr std::uint32_t noteOn(int channel, int note, int velocity)
    {
        return plain(NoteOn) | channelField(channel) | (static_cast<std::uint32_t>(note) & 0x7Fu) << 7
               | (static_cast<std::uint32_t>(velocity) & 0x7Fu);
    }

    static constexpr std::uint32_t controller(int channel, int number, int value)
    {
        return plain(Controller) | channelField(channel) | (static_cast<std::uint32_t>(number) & 0x7Fu) << 7
               | (static_cast<std::uint32_t>(value) & 0x7Fu);
    }

    static constexpr std::uint32_t pitchBend(int channel, int bend)
    {
        return plain(PitchBend) | channelField(channel) | (static_cast<std::uint32_t>(bend) & 0x3FFFu);
    }

    // Id in bits 8-18, the value's low eight bits in 0-7 (-1 travels as 0xFF).
    static constexpr std::uint32_t parameter(int id, int value)
    {
        return plain(Parameter) | (static_cast<std::uint32_t>(id) & 0x7FFu) << 8
               | (static_cast<std::uint32_t>(value) & 0xFFu);
    }

    static constexpr std::uint32_t bankProgress(int bank, int program)
    {
        return plain(BankReceiveProgress) | (static_cast<std::uint32_t>(bank) & 0xFFu) << 8
               | (static_cast<std::uint32_t>(program) & 0xFFu);
    }

    // A bank transfer ended before its last program; reason in bits 0-7 (MidiCntrState::TransferStop).
    static constexpr std::uint32_t transferStopped(int reason)
    {
        return plain(BankTransferStopped) | (static_cast<std::uint32_t>(reason) & 0xFFu);
    }

    // Latch 0 is "SlidLatch 1", latch 1 "SlidLatch 2".
    static constexpr std::uint32_t sliderLatch(int latch) { return plain(SliderLatch) | channelField(latch); }

    static constexpr std::uint32_t keyPlay(int command)
    {
        return plain(KeyPlay) | (static_cast<std::uint32_t>(command) & 0xFFFFFFu);
    }

    // ---- field readers ----------------------------------------------------------------------------
    // Channel of a note, controller or pitch-bend code (16 reads as 0); latch of a slider latch code.
    static constexpr int channel(std::uint32_t code) { return static_cast<int>((code >> 20) & 0xFu); }
    static constexpr int noteOffNote(std::uint32_t code) { return static_cast<int>(code & 0x7Fu); }
    static constexpr int noteOnNote(std::uint32_t code) { return static_cast<int>((code >> 7) & 0x7Fu); }
    static constexpr int noteOnVelocity(std::uint32_t code) { return static_cast<int>(code & 0x7Fu); }
    static constexpr int controllerNumber(std::uint32_t code) { return static_cast<int>((code >> 7) & 0x7Fu); }
    static constexpr int controllerValue(std::uint32_t code) { return static_cast<int>(code & 0x7Fu); }
    static constexpr int pitchBendValue(std::uint32_t code) { return static_cast<int>(code & 0x3FFFu); }
    static constexpr int parameterId(std::uint32_t code) { return static_cast<int>((code >> 8) & 0x7FFu); }
    // The value's low eight bits (-1 reads as 255).
    static constexpr int parameterValue(std::uint32_t code) { return static_cast<int>(code & 0xFFu); }
    static constexpr int progressBank(std::uint32_t code) { return static_cast<int>((code >> 8) & 0xFFu); }
    static constexpr int progressProgram(std::uint32_t code) { return static_cast<int>(code & 0xFFu); }
    static constexpr int stopReason(std::uint32_t code) { return static_cast<int>(code & 0xFFu); }
    static constexpr int sliderLatchIndex(std::uint32_t code) { return channel(code); }
    static constexpr int keyPlayCommand(std::uint32_t code) { return static_cast<int>(code & 0xFFFFFFu); }
};
