#include <gtest/gtest.h>

#include "support/DeviceFiles.h"
#include "device/FileMan.h"
#include "device/FileManFunctions.h"
#include "device/MidiCntrState.h"
#include "support/TempHome.h"

#include <csignal>
#include <sys/fsuid.h>
#include <sys/resource.h>
#include <unistd.h>

using DeviceFiles::Bytes;

namespace
{
// Makes folder read-only for this thread's file operations. Root passes permission checks, so
// it also takes an unprivileged file-system identity (which drops that power) for the scope.
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(const juce::File& f) : folder(f)
    {
        folder.setReadOnly(true, false);
        if (geteuid() == 0)
            setfsuid(65534);
    }
    ~ReadOnlyFolder()
    {
        if (geteuid() == 0)
            setfsuid(0);
        folder.setReadOnly(false, false);
    }

private:
    juce::File folder;
};

// A disk that is full after limitBytes: the process may not grow any file beyond that size.
class FullDisk
{
public:
    explicit FullDisk(rlim_t limitBytes)
    {
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous);
        rlimit limited = previous;
        limited.rlim_cur = limitBytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~FullDisk()
    {
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, previousHandler);
    }

private:
    rlimit previous {};
    void (*previousHandler)(int) = nullptr;
};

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
