#include <gtest/gtest.h>

#include "support/Wait.h"
#include "support/DeviceFiles.h"
#include "device/FileMan.h"
#include "device/MIDI_PORTS_Control.h"
#include "device/MidiCntrState.h"
#include "device/simulated/SimulatedProphet12.h"
#include "device/SystemMidiBackend.h"
#include "support/ProtocolFixture.h"
#include "support/TempHome.h"

#include <cstdlib>

TEST(SystemMidiBackend, SimulationFollowsTheEnvironmentVariable)
{
    const char* previous = std::getenv("TERVIX_SIMULATED_INSTRUMENT");
    const juce::String kept = previous != nullptr ? previous : "";

    const std::pair<const char*, bool> cases[] = { { "1", true }, { "0", false }, { "", false }, { "yes", false }, { "11", false } };
    for (const auto& c : cases)
    {
        setenv("TERVIX_SIMULATED_INSTRUMENT", c.first, 1);
        EXPECT_EQ(SystemMidiBackend::simulationRequested(), c.second) << c.first;
    }
    unsetenv("TERVIX_SIMULATED_INSTRUMENT");
    EXPECT_FALSE(SystemMidiBackend::simulationRequested());

    if (previous != nullptr)
        setenv("TERVIX_SIMULATED_INSTRUMENT", kept.toRawUTF8(), 1);
}

TEST(SystemMidiBackend, OffersTheSimulatedInstrumentAsAPortPairOnlyWhenAsked)
{
    SystemMidiBackend plain(false);
    EXPECT_EQ(plain.getSimulator(), nullptr);
    EXPECT_FALSE(MIDI_PORTS_Control::namesOf(plain.getDevices(true)).contains(SimulatedProphet12::kPortName));
    EXPECT_FALSE(MIDI_PORTS_Control::namesOf(plain.getDevices(false)).contains(SimulatedProphet12::kPortName));

    SystemMidiBackend simulating(true);
    ASSERT_NE(simulating.getSimulator(), nullptr);
    for (bool isInput : { true, false })
    {
        const auto devices = simulating.getDevices(isInput);
        ASSERT_FALSE(devices.isEmpty());
        EXPECT_EQ(devices.getLast().name, SimulatedProphet12::kPortName); // after the system's own
    }
}

namespace
{
// The product simulating, with the simulated instrument as the saved port pair.
class SavedSimulatedPort : public ::testing::Test
{
protected:
    SavedSimulatedPort() { DeviceFiles::write(FileMan::MidiPortsFile(), DeviceFiles::portFile(name, name)); }

    const std::string name = SimulatedProphet12::kPortName;
    TempHome home;
    SystemMidiBackend product { true };
    ScopedBackend useProduct { product };
};
} // namespace

TEST_F(SavedSimulatedPort, ConnectsToTheSimulatedInstrument)
{
    MidiCntrState state;
    ASSERT_TRUE(state.m_Ports->m_InOpen.load());
    ASSERT_TRUE(state.m_Ports->m_OutOpen.load());
    EXPECT_EQ(state.m_Ports->m_InNames[state.m_Ports->m_InIndex], juce::String(name));
    EXPECT_EQ(state.m_Ports->m_OutNames[state.m_Ports->m_OutIndex], juce::String(name));

    // The instrument answers like a real one.
    product.getSimulator()->setGlobal(0, 42);
    state.getPOLL();
    EXPECT_TRUE(Wait::until([&] { return state.m_GlobalsReceived.load(); }, 5000, true));
    EXPECT_EQ(static_cast<const juce::uint8*>(state.m_GlobalData.getData())[0], 42);
}

TEST_F(SavedSimulatedPort, AHeldInputHearsNothingUntilItIsStarted)
{
    MidiCntrState state(false);
    ASSERT_TRUE(state.m_Ports->m_InOpen.load());
    product.getSimulator()->setGlobal(0, 42);

    state.getPOLL();
    EXPECT_FALSE(Wait::until([&] { return state.m_GlobalsReceived.load(); }, 300, true));

    state.StartMidiInput();
    state.getPOLL();
    EXPECT_TRUE(Wait::until([&] { return state.m_GlobalsReceived.load(); }, 5000, true));
}
