#include <gtest/gtest.h>

#include "device/FileMan.h"
#include "device/MidiCntrState.h"
#include "device/SharedFileLock.h"
#include "support/DeviceFiles.h"
#include "support/LibraryRecords.h"
#include "support/TempHome.h"
#include "support/TestChild.h"

#include <filesystem>

using DeviceFiles::Bytes;

namespace
{
constexpr int kRounds = 50;
constexpr int kUserBank3 = 2;
constexpr int kSlotsEach = 5;
constexpr size_t kBank = 99 * 1024;

// Each process has slots of its own in user bank 3: the first one from slot 0 on, the second
// from slot 50 on.
int slotOf(int process, int i) { return process * 50 + i; }

// What a process writes into its i-th slot in a round: new in every round.
Bytes recordOf(int round, int process, int i) { return LibraryRecords::record(1000 + round * 100 + process * 10 + i); }

Bytes slotIn(const Bytes& data, int bank, int slot)
{
    const auto at = 13 + (size_t) bank * kBank + (size_t) slot * 1024;
    return data.size() >= at + 1024 ? Bytes(data.begin() + (std::ptrdiff_t) at, data.begin() + (std::ptrdiff_t) at + 1024) : Bytes();
}

void write(MidiCntrState& state, int slot, const Bytes& record)
{
    state.SEND_PROGRAM(true, kUserBank3, slot, juce::Array<juce::uint8>(record.data(), (int) record.size()));
}
} // namespace

// A child of TwoProcesses.ClosingTogetherKeepEachOnesBankSlots: in every round it starts on the
// data file and writes its own slots before it closes.
TEST(TestChild, Banks)
{
    if (TestChild::role().isEmpty())
        GTEST_SKIP() << "started by TwoProcesses.ClosingTogetherKeepEachOnesBankSlots";
    EXPECT_TRUE(TestChild::closeAtEachGo(kRounds, [](int round, int process) {
        auto state = std::make_unique<MidiCntrState>();
        for (int i = 0; i < kSlotsEach; ++i)
            write(*state, slotOf(process, i), recordOf(round, process, i));
        return state;
    }));
}

// Two processes on one settings folder (two projects open, or a host that runs each plug-in in a
// process of its own), each with slots of its own changed, close at the same moment, round after
// round: the data file keeps the slots of both.
TEST(TwoProcesses, ClosingTogetherKeepEachOnesBankSlots)
{
    TempHome home;
    EXPECT_TRUE(TestChild::closeTogether("TestChild.Banks", home.folder(), kRounds, [](int round, int process) {
        const auto data = DeviceFiles::read(FileMan::DataFile());
        for (int i = 0; i < kSlotsEach; ++i)
            if (slotIn(data, kUserBank3, slotOf(process, i)) != recordOf(round, process, i))
                return false;
        return true;
    }));
}

// Holds the data file's lock until it is killed (or two minutes pass).
TEST(TestChild, HoldsTheDataFileLock)
{
    if (TestChild::role().isEmpty())
        GTEST_SKIP() << "started by TwoProcesses.AHungLockHolderHoldsACloseUpOnlyForTheWait";
    TestChild::takeFolderAsHome();
    const SharedFileLock lock(FileMan::DataFile(), 0);
    ASSERT_TRUE(lock.isHeld());
    TestChild::sign(TestChild::folder(), "held");
    TestChild::awaitSign(TestChild::folder(), "never", 120000);
}

// A process that holds the data file's lock and never lets go keeps a close waiting no longer
// than the lock's wait: the close then writes as it would without the lock. A holder that dies
// takes its lock with it.
TEST(TwoProcesses, AHungLockHolderHoldsACloseUpOnlyForTheWait)
{
    TempHome home;
    TestChild holder("TestChild.HoldsTheDataFileLock", "holder", home.folder());
    ASSERT_TRUE(holder.gave("held"));

    auto state = std::make_unique<MidiCntrState>();
    write(*state, 7, recordOf(0, 0, 7));
    const auto start = juce::Time::getMillisecondCounterHiRes();
    state.reset();
    const auto waited = juce::Time::getMillisecondCounterHiRes() - start;
    EXPECT_EQ(slotIn(DeviceFiles::read(FileMan::DataFile()), kUserBank3, 7), recordOf(0, 0, 7));
    EXPECT_GE(waited, SharedFileLock::kWaitMs) << "the close waited for the holder first";

    holder.kill();
    const SharedFileLock after(FileMan::DataFile(), 0);
    EXPECT_TRUE(after.isHeld());
}

namespace
{
class SharedFileLocks : public ::testing::Test
{
protected:
    TempHome home;
    juce::File folder = home.folder().getChildFile("shared");
    juce::File file = folder.getChildFile("file.dat");
};
} // namespace

// Each lock opens the lock file afresh, so two in one process exclude each other as two
// processes do: an instance of the other bundle in this process shares no code with this one and
// meets the same lock. Every path to the file, through a link to it or to its folder, meets it.
TEST_F(SharedFileLocks, EveryPathToAFileMeetsItsOneLockInThisProcessToo)
{
    DeviceFiles::write(file, { 1 });
    const auto fileLink = home.folder().getChildFile("link.dat");
    const auto folderLink = home.folder().getChildFile("linked");
    std::filesystem::create_symlink(file.getFullPathName().toStdString(), fileLink.getFullPathName().toStdString());
    std::filesystem::create_directory_symlink(folder.getFullPathName().toStdString(), folderLink.getFullPathName().toStdString());

    const auto newFile = folder.getChildFile("new.dat");
    const std::pair<juce::File, juce::File> pairs[] = {
        { file, file }, { file, fileLink }, { file, folderLink.getChildFile("file.dat") }, { newFile, newFile },
    };
    for (const auto& [one, other] : pairs)
    {
        SCOPED_TRACE(other.getFullPathName());
        {
            const SharedFileLock first(one, 0);
            const SharedFileLock second(other, 0);
            EXPECT_TRUE(first.isHeld());
            EXPECT_FALSE(second.isHeld());
        }
        const SharedFileLock afterwards(other, 0);
        EXPECT_TRUE(afterwards.isHeld());
    }
    EXPECT_EQ(SharedFileLock::lockFileOf(fileLink), folder.getChildFile("file.dat.lock"));
    EXPECT_EQ(SharedFileLock::lockFileOf(folderLink.getChildFile("file.dat")), folder.getChildFile("file.dat.lock"));
}

// Where no lock can be had (its name taken by a folder, no file at all), a write-back goes ahead
// at once as it did without one.
TEST_F(SharedFileLocks, NoLockToBeHadLetsTheWriteBackGoAhead)
{
    EXPECT_FALSE(SharedFileLock(juce::File(), 0).isHeld());

    ASSERT_TRUE(SharedFileLock::lockFileOf(FileMan::DataFile()).createDirectory());
    EXPECT_FALSE(SharedFileLock(FileMan::DataFile(), 0).isHeld());
    auto state = std::make_unique<MidiCntrState>();
    write(*state, 3, recordOf(0, 1, 3));
    state.reset();
    EXPECT_EQ(slotIn(DeviceFiles::read(FileMan::DataFile()), kUserBank3, 3), recordOf(0, 1, 3));
}
