/*
 * Checks how a MidiCntrState sets itself up from the files under a temporary home folder. The
 * tests cover its fields right after construction, how Program_Param_Set writes into the preset
 * bank's 1024-byte patch, and how the channel, the switches and the latency values come from the
 * settings block. They also cover how a default program file fills host program zero and how saved
 * MIDI port names are matched and reopened. Each test writes the files it needs through
 * DeviceFiles before it builds a state, because the tests expect what the state holds right after
 * construction to reflect those files.
 */
#include <gtest/gtest.h>

#include "support/DeviceFiles.h"
#include "device/FileMan.h"
#include "device/MIDI_PORTS_Control.h"
#include "device/MidiCntrState.h"
#include "device/simulated/VirtualMidiBackend.h"
#include "support/TempHome.h"
#include "support/TestEdition.h"

#include <map>
#include <memory>

using DeviceFiles::Bytes;

namespace
{
using DeviceFiles::newSettingsBlock;
using DeviceFiles::settingsWith;

// Copies the preset bank's live patch into a plain byte vector, so a whole patch can be compared
// in one EXPECT_EQ and printed when it differs.
Bytes patchOf(const MidiCntrState& state)
{
    const auto& patch = state.m_PresetBank->m_Patch;
    return Bytes(patch.begin(), patch.end());
}

// The TempHome lives as long as the test, and the settings paths lie under its folder, so each
// state reads only what that test wrote.
class DeviceState : public ::testing::Test
{
protected:
    TempHome home;
};
} // namespace

TEST_F(DeviceState, StartsWithItsConstructionValues)
{
    MidiCntrState state;
    EXPECT_EQ(state.m_HostProgram, -1);
    EXPECT_EQ(state.m_Octave, 2);
    EXPECT_EQ(state.m_Velocity, 100);
    EXPECT_EQ(state.m_SampleRate, 44100.0);
    EXPECT_EQ(state.m_RxNrpnMsb, 255);
    EXPECT_EQ(state.m_RxNrpnLsb, 255);
    EXPECT_EQ(state.m_TxNrpnId, -1);
    EXPECT_EQ(state.m_TransferMode, -1);
    EXPECT_EQ(state.m_Bank, 0);
    EXPECT_EQ(state.m_Program, 0);
    // One OR covers all seven flags, so a failure shows only that some flag was set, not which
    // one.
    EXPECT_FALSE(state.m_SplashShown || state.m_TransferDialog || state.m_BankReceive || state.m_UseLoadedData
                 || state.m_ScanShown || state.m_GlobalsReceived || state.m_ClockSend);

    EXPECT_EQ(state.m_GlobalData.getSize(), 100u);
    EXPECT_EQ(state.m_GlobalData, juce::MemoryBlock(100, true));
    EXPECT_EQ(state.GetSettings().getSize(), 400u);
    ASSERT_NE(state.m_Ports, nullptr);
    ASSERT_NE(state.m_PresetBank, nullptr);
    EXPECT_EQ(state.m_PresetBank->m_Name, "Program Bank");
    // The fresh home has no default program file, so the patch stays all zero here and
    // m_HostProgram stays -1.
    EXPECT_EQ(patchOf(state), Bytes(1024, 0));

    const juce::StringArray names { "User Bank 1", "User Bank 2", "User Bank 3", "User Bank 4",
                                    "Factory Bank 1", "Factory Bank 2", "Factory Bank 3", "Factory Bank 4" };
    ASSERT_EQ(state.m_Banks.size(), 8);
    for (int b = 0; b < 8; ++b)
    {
        EXPECT_EQ(state.m_Banks[b]->m_Name, names[b]);
        // Each bank has room for 99 records the size of the 1024-byte patch.
        EXPECT_EQ(state.m_Banks[b]->m_Data.size(), 99 * 1024);
    }
    EXPECT_EQ(state.m_PortNames, juce::StringArray({ "NONE", "NONE", "NONE", "0" }));
}

