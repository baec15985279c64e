#include <gtest/gtest.h>

#include "support/DeviceFiles.h"
#include "device/FileMan.h"
#include "device/FileManFunctions.h"
#include "device/MidiCntrState.h"
#include "support/FileFaults.h"
#include "support/TempHome.h"


using DeviceFiles::Bytes;

namespace
{
Bytes counting(size_t size, int seed)
{
    Bytes b(size);
    for (size_t i = 0; i < size; ++i)
        b[i] = static_cast<juce::uint8>(i * 7 + static_cast<size_t>(seed));
    return b;
}

class SafeWrite : public ::testing::Test
{
protected:
    TempHome home;
    juce::File folder = home.folder().getChildFile("target");
    juce::File target = folder.getChildFile("file.dat");
    Bytes old = counting(3000, 1);

    void SetUp() override { DeviceFiles::write(target, old); }
    bool replaceWith(const Bytes& b) { return FileManFunctions::ReplaceWhole(target, b.data(), b.size()); }
    void expectOldFileAlone()
    {
        EXPECT_EQ(DeviceFiles::read(target), old);
        EXPECT_TRUE(DeviceFiles::strayFiles(folder, { "file.dat" }).isEmpty())
            << DeviceFiles::strayFiles(folder, { "file.dat" }).joinIntoString(", ");
    }
};
} // namespace

TEST_F(SafeWrite, ReplacesTheWholeFileWithoutLeftovers)
{
    const auto shorter = counting(10, 2);
    EXPECT_TRUE(replaceWith(shorter));
    EXPECT_EQ(DeviceFiles::read(target), shorter);
    EXPECT_TRUE(DeviceFiles::strayFiles(folder, { "file.dat" }).isEmpty());

    const auto fresh = home.folder().getChildFile("new/deeper/file.dat");
    EXPECT_TRUE(FileManFunctions::ReplaceWhole(fresh, shorter.data(), shorter.size()));
    EXPECT_EQ(DeviceFiles::read(fresh), shorter);
}

TEST_F(SafeWrite, PiecesAreWrittenOneAfterTheOther)
{
    const auto a = counting(5, 5), b = counting(7000, 6);
    EXPECT_TRUE(FileManFunctions::ReplaceWhole(target, { { a.data(), a.size() }, { nullptr, 0 }, { b.data(), b.size() } }));
    auto both = a;
    both.insert(both.end(), b.begin(), b.end());
    EXPECT_EQ(DeviceFiles::read(target), both);

    DeviceFiles::write(target, old);
    EXPECT_FALSE(FileManFunctions::ReplaceWhole(target, { { a.data(), a.size() }, { nullptr, 3 } }));
    EXPECT_FALSE(FileManFunctions::ReplaceWhole(target, { { nullptr, 0 } }));
    expectOldFileAlone();
}

TEST_F(SafeWrite, RefusedWritesLeaveThePreviousFile)
{
    EXPECT_FALSE(replaceWith({}));
    expectOldFileAlone();
    EXPECT_FALSE(FileManFunctions::ReplaceWhole(target, nullptr, 10));
    EXPECT_FALSE(FileManFunctions::ReplaceWhole(folder, old.data(), old.size())) << "a folder is no file";
    EXPECT_FALSE(FileManFunctions::ReplaceWhole(juce::File(), old.data(), old.size()));
    expectOldFileAlone();
}

TEST_F(SafeWrite, ReadOnlyFolderFailsAndKeepsTheFile)
{
    {
        ReadOnlyFolder readOnly(folder);
        EXPECT_FALSE(replaceWith(counting(100, 3)));
    }
    expectOldFileAlone();
}

TEST_F(SafeWrite, FullDiskFailsAndKeepsTheFile)
{
    {
        FullDisk full(1000);
        EXPECT_FALSE(replaceWith(counting(200000, 4)));
    }
    expectOldFileAlone();
}

TEST_F(SafeWrite, RangesReadWhatTheFileHoldsFromTheirOffset)
{
    const struct { juce::int64 offset; size_t count; size_t from, size; } cases[] = {
        { 0, 3000, 0, 3000 }, { 13, 1024, 13, 1024 }, { 2990, 100, 2990, 10 }, { 3000, 5, 0, 0 },
        { 5000, 5, 0, 0 },    { -1, 5, 0, 0 },         { 7, 0, 0, 0 },
    };
    for (const auto& c : cases)
    {
        const auto data = FileManFunctions::ReadRange(target, c.offset, c.count);
        const auto* p = static_cast<const juce::uint8*>(data.getData());
        EXPECT_EQ(Bytes(p, p + data.getSize()), Bytes(old.begin() + (long) c.from, old.begin() + (long) (c.from + c.size)))
            << c.offset << "+" << c.count;
    }
    EXPECT_EQ(FileManFunctions::ReadRange(folder, 0, 10).getSize(), 0u);
    EXPECT_EQ(FileManFunctions::ReadRange(folder.getChildFile("missing"), 0, 10).getSize(), 0u);
}

TEST_F(SafeWrite, ReadsStopAtTheSizeCap)
{
    EXPECT_EQ(FileManFunctions::ReadWhole(target).getSize(), old.size());
    DeviceFiles::write(target, {});
    EXPECT_EQ(FileManFunctions::ReadWhole(target).getSize(), 0u);

    juce::MemoryBlock cap(static_cast<size_t>(FileManFunctions::kMaxFileSize), true);
    ASSERT_TRUE(target.replaceWithData(cap.getData(), cap.getSize()));
    EXPECT_EQ(FileManFunctions::ReadWhole(target).getSize(), cap.getSize()) << "the cap itself is readable";
    ASSERT_TRUE(target.appendData("x", 1));
    EXPECT_EQ(FileManFunctions::ReadWhole(target).getSize(), 0u);
}

// The device state's own files go the same way: a failed write keeps the file of the last good one.
TEST(DeviceStateWrites, FailedWritesKeepTheLastGoodFiles)
{
    TempHome home;
    auto state = std::make_unique<MidiCntrState>();
    const auto settingsFolder = FileMan::SettingsFolder();
    const auto settings = DeviceFiles::read(FileMan::SettingsBlockFile());
    const auto ports = DeviceFiles::read(FileMan::MidiPortsFile());
    ASSERT_EQ(settings.size(), 400u);

    state->SetSettingsByte(7, 1);
    state->m_PortNames.set(0, "Changed");
    {
        ReadOnlyFolder readOnly(settingsFolder);
        EXPECT_FALSE(state->ReadWriteIni(1));
        EXPECT_FALSE(state->ReadWritePorts(1));
        EXPECT_EQ(state->m_PortNames[0], "Changed") << "the entries in memory stay";
    }
    EXPECT_EQ(DeviceFiles::read(FileMan::SettingsBlockFile()), settings);
    EXPECT_EQ(DeviceFiles::read(FileMan::MidiPortsFile()), ports);

    // A first good shutdown writes the data file; a second one on a full disk keeps it.
    state.reset();
    const auto data = DeviceFiles::read(FileMan::DataFile());
    ASSERT_EQ(data.size(), 811034u);
    state = std::make_unique<MidiCntrState>();
    state->m_Banks[0]->m_Data.set(0, static_cast<juce::uint8>(data[13] ^ 0xFF));
    {
        FullDisk full(4096);
        state.reset();
    }
    EXPECT_EQ(DeviceFiles::read(FileMan::DataFile()), data);
    EXPECT_TRUE(DeviceFiles::strayFiles(settingsFolder, { "vi12setngsV2.dat", "Vi12_data.dat", "zad12plports.dat" })
                    .isEmpty());
}
