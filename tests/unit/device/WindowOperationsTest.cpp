// The device state's named operations for the windows: switches saved at once, ports chosen by
// identifier, bank transfers started and cancelled.

#include <gtest/gtest.h>

#include "device/FileMan.h"
#include "device/MIDI_PORTS_Control.h"
#include "device/MidiCntrState.h"
#include "device/simulated/VirtualMidiBackend.h"
#include "support/DeviceFiles.h"
#include "support/ProtocolFixture.h"
#include "support/TempHome.h"

#include <functional>

namespace
{
// Members are built in declaration order, so the state object is created only after the temporary
// home and the scoped backend exist, and it is destroyed before them.
class WindowOperations : public ::testing::Test
{
protected:
    // Reads the settings block file from disk on every call, so it shows what was written rather
    // than what is held; `at` throws if the file is shorter than index + 1 bytes.
    int savedByte(int index) { return DeviceFiles::read(FileMan::SettingsBlockFile()).at(static_cast<size_t>(index)); }
    // The cast to juce::uint8 makes a held byte compare as 0-255, so a value above 127 cannot come
    // out negative.
    int heldByte(int index) { return static_cast<juce::uint8>(m_State->GetSettings()[index]); }

    TempHome m_Home;
    VirtualMidiBackend m_Backend;
    ScopedBackend m_UseBackend { m_Backend };
    std::unique_ptr<MidiCntrState> m_State = std::make_unique<MidiCntrState>();
};
} // namespace

TEST_F(WindowOperations, SwitchesAreHeldAndSavedAtOnce)
{
    auto& s = *m_State;
    struct Case
    {
        const char* name;
        std::function<void()> apply;
        std::function<bool()> held;
        int byte, value;   // byte -1: not part of the settings block
    };
    // The cases run in order on one shared state, so a case can depend on the one before it:
    // "channel 17 ignored" expects 16 only because "channel 16" ran first. Host sound is stored
    // inverted at byte 8: off saves 1, on saves 0.
    const Case cases[] = {
        { "clock on", [&] { s.SetClockSend(true); }, [&] { return s.m_ClockSend.load(); }, 7, 1 },
        { "clock off", [&] { s.SetClockSend(false); }, [&] { return ! s.m_ClockSend.load(); }, 7, 0 },
        { "channel 16", [&] { s.SetChannel(16); }, [&] { return s.m_Channel == 16; }, 6, 16 },
        { "channel 17 ignored", [&] { s.SetChannel(17); }, [&] { return s.m_Channel == 16; }, 6, 16 },
        { "channel 0 ignored", [&] { s.SetChannel(0); }, [&] { return s.m_Channel == 16; }, 6, 16 },
        { "thru to host on", [&] { s.SetThruToHost(true); }, [&] { return s.m_ThruToHost.load(); }, 10, 1 },
        { "thru to host off", [&] { s.SetThruToHost(false); }, [&] { return ! s.m_ThruToHost.load(); }, 10, 0 },
        { "thru to instrument off", [&] { s.SetThruToDevice(false); }, [&] { return ! s.m_ThruToDevice.load(); }, -1, 0 },
        { "host sound off", [&] { s.SetSendHostSound(false); }, [&] { return ! s.m_SendHostSound.load(); }, 8, 1 },
        { "host sound on", [&] { s.SetSendHostSound(true); }, [&] { return s.m_SendHostSound.load(); }, 8, 0 },
    };
    for (const auto& c : cases)
    {
        // The snapshot is used only by cases with byte -1, which must leave the settings file
        // exactly as it was.
        const auto before = DeviceFiles::read(FileMan::SettingsBlockFile());
        c.apply();
        EXPECT_TRUE(c.held()) << c.name;
        if (c.byte >= 0)
        {
            // A setting must show in both places: in the held settings and in the file on disk.
            EXPECT_EQ(heldByte(c.byte), c.value) << c.name;
            EXPECT_EQ(savedByte(c.byte), c.value) << c.name;
        }
        else
        {
            EXPECT_EQ(DeviceFiles::read(FileMan::SettingsBlockFile()), before) << c.name;
        }
    }
}

