/*
 * Tests MidiCntrState's settings block and file helpers in a temporary home, plus host detection
 * from an application path. ReadWriteIni reads with 0 and writes with 1, refusing any other value.
 * Reading accepts a block of 400 bytes or more, and anything else gives the new block.
 * SetSyncModes puts the delay mode and seven delays into memory and into four-byte big-endian
 * fields of the block, without writing the file. LoadSyncModes reads them back. OpenFileM and
 * SaveFiles read and replace whole files. The fixture builds home before state and file, in
 * declaration order.
 */
#include <gtest/gtest.h>

#include "support/DeviceFiles.h"
#include "device/FileMan.h"
#include "device/MidiCntrState.h"
#include "device/Plugin_HostType.h"
#include "support/TempHome.h"

using DeviceFiles::Bytes;

namespace
{
using DeviceFiles::newSettingsBlock;

// Copies the block into a byte vector so EXPECT_EQ can compare and print it.
Bytes bytesOf(const juce::MemoryBlock& block)
{
    const auto* p = static_cast<const juce::uint8*>(block.getData());
    return Bytes(p, p + block.getSize());
}

// There is no bounds check. Every caller slices at most up to byte 204 of a block of at least 400
// bytes.
Bytes slice(const Bytes& bytes, size_t from, size_t length)
{
    return Bytes(bytes.begin() + static_cast<long>(from), bytes.begin() + static_cast<long>(from + length));
}

class SettingsBlock : public ::testing::Test
{
protected:
    TempHome home;
    MidiCntrState state;
    juce::File file = FileMan::SettingsBlockFile();
};
} // namespace

TEST_F(SettingsBlock, ReadingTakesFilesOf400BytesOrMoreAndReplacesShorterOnes)
{
    ASSERT_TRUE(file.deleteFile());
    // A missing file reads as success. It leaves the new block in memory and writes it to disk at
    // once.
    EXPECT_TRUE(state.ReadWriteIni(0));
    EXPECT_EQ(bytesOf(state.GetSettings()), newSettingsBlock());
    EXPECT_EQ(DeviceFiles::read(file), newSettingsBlock()) << "a missing file is created with the new block";

    Bytes shortFile(399, 7);
    DeviceFiles::write(file, shortFile);
    // 399 bytes is too short. The read fails and falls back to the new block, but leaves the short
    // file on disk.
    EXPECT_FALSE(state.ReadWriteIni(0));
    EXPECT_EQ(bytesOf(state.GetSettings()), newSettingsBlock());
    EXPECT_EQ(DeviceFiles::read(file), shortFile) << "replaced at the next write only";

    Bytes longFile(500);
    for (size_t i = 0; i < longFile.size(); ++i)
        longFile[i] = static_cast<juce::uint8>(i);
    DeviceFiles::write(file, longFile);
    // A 500-byte file is taken whole: GetSettings returns all 500 bytes, and a write keeps the
    // extra 100.
    EXPECT_TRUE(state.ReadWriteIni(0));
    EXPECT_EQ(bytesOf(state.GetSettings()), longFile);
    state.SetSettingsByte(7, 1);
    EXPECT_TRUE(state.ReadWriteIni(1));
    longFile[7] = 1;
    EXPECT_EQ(DeviceFiles::read(file), longFile) << "written back whole";

    // Mode 2 is neither read nor write. It returns false and leaves the file as it was.
    EXPECT_FALSE(state.ReadWriteIni(2));
    EXPECT_EQ(DeviceFiles::read(file), longFile);
}

TEST_F(SettingsBlock, FolderInTheFilesPlaceGivesANewBlockAndIsNotWritten)
{
    ASSERT_TRUE(file.deleteFile());
    ASSERT_TRUE(file.createDirectory());
    state.SetSettingsByte(9, 9);
    // A folder where the file should be fails the read and gives the new block, discarding byte
    // 9's change. The write fails too, and the folder stays.
    EXPECT_FALSE(state.ReadWriteIni(0));
    EXPECT_EQ(bytesOf(state.GetSettings()), newSettingsBlock());
    EXPECT_FALSE(state.ReadWriteIni(1));
    EXPECT_TRUE(file.isDirectory());
}

