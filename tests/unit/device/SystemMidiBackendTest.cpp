#include <gtest/gtest.h>

#include "support/Wait.h"
#include "support/DeviceFiles.h"
#include "device/FileMan.h"
#include "device/MIDI_PORTS_Control.h"
#include "device/MidiCntrState.h"
#include "device/simulated/SimulatedProphet12.h"
#include "device/SystemMidiBackend.h"
#include "params/Numbering.h"
#include "params/ParamList.h"
#include "support/ProtocolFixture.h"
#include "support/TempHome.h"

#include <cstdlib>
#include <memory>
#include <vector>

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
    EXPECT_TRUE(Wait::until([&] { return state.m_GlobalsReceived.load(); }, 10000, true));
    EXPECT_EQ(static_cast<const juce::uint8*>(state.m_GlobalData.getData())[0], 42);
}

TEST_F(SavedSimulatedPort, AHeldInputHearsNothingUntilItIsStarted)
{
    MidiCntrState state(false);
    ASSERT_TRUE(state.m_Ports->m_InOpen.load());
    // A started instance on the same port hears what passes the held one.
    MidiCntrState started;
    ASSERT_TRUE(started.m_Ports->m_InOpen.load());
    auto* sim = product.getSimulator();
    const auto globalsAnswered = [sim] {
        int n = 0;
        for (const auto& entry : sim->getLog())
            n += entry.isAnswer && entry.message.isSysEx() && entry.message.getSysExData()[2] == Numbering::kGlobalDump ? 1 : 0;
        return n;
    };
    const auto firstGlobal = [](MidiCntrState& s) { return static_cast<const juce::uint8*>(s.m_GlobalData.getData())[0]; };

    sim->setGlobal(0, 42);
    state.getPOLL();
    // Once the instrument has sent its answer, it answers the started instance with another
    // value. The inputs take the answers in the order sent, and what one hands the message
    // thread is applied in that order: when the started one holds the second, the first has
    // passed the held input and whatever it handed over has been applied.
    ASSERT_TRUE(Wait::until([&] { return globalsAnswered() == 1; }, 10000));
    sim->setGlobal(0, 43);
    started.getPOLL();
    ASSERT_TRUE(Wait::until([&] { return firstGlobal(started) == 43; }, 10000, true));
    EXPECT_FALSE(state.m_GlobalsReceived.load());

    state.StartMidiInput();
    state.getPOLL();
    EXPECT_TRUE(Wait::until([&] { return state.m_GlobalsReceived.load(); }, 10000, true));
}

// Two bundles in one process (the two editions in one host) each have their own product ports:
// every instance reaches the one simulated instrument, hears what another sent, and keeps its
// link when the other instance and its bundle's ports go, whichever of the two goes first.
TEST(SystemMidiBackendProcess, InstancesOfTwoBundlesShareTheInstrumentAndOutliveEachOther)
{
    TempHome home;
    const std::string name = SimulatedProphet12::kPortName;
    DeviceFiles::write(FileMan::MidiPortsFile(), DeviceFiles::portFile(name, name));
    // Two layer A parameters the instrument knows by NRPN, with room for the values below.
    std::vector<int> ids;
    for (int id = 0; id < 512 && ids.size() < 2; ++id)
        if (ParamList::rows[id].nrpn >= 0 && ParamList::rows[id].max >= 100)
            ids.push_back(id);
    ASSERT_EQ(ids.size(), 2u);
    const int x = ids[0], y = ids[1];

    for (const bool firstLeaves : { false, true })
    {
        SCOPED_TRACE(firstLeaves ? "the first bundle leaves" : "the second bundle leaves");
        struct Bundle
        {
            std::unique_ptr<SystemMidiBackend> ports = std::make_unique<SystemMidiBackend>(true);
            std::unique_ptr<MidiCntrState> state;
        };
        Bundle bundles[2];
        for (auto& bundle : bundles)
        {
            const ScopedBackend use(*bundle.ports);
            bundle.state = std::make_unique<MidiCntrState>();
            ASSERT_TRUE(bundle.state->IsPortOpen(true) && bundle.state->IsPortOpen(false));
        }
        auto& first = *bundles[0].state;
        auto& second = *bundles[1].state;
        auto* sim = bundles[0].ports->getSimulator();
        ASSERT_NE(sim, nullptr);
        EXPECT_EQ(bundles[1].ports->getSimulator(), sim) << "one instrument in this code";
        const auto instrumentHolds = [&](int id, int value) {
            return Wait::until([&] { return sim->getEditBuffer()[id] == value; }, 10000, true);
        };
        const auto shows = [](MidiCntrState& state, int id, int value) {
            return Wait::until([&] { return state.EditBufferRecord()[id] == value; }, 10000, true);
        };

        // Each edits, and the other receives the instrument's edit buffer.
        first.HOST_PARAMETER_CHANGE(x, 33);
        EXPECT_TRUE(instrumentHolds(x, 33)) << "the first one's edit";
        second.Dump_Request(6, 0, 0);
        EXPECT_TRUE(shows(second, x, 33)) << "the second one received it";
        second.HOST_PARAMETER_CHANGE(y, 44);
        EXPECT_TRUE(instrumentHolds(y, 44)) << "the second one's edit";
        first.Dump_Request(6, 0, 0);
        EXPECT_TRUE(shows(first, y, 44)) << "the first one received it";

        // One instance goes, and its bundle's ports with it; the other edits and receives.
        auto& leaving = bundles[firstLeaves ? 0 : 1];
        leaving.state.reset();
        leaving.ports.reset();
        auto& staying = *bundles[firstLeaves ? 1 : 0].state;
        sim = bundles[firstLeaves ? 1 : 0].ports->getSimulator();
        ASSERT_NE(sim, nullptr);
        staying.HOST_PARAMETER_CHANGE(x, 55);
        EXPECT_TRUE(instrumentHolds(x, 55)) << "an edit after the other left";
        sim->sendNrpn(1, ParamList::rows[y].nrpn, 66);
        staying.Dump_Request(6, 0, 0);
        EXPECT_TRUE(shows(staying, y, 66)) << "received after the other left";
    }
}