TEST_F(DeviceState, ProgramParamSetStoresTheLowEightBitsOfIdsUpTo1023)
{
    struct Case
    {
        int id, value, expected;
    };
    // Only the low eight bits of the value are stored: -1 becomes 255, 256 + 7 = 263 becomes 7,
    // and -256 becomes 0. Ids 0 and 1023 check both ends of the patch.
    const Case cases[] = { { 425, 2, 2 }, { 306, -1, 255 }, { 0, 256 + 7, 7 }, { 1023, 200, 200 }, { 511, -256, 0 } };

    MidiCntrState state;
    for (const auto& c : cases)
    {
        state.Program_Param_Set(c.id, c.value);
        EXPECT_EQ(state.m_PresetBank->m_Patch[c.id], c.expected) << "id " << c.id;
    }

    const auto before = patchOf(state);
    // Ids of 1024 and up, and every negative id, are ignored. The patch keeps its bytes and does
    // not grow past 1024.
    for (const int id : { 1024, 1025, 1029, -1, -3, 100000 })
        state.Program_Param_Set(id, 40);
    EXPECT_EQ(patchOf(state), before);
    EXPECT_EQ(state.m_PresetBank->m_Patch.size(), 1024);
}

TEST_F(DeviceState, ChannelComesFromSettingsByteSixOrFallsBackToOne)
{
    struct Case
    {
        int stored, channel;
    };
    // A stored byte from 1 to 16 is kept, and 0, 17 and 255 fall back to channel 1.
    for (const auto& c : { Case { 0, 1 }, Case { 17, 1 }, Case { 255, 1 }, Case { 1, 1 }, Case { 5, 5 }, Case { 16, 16 } })
    {
        DeviceFiles::write(FileMan::SettingsBlockFile(), settingsWith({ { 6, c.stored } }));
        {
            // Built in its own block so the state is gone before the file is read back. The file's
            // byte 6 must then hold the resolved channel, so a stored 17 comes back as 1.
            MidiCntrState state;
            EXPECT_EQ(state.m_Channel, c.channel) << "byte " << c.stored;
            EXPECT_EQ(static_cast<juce::uint8>(state.GetSettings()[6]), c.channel);
        }
        EXPECT_EQ(DeviceFiles::read(FileMan::SettingsBlockFile()).at(6), c.channel) << "saved with the block";
    }
}

TEST_F(DeviceState, SwitchesFollowTheSettingsAndTheEdition)
{
    // Bytes 4, 7 and 10 are set here and every other byte keeps settingsWith's value; the two
    // blocks below read the same file under the two editions.
    DeviceFiles::write(FileMan::SettingsBlockFile(), settingsWith({ { 4, 0 }, { 7, 1 }, { 10, 1 } }));
    {
        ScopedEdition instrument(false);
        MidiCntrState state;
        EXPECT_TRUE(state.m_ClockSend);
        EXPECT_TRUE(state.m_ThruToHost);
        EXPECT_TRUE(state.m_ThruToDevice) << "the thru to the instrument is on after every start";
        EXPECT_EQ(state.GetSettings()[4], 0) << "byte 4 itself is not changed";
        EXPECT_TRUE(state.m_SendHostSound) << "a block from before the switch keeps it on";
    }
    {
        ScopedEdition control(true);
        MidiCntrState state;
        EXPECT_TRUE(state.m_ClockSend);
        EXPECT_FALSE(state.m_ThruToHost);
        EXPECT_FALSE(state.m_ThruToDevice);
        EXPECT_TRUE(state.m_SendHostSound);
    }

    DeviceFiles::write(FileMan::SettingsBlockFile(), settingsWith({ { 7, 2 }, { 8, 1 }, { 10, 0 } }));
    // With this block both editions agree on all three switches, so one loop covers them.
    for (const bool control : { false, true })
    {
        ScopedEdition edition(control);
        MidiCntrState state;
        EXPECT_FALSE(state.m_ClockSend) << "only 1 switches the clock on";
        EXPECT_FALSE(state.m_ThruToHost);
        EXPECT_FALSE(state.m_SendHostSound) << "1 switches the host sound off";
    }
}

