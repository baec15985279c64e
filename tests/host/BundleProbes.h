#pragma once

#include "PluginHost.h"

#include <vector>

// The simulated instrument inside a loaded bundle and the windows the bundle shows, through the C
// functions the bundle exports for tests (its classes stay hidden in it). Everything here is false
// or empty when the bundle is not loaded or no simulated instrument runs in it.
class BundleProbes
{
public:
    explicit BundleProbes(Edition edition);

    bool isAvailable() const { return m_SendNrpn != nullptr; }

    // A visible component of one of the plug-in's windows, as the plug-in's own JUCE has it.
    struct Shown
    {
        unsigned long window = 0; // the X window of the desktop component it is in
        int depth = 0;            // 0 for the desktop component itself
        juce::String type;        // the C++ class
        juce::Rectangle<int> bounds; // in the desktop component
        int id = -1;              // a control's parameter id (layer x 512 + number), a button's id
        int value = -1;           // a control's value, a switch's or button's state
        int kind = -1;            // a control's kind (HmsCont::Kind), a button's style
        juce::String name;        // a control's caption, a button's text
        juce::String text;        // a control's value text, a label's or menu item's text

        bool isA(const char* typeName) const { return type == typeName; }
    };
    // Any thread: from another than the message thread, the plug-in's message thread reads its
    // tree (also while a pop-up menu runs its own loop there) and the caller waits.
    std::vector<Shown> windows() const;

    // Front-panel traffic of the instrument, channel 1-16.
    bool sendNrpn(int channel, int number, int value) const;
    bool sendProgramChange(int channel, int bank, int program) const;
    // A note on the instrument's keys (velocity 0 releases it); false when the bundle has no such
    // probe.
    bool playNote(int channel, int note, int velocity) const;
    bool movePitchWheel(int channel, int bend) const;
    // The instrument ignores requests (true) or answers them again.
    bool silence(bool silent) const;

    std::vector<juce::uint8> editBuffer() const;
    // A program of the instrument's memory (empty when there is none), and one stored there.
    std::vector<juce::uint8> program(int bank, int program) const;
    bool setProgram(int bank, int program, const std::vector<juce::uint8>& record) const;
    // The instrument's cable speed in bytes per second (0: no limit; 3125 is a MIDI cable).
    bool setSpeed(double bytesPerSecond) const;

    // An NRPN the instrument received: CC 99, 98, 6 and 38 of one channel, in that order.
    struct Nrpn
    {
        int channel, number, value;
        bool operator==(const Nrpn& other) const
        {
            return channel == other.channel && number == other.number && value == other.value;
        }
    };
    // The channel messages received from the plug-in (three bytes each), oldest first, and the
    // NRPNs among them.
    std::vector<juce::MidiMessage> received() const;
    std::vector<Nrpn> receivedNrpns() const;
    void clearLog() const;

    // Message thread: the plug-in's window takes no word from the device state while held (its
    // update codes wait, in order) and takes it all once let go; false when there is no window.
    bool holdWindowUpdates(bool hold) const;

    // Images the plug-in's windows have prepared and still keep; -1 when it cannot be asked.
    int preparedImages() const;

private:
    int (*m_SendNrpn)(int, int, int) = nullptr;
    int (*m_SendProgramChange)(int, int, int) = nullptr;
    int (*m_Play)(int, int, int, int) = nullptr;
    int (*m_Silence)(int) = nullptr;
    int (*m_EditBuffer)(unsigned char*, int) = nullptr;
    int (*m_Received)(unsigned char*, int) = nullptr;
    void (*m_ClearLog)() = nullptr;
    int (*m_Program)(int, int, unsigned char*, int) = nullptr;
    int (*m_SetProgram)(int, int, const unsigned char*, int) = nullptr;
    int (*m_SetSpeed)(double) = nullptr;
    int (*m_PreparedImages)() = nullptr;
    int (*m_HoldWindowUpdates)(int) = nullptr;
    int (*m_DescribeWindows)(char*, int) = nullptr;
};