// Two devices share one name, so only the identifier can pick the second; index 1 proves the
// second one was opened, not the first.
TEST_F(WindowOperations, APortIsChosenByItsIdentifierEvenAmongEqualNames)
{
    m_Backend.addDevice("Prophet 12");
    auto second = m_Backend.addDevice("Prophet 12");
    auto& s = *m_State;

    s.ChoosePort(true, second->getIdentifier());
    s.ChoosePort(false, second->getIdentifier());
    EXPECT_TRUE(s.IsPortOpen(true));
    EXPECT_TRUE(s.IsPortOpen(false));
    EXPECT_EQ(s.OpenPortIndex(true), 1);
    EXPECT_EQ(s.OpenPortIndex(false), 1);
    // Index 0 of m_PortNames is the input side and index 1 is the output side, as the "NONE"
    // checks below also show.
    EXPECT_EQ(s.m_PortNames[0], "Prophet 12");
    EXPECT_EQ(s.ListPortNames(true), juce::StringArray("Prophet 12", "Prophet 12"));
    EXPECT_EQ(s.m_Ports->m_InNames, juce::StringArray("Prophet 12", "Prophet 12"));

    // "NONE" closes the input and the output: no device stays open in the lists.
    s.ChoosePort(true, {});
    s.ChoosePort(false, {});
    EXPECT_EQ(s.m_PortNames[0], "NONE");
    EXPECT_EQ(s.m_PortNames[1], "NONE");
    EXPECT_FALSE(s.IsPortOpen(true));
    EXPECT_FALSE(s.IsPortOpen(false));
    EXPECT_EQ(s.OpenPortIndex(false), -1);
    EXPECT_EQ(s.OpenPortDevice(false).identifier, juce::String());
    // Every listed entry is checked, so a port left open under any position in the list fails.
    for (const auto* entry : s.m_Ports->m_Outputs)
        EXPECT_EQ(entry->m_Output, nullptr) << entry->m_Info.name;
    for (const auto* entry : s.m_Ports->m_Inputs)
        EXPECT_EQ(entry->m_Input, nullptr) << entry->m_Info.name;

    // A device gone since it was listed: the name stays, nothing is open.
    s.ChoosePort(false, second->getIdentifier());
    // The identifier is chosen while the device exists and again after it is removed; the stored
    // name survives the second call, but nothing opens and the index falls back to -1.
    m_Backend.removeDevice(second);
    s.ChoosePort(false, second->getIdentifier());
    EXPECT_EQ(s.m_PortNames[1], "Prophet 12");
    EXPECT_FALSE(s.IsPortOpen(false));
    EXPECT_EQ(s.OpenPortIndex(false), -1);
}

// The mode value is stored exactly as passed. The receive flag follows the third argument.
// CancelBankTransfer clears both flags and sets the mode back to -1, and a new transfer can start
// after it.
TEST_F(WindowOperations, BankTransfersStartAndCancel)
{
    auto& s = *m_State;
    s.StartBankTransfer(888, 0, false);
    EXPECT_TRUE(s.m_TransferDialog.load());
    EXPECT_FALSE(s.m_BankReceive.load());
    EXPECT_EQ(s.m_TransferMode, 888);

    s.CancelBankTransfer();
    s.StartBankTransfer(777, 0, true);
    EXPECT_TRUE(s.m_TransferDialog.load());
    EXPECT_TRUE(s.m_BankReceive.load());
    EXPECT_EQ(s.m_TransferMode, 777);

    s.CancelBankTransfer();
    EXPECT_FALSE(s.m_TransferDialog.load());
    EXPECT_FALSE(s.m_BankReceive.load());
    EXPECT_EQ(s.m_TransferMode, -1);
}