TEST_F(DeviceState, LatencySettingsComeFromTheBlockOrTheirDefaults)
{
    MidiCntrState state;
    EXPECT_EQ(state.m_DelaysSaved, 0) << "the test runner is no host that keeps its delays";
    EXPECT_EQ(state.m_DelayMode, 0);
    for (const auto& d : state.m_UserDelays)
        EXPECT_EQ(d, 0);

    // Zeroes bytes 68 to 71, where the defaults 00 00 01 4D are expected after a load that finds
    // no marker.
    auto clearMarker = [&] {
        for (int i = 68; i < 72; ++i)
            state.SetSettingsByte(i, 0);
    };
    // Copies four bytes from a fresh copy of the settings block, so the check sees what the state
    // holds at that moment.
    auto bytesAt = [&](int offset) {
        const auto block = state.GetSettings();
        const auto* b = static_cast<const juce::uint8*>(block.getData()) + offset;
        return Bytes(b, b + 4);
    };

    // No marker: the defaults are written, and mode 402 applies only for host code 6.
    for (const int host : { 6, 0, 11 })
    {
        // Stores mode 401 and seven delays first, so the check that follows shows they are
        // dropped: with the marker cleared, LoadSyncModes writes the defaults and all seven delays
        // read back as zero.
        state.SetSyncModes(401, { 1, 2, 3, 4, 5, 6, 7 });
        clearMarker();
        state.LoadSyncModes(host);
        // Only host code 6 counts the delays as saved and takes mode 402. Hosts 0 and 11 keep mode
        // 0, even though the defaults are still written to the block.
        EXPECT_EQ(state.m_DelaysSaved, host == 6 ? 1 : 0);
        EXPECT_EQ(state.m_DelayMode, host == 6 ? 402 : 0) << "host " << host;
        for (const auto& d : state.m_UserDelays)
            EXPECT_EQ(d, 0);
        // Bytes 196 to 199 hold the mode big-endian: 0x192 is 402, the default written when no
        // marker is found.
        EXPECT_EQ(bytesAt(68), Bytes({ 0, 0, 1, 0x4D }));
        EXPECT_EQ(bytesAt(196), Bytes({ 0, 0, 1, 0x92 }));
    }

    // With the marker the saved mode applies for host code 6 only; the block keeps it.
    state.SetSyncModes(401, { 10, 20, 30, 40, 50, 60, 70 });
    // SetSyncModes leaves the marker in place, so host 6 takes the stored 401. Host 0 then gets
    // mode 0, while the block still reads 0x191, which is 401.
    state.LoadSyncModes(6);
    EXPECT_EQ(state.m_DelayMode, 401);
    state.LoadSyncModes(0);
    EXPECT_EQ(state.m_DelayMode, 0);
    EXPECT_EQ(bytesAt(196), Bytes({ 0, 0, 1, 0x91 }));
    const int expected[] = { 10, 20, 30, 40, 50, 60, 70 };
    for (size_t i = 0; i < 7; ++i)
        EXPECT_EQ(state.m_UserDelays[i], expected[i]);
}

TEST_F(DeviceState, DefaultProgramFileFillsHostProgramZeroWhenItsHeaderFits)
{
    // Byte i is i * 7 + 3 modulo 256 (3, 10, 17 and so on), so a copy that is shifted or cut
    // cannot match.
    Bytes program(1024);
    for (size_t i = 0; i < program.size(); ++i)
        program[i] = static_cast<juce::uint8>(i * 7 + 3);

    struct Case
    {
        const char* name;
        std::string header;
        size_t programBytes;
        bool loads;
        size_t trailing = 0;
    };
    const Case cases[] = {
        { "program chunk", "Divovor12TervixSettingsVersion100", 1024, true },
        { "other version text", "Divovor12TervixSettingsXXXXXXXXXX", 1024, true },
        { "bank chunk", "Divovor12TervixBankVersion100XXXX", 1024, false },
        { "cut short", "Divovor12TervixSettingsVersion100", 1000, false },
        { "header only", "Divovor12TervixSettings", 0, false },
        // Only the first 1057 bytes are read, so what follows (even past the whole-file cap) is no matter.
        { "long tail", "Divovor12TervixSettingsVersion100", 1024, true, 17u * 1024 * 1024 },
    };

    for (const auto& c : cases)
    {
        auto bytes = DeviceFiles::bytesOf(c.header);
        // The header string is 33 bytes, so a full case gives 33 + 1024 = 1057 bytes. The
        // cut-short case gives 1033 and must not load.
        bytes.insert(bytes.end(), program.begin(), program.begin() + static_cast<long>(c.programBytes));
        bytes.resize(bytes.size() + c.trailing, 0xEE);
        DeviceFiles::write(FileMan::DefaultProgramFile(), bytes);

        MidiCntrState state;
        EXPECT_EQ(state.m_HostProgram, c.loads ? 0 : -1) << c.name;
        EXPECT_EQ(patchOf(state), c.loads ? program : Bytes(1024, 0)) << c.name;
        // Slot 0 of the preset bank must hold the program too when it loads, and must differ from
        // it when it does not.
        const auto slot = state.m_PresetBank->GetDataM(0);
        const auto* s = static_cast<const juce::uint8*>(slot.getData());
        EXPECT_EQ(Bytes(s, s + slot.getSize()) == program, c.loads) << c.name;
    }
}