TEST_F(SettingsBlock, SetSyncModesWritesWholeBigEndianFields)
{
    struct Case
    {
        int mode;
        juce::Array<int> delays;
        int live[7];
        Bytes marker, firstDelay, modeBytes, seventh;
    };
    // The field offsets are: marker at 68, delays 0–5 at 172 to 192, mode at 196, seventh delay at
    // 200. Each is big-endian: mode 401 is 0x191, giving 0, 0, 1, 0x91, and delay 70000 is
    // 0x011170, giving 0, 1, 0x11, 0x70. A short delay list, such as { 5, 6 }, leaves the
    // remaining delays at 0 both in memory and in the block.
    const Case cases[] = {
        { 401, { 10, 20, 30, 40, 50, 60, 70 }, { 10, 20, 30, 40, 50, 60, 70 },
          { 0, 0, 1, 0x4D }, { 0, 0, 0, 0x0A }, { 0, 0, 1, 0x91 }, { 0, 0, 0, 0x46 } },
        { 400, { 5, 6 }, { 5, 6, 0, 0, 0, 0, 0 }, { 0, 0, 1, 0x4D }, { 0, 0, 0, 5 }, { 0, 0, 1, 0x90 }, { 0, 0, 0, 0 } },
        { 3, { 70000, 0, 0, 0, 0, 0, 256 }, { 70000, 0, 0, 0, 0, 0, 256 },
          { 0, 0, 1, 0x4D }, { 0, 1, 0x11, 0x70 }, { 0, 0, 0, 3 }, { 0, 0, 1, 0 } },
        { 0, {}, { 0, 0, 0, 0, 0, 0, 0 }, { 0, 0, 1, 0x4D }, { 0, 0, 0, 0 }, { 0, 0, 0, 0 }, { 0, 0, 0, 0 } },
    };

    for (const auto& c : cases)
    {
        // Stale bytes in every field show that whole four-byte values are written.
        for (const int offset : { 68, 172, 176, 192, 196, 200 })
            for (int i = 0; i < 4; ++i)
                state.SetSettingsByte(offset + i, 0xFF);

        const auto before = bytesOf(state.GetSettings());
        state.SetSyncModes(c.mode, c.delays);
        const auto block = bytesOf(state.GetSettings());

        // The mode is kept as given, 400 and 401 included.
        EXPECT_EQ(state.m_DelayMode, c.mode);
        for (size_t i = 0; i < 7; ++i)
            EXPECT_EQ(state.m_UserDelays[i], c.live[i]) << "delay " << i;
        EXPECT_EQ(slice(block, 68, 4), c.marker);
        EXPECT_EQ(slice(block, 172, 4), c.firstDelay);
        EXPECT_EQ(slice(block, 196, 4), c.modeBytes);
        EXPECT_EQ(slice(block, 200, 4), c.seventh);
        for (int i = 0; i < 6; ++i)
        {
            const int v = c.live[i];
            EXPECT_EQ(slice(block, 172 + 4 * static_cast<size_t>(i), 4),
                      Bytes({ static_cast<juce::uint8>(v >> 24), static_cast<juce::uint8>(v >> 16),
                              static_cast<juce::uint8>(v >> 8), static_cast<juce::uint8>(v) }));
        }

        // Nothing outside the latency fields moves, and the file is not written here.
        for (size_t i = 0; i < block.size(); ++i)
        {
            // Only bytes 68–71 and 172–203 may change; every other byte must match the snapshot
            // taken before the call.
            if (! ((i >= 68 && i < 72) || (i >= 172 && i < 204)))
            {
                ASSERT_EQ(block[i], before[i]) << "byte " << i;
            }
        }
    }
    // The file still holds the new block, so SetSyncModes changed memory only.
    EXPECT_EQ(DeviceFiles::read(file), newSettingsBlock());
}

TEST_F(SettingsBlock, SyncModesNeverGoNegative)
{
    // A negative delay would time sends before now; a negative mode is taken as mode 0.
    state.SetSyncModes(-5, { -66, 20, -1, 0, 0, -1000, -7 });
    // The negative mode -5 becomes 0. Each negative delay becomes 0 and 20 stays, as the expected
    // values show.
    EXPECT_EQ(state.m_DelayMode, 0);
    const int live[7] = { 0, 20, 0, 0, 0, 0, 0 };
    for (size_t i = 0; i < 7; ++i)
        EXPECT_EQ(state.m_UserDelays[i], live[i]) << "delay " << i;
    const auto block = bytesOf(state.GetSettings());
    EXPECT_EQ(slice(block, 172, 4), (Bytes { 0, 0, 0, 0 }));
    EXPECT_EQ(slice(block, 196, 4), (Bytes { 0, 0, 0, 0 }));
    EXPECT_EQ(slice(block, 200, 4), (Bytes { 0, 0, 0, 0 }));
    // The output delay must stay non-negative at each rate index from 0 to 5.
    for (int rate = 0; rate < 6; ++rate)
    {
        state.m_RateIndex = rate;
        EXPECT_GE(state.get_OutputDelay(), 0) << rate;
    }

    // Nor do they from a damaged block.
    for (const int offset : { 172, 196, 200 })
        for (int i = 0; i < 4; ++i)
            state.SetSettingsByte(offset + i, 0xFF);
    // Four 0xFF bytes read big-endian into a 32-bit int give -1, which must also come back as 0.
    state.LoadSyncModes(6);
    EXPECT_EQ(state.m_DelayMode, 0);
    EXPECT_EQ(state.m_UserDelays[0], 0);
    EXPECT_EQ(state.m_UserDelays[6], 0);
}

