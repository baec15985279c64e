#pragma once

#include "device/ports/JuceMidiBackend.h"
#include "device/ports/MidiPortBackend.h"

#include <memory>

class SharedSimulatedInstrument;
class SimulatedProphet12;
class VirtualMidiBackend;

// The product's MIDI ports: the system's devices and, when the environment variable
// TERVIX_SIMULATED_INSTRUMENT is 1, a simulated Prophet 12 Module listed after them as the port
// pair "Simulated Prophet 12 Module", so the plug-in can be tried without MIDI hardware. One per
// bundle, shared by its plug-in instances, freed when its JUCE shuts down; the simulated instrument
// is the process's one, shared with every other bundle.
class SystemMidiBackend : public MidiPortBackend, private juce::DeletedAtShutdown
{
public:
    // Simulating as the environment asks.
    SystemMidiBackend();
    explicit SystemMidiBackend(bool simulateInstrument);
    ~SystemMidiBackend() override;

    static bool simulationRequested();

    // nullptr unless simulating, and while another bundle runs the simulated instrument.
    SimulatedProphet12* getSimulator() noexcept;

    juce::Array<juce::MidiDeviceInfo> getDevices(bool isInput) override;
    std::unique_ptr<MidiInPort> openInput(const juce::String& identifier, juce::MidiInputCallback* callback) override;
    std::unique_ptr<MidiOutPort> openOutput(const juce::String& identifier) override;

    JUCE_DECLARE_SINGLETON(SystemMidiBackend, false)

private:
    bool isVirtual(const juce::String& identifier) const;

    JuceMidiBackend m_System;
    std::unique_ptr<VirtualMidiBackend> m_Virtual;
    std::unique_ptr<SharedSimulatedInstrument> m_Simulated;

    JUCE_DECLARE_NON_COPYABLE(SystemMidiBackend)
};
