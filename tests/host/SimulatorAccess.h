#pragma once

#include "PluginHost.h"

#include <vector>

// The simulated instrument inside a loaded bundle, through the C functions the bundle exports for
// it (its classes stay hidden in the bundle). Everything here is false or empty when the bundle
// is not loaded or no simulated instrument runs in it.
class SimulatorAccess
{
public:
    explicit SimulatorAccess(Edition edition);

    bool isAvailable() const { return m_SendNrpn != nullptr; }

    // Front-panel traffic of the instrument, channel 1-16.
    bool sendNrpn(int channel, int number, int value) const;
    bool sendProgramChange(int channel, int bank, int program) const;

    std::vector<juce::uint8> editBuffer() const;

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

private:
    int (*m_SendNrpn)(int, int, int) = nullptr;
    int (*m_SendProgramChange)(int, int, int) = nullptr;
    int (*m_EditBuffer)(unsigned char*, int) = nullptr;
    int (*m_Received)(unsigned char*, int) = nullptr;
    void (*m_ClearLog)() = nullptr;
};