TEST_F(SettingsBlock, OpenFileMReadsWholeFilesOnly)
{
    const auto folder = home.folder().getChildFile("files");
    const auto some = folder.getChildFile("some.bin");
    const auto empty = folder.getChildFile("empty.bin");
    DeviceFiles::write(some, { 1, 2, 3 });
    DeviceFiles::write(empty, {});

    // Empty, folder, missing and path-less files all give an empty block.
    EXPECT_EQ(bytesOf(state.OpenFileM(some)), Bytes({ 1, 2, 3 }));
    EXPECT_EQ(state.OpenFileM(empty).getSize(), 0u);
    EXPECT_EQ(state.OpenFileM(folder).getSize(), 0u);
    EXPECT_EQ(state.OpenFileM(folder.getChildFile("missing")).getSize(), 0u);
    EXPECT_EQ(state.OpenFileM(juce::File()).getSize(), 0u);
}

TEST_F(SettingsBlock, SaveFilesReplacesWholeFilesAndRefusesNoData)
{
    const auto target = home.folder().getChildFile("presets/deep/bank.fxb");
    juce::MemoryBlock longer(5000, true), shorter("abc", 3), none;

    // Writing 5000 bytes, then 3, shows missing folders are created and the longer file is cut
    // short.
    EXPECT_TRUE(state.SaveFiles(longer, target)) << "missing folders are created";
    EXPECT_EQ(target.getSize(), 5000);
    EXPECT_TRUE(state.SaveFiles(shorter, target));
    EXPECT_EQ(DeviceFiles::read(target), DeviceFiles::bytesOf("abc"));

    // An empty block is refused and keeps "abc", and a folder as target is refused without leaving
    // a temporary file.
    EXPECT_FALSE(state.SaveFiles(none, target));
    EXPECT_EQ(DeviceFiles::read(target), DeviceFiles::bytesOf("abc")) << "no data keeps the old file";
    EXPECT_FALSE(state.SaveFiles(shorter, target.getParentDirectory()));
    EXPECT_TRUE(DeviceFiles::strayFiles(target.getParentDirectory(), { "bank.fxb" }).isEmpty());
}

TEST(HostType, FirstMatchingRowGivesTheCode)
{
    struct Case
    {
        const char* path;
        int code;
    };
    // The results show that matching depends on case: lowercase "logic pro" and "digital
    // performer" give 0. They also show that it looks at more than a single word of the path:
    // "Logic.app" inside "Live 6.0" gives 1, while "Logic Folder" with Bitwig gives 0. An empty
    // path gives 0.
    const Case cases[] = {
        { "/Applications/Logic Pro X.app", 6 },
        { "/Applications/logic pro.app", 0 },
        { "/Applications/LOGIC.app", 0 },
        { "/Applications/Ableton Live 8.2/Live.app", 3 },
        { "/Applications/Live 6.0/Logic.app", 1 },
        { "/Applications/Ableton Live 9 Suite.app", 4 },
        { "/Applications/REAPER64.app", 11 },
        { "/Applications/Studio One 5.app", 29 },
        { "/Applications/PreSonus/Studio One.app", 29 },
        { "/Applications/Cubase 5.app", 15 },
        { "/Applications/Cubase 12.app", 17 },
        { "/Applications/Cubase 7.app", 19 },
        { "/Applications/Pro Tools.app", 9 },
        { "/Applications/Adobe Premiere Pro.app", 5 },
        { "/Applications/WaveLab 7/WaveLab.app", 22 },
        { "/Applications/WaveLab 8.app", 23 },
        { "/Applications/WaveBurner.app", 27 },
        { "/Applications/Digital Performer.app", 28 },
        { "/Applications/digital performer.app", 0 },
        { "/Logic Folder/Bitwig Studio.app", 0 },
        { "/usr/bin/bitwig-studio", 0 },
        { "", 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(Plugin_HostType::getHostType(c.path), c.code) << c.path;

    // With no argument both take the running executable, which here is the test runner and matches
    // no row.
    EXPECT_EQ(MidiCntrState::getHostType(), Plugin_HostType::getHostType());
    EXPECT_EQ(MidiCntrState::getHostType(), 0) << "the test runner is no known host";
}
