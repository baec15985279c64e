#pragma once

#include "device/simulated/InstrumentHub.h"
#include "device/simulated/VirtualMidiDevice.h"

#include <memory>

class SimulatedProphet12;
class VirtualMidiBackend;

// The one simulated Prophet 12 Module of the process, whichever bundle runs it: the first user
// starts it, every other joins it, the last one to leave stops it. In a joining bundle the port
// pair is a relay of its own whose cables carry the bytes to and from the running instrument, so
// every instance in every bundle edits and hears the same instrument.
class SharedSimulatedInstrument
{
public:
    // Lists the instrument's port pair in ports, which must outlive this.
    explicit SharedSimulatedInstrument(VirtualMidiBackend& ports);
    ~SharedSimulatedInstrument();
    // Keeps the running instrument running while held, without ports; nullptr when none runs.
    static std::unique_ptr<SharedSimulatedInstrument> holdRunning();

    // The instrument while this code runs it (for any user in this bundle); nullptr when another
    // bundle does.
    SimulatedProphet12* getSimulator() const noexcept;
    // An exported function of the bundle that runs the instrument when that is another bundle,
    // else nullptr.
    void* symbolOfRunningBundle(const char* name) const;

    struct Instrument;

private:
    SharedSimulatedInstrument() = default;
    void relay(const unsigned char* data, int size);
    bool runsHere() const noexcept;

    InstrumentHub::Link* m_Link = nullptr;
    VirtualMidiDevice::Ptr m_Relay; // joined from another bundle: this bundle's port pair

    JUCE_DECLARE_NON_COPYABLE(SharedSimulatedInstrument)
};