TEST_F(DeviceState, SavedPortIsFoundByItsExactName)
{
    // Builds a device list from names alone, with ids "id0", "id1" and so on, which findSavedPort
    // does not use here.
    auto devices = [](juce::StringArray names) {
        juce::Array<juce::MidiDeviceInfo> list;
        for (int i = 0; i < names.size(); ++i)
            list.add({ names[i], "id" + juce::String(i) });
        return list;
    };
    struct Case
    {
        const char* saved;
        juce::StringArray present;
        int index;
    };
    // The match is exact and case-sensitive, and the first of two equal names wins. A
    // two-character name and an empty name give -1 even when a device carries them. "NONE" is
    // found only if some device has that exact name.
    const Case cases[] = {
        { "Prophet 12", { "IAC", "Prophet 12" }, 1 },
        { "Prophet 12", { "Prophet 12", "Prophet 12" }, 0 },
        { "Prophet 12", { "prophet 12", "PROPHET 12" }, -1 },
        { "Prophet 12", { "prophet 12", "Prophet 12" }, 1 },
        { "AB", { "AB" }, -1 },
        { "", { "" }, -1 },
        { "NONE", { "Port" }, -1 },
        { "NONE", { "NONE" }, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(MidiCntrState::findSavedPort(devices(c.present), c.saved), c.index) << c.saved;
}

TEST_F(DeviceState, StartUpReopensTheSavedPortsByExactName)
{
    struct Case
    {
        const char* name;
        std::string record;
        int input, output;   // -1: stays closed
    };
    // The records follow the layout of the port file, with the separators kept exactly. In the
    // first case the input name matches devices 1 and 2, so it opens at 1, and the output name
    // matches device 3.
    const Case cases[] = {
        { "exact names, first of two", "Prophet 12\x0FOther\x10NONE\x11" "0\x12", 1, 3 },
        { "case differs", "PROPHET 12\x0F" "other\x10NONE\x11" "0\x12", -1, -1 },
        { "two characters", "AB\x0F" "AB\x10NONE\x11" "0\x12", -1, -1 },
        { "defaults", "NONE\x0FNONE\x10NONE\x11" "0\x12", -1, -1 },
    };

    VirtualMidiBackend backend;
    // The order fixes the indexes: 0 is the lowercase name, 1 and 2 the exact one, 3 "Other" and 4
    // "AB".
    for (const auto* device : { "prophet 12", "Prophet 12", "Prophet 12", "Other", "AB" })
        backend.addDevice(device);
    // setCurrent hands back the backend it replaces. The loop uses only EXPECT, so the restore
    // after it always runs and later tests see the earlier backend.
    auto* previous = MidiPortBackend::setCurrent(&backend);

    for (const auto& c : cases)
    {
        DeviceFiles::write(FileMan::MidiPortsFile(), DeviceFiles::bytesOf(c.record));
        MidiCntrState state;
        EXPECT_EQ(state.m_Ports->m_InOpen.load(), c.input >= 0) << c.name;
        EXPECT_EQ(state.m_Ports->m_InIndex.load(), c.input) << c.name;
        EXPECT_EQ(state.m_Ports->m_OutOpen.load(), c.output >= 0) << c.name;
        EXPECT_EQ(state.m_Ports->m_OutIndex.load(), c.output) << c.name;
    }
    MidiPortBackend::setCurrent(previous);
}
