/*
 * Sends each port call either to the system's devices or, when simulating, to a virtual backend
 * whose devices are appended to the system list. An identifier the virtual backend knows is opened
 * there, and any other goes to the system. The simulated instrument is built on the virtual
 * backend, so it is made after that backend and freed before it.
 */
#include "device/SystemMidiBackend.h"

#include "device/simulated/SharedSimulatedInstrument.h"
#include "device/simulated/SimulatedProphet12.h"
#include "device/simulated/VirtualMidiBackend.h"

#include <cstdlib>

JUCE_IMPLEMENT_SINGLETON(SystemMidiBackend)

SystemMidiBackend::SystemMidiBackend() : SystemMidiBackend(simulationRequested()) {}

SystemMidiBackend::SystemMidiBackend(bool simulateInstrument)
{
    if (simulateInstrument)
    {
        m_Virtual = std::make_unique<VirtualMidiBackend>();
        // The instrument is handed the virtual backend, so the backend must exist first.
        m_Simulated = std::make_unique<SharedSimulatedInstrument>(*m_Virtual);
    }
}

SystemMidiBackend::~SystemMidiBackend()
{
    // Freed in reverse order of creation, so the instrument never outlives the backend it was
    // given.
    m_Simulated.reset();
    m_Virtual.reset();
    clearSingletonInstance();
}

SimulatedProphet12* SystemMidiBackend::getSimulator() noexcept
{
    return m_Simulated != nullptr ? m_Simulated->getSimulator() : nullptr;
}

bool SystemMidiBackend::simulationRequested()
{
    const char* value = std::getenv("TERVIX_SIMULATED_INSTRUMENT");
    // Only "1", with surrounding spaces allowed, turns simulation on; "true" or "yes" leave it
    // off.
    return value != nullptr && juce::String(value).trim() == "1";
}

bool SystemMidiBackend::isVirtual(const juce::String& identifier) const
{
    // Without simulation every identifier goes to the system backend.
    return m_Virtual != nullptr && m_Virtual->findDevice(identifier) != nullptr;
}

juce::Array<juce::MidiDeviceInfo> SystemMidiBackend::getDevices(bool isInput)
{
    auto devices = m_System.getDevices(isInput);
    if (m_Virtual != nullptr)
        devices.addArray(m_Virtual->getDevices(isInput));
    return devices;
}

std::unique_ptr<MidiInPort> SystemMidiBackend::openInput(const juce::String& identifier, juce::MidiInputCallback* callback)
{
    // The virtual backend is asked first, so an identifier it knows is never opened on the system
    // backend.
    if (isVirtual(identifier))
        return m_Virtual->openInput(identifier, callback);
    return m_System.openInput(identifier, callback);
}

std::unique_ptr<MidiOutPort> SystemMidiBackend::openOutput(const juce::String& identifier)
{
    if (isVirtual(identifier))
        return m_Virtual->openOutput(identifier);
    return m_System.openOutput(identifier);
}
