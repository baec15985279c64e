#include <gtest/gtest.h>

#include "device/FileMan.h"
#include "device/FileManFunctions.h"
#include "device/MidiCntrState.h"
#include "device/SharedFile.h"
#include "device/SharedFileLock.h"
#include "support/DeviceFiles.h"
#include "support/LibraryRecords.h"
#include "support/TempHome.h"
#include "support/TestChild.h"
#include "support/Wait.h"

#include <atomic>
#include <filesystem>
#include <optional>
#include <thread>
#include <time.h>

using DeviceFiles::Bytes;

namespace
{
constexpr int kRounds = 50;
constexpr int kUserBank3 = 2;
constexpr int kSlotsEach = 5;
constexpr size_t kBank = 99 * 1024;

// Each process has slots of its own in user bank 3: the first one from slot 0 on, the second
// from slot 30 on, the third from slot 60 on.
int slotOf(int process, int i) { return process * 30 + i; }

// What a process writes into its i-th slot in a round: new in every round.
Bytes recordOf(int round, int process, int i) { return LibraryRecords::record(1000 + round * 100 + process * 10 + i); }

Bytes slotIn(const Bytes& data, int bank, int slot)
{
    const auto at = 13 + (size_t) bank * kBank + (size_t) slot * 1024;
    return data.size() >= at + 1024 ? Bytes(data.begin() + (std::ptrdiff_t) at, data.begin() + (std::ptrdiff_t) at + 1024) : Bytes();
}

// Whether the data file holds what process wrote into its slots in round.
bool keptBankSlots(int round, int process)
{
    const auto data = DeviceFiles::read(FileMan::DataFile());
    for (int i = 0; i < kSlotsEach; ++i)
        if (slotIn(data, kUserBank3, slotOf(process, i)) != recordOf(round, process, i))
            return false;
    return true;
}

void write(MidiCntrState& state, int slot, const Bytes& record)
{
    state.SEND_PROGRAM(true, kUserBank3, slot, juce::Array<juce::uint8>(record.data(), (int) record.size()));
}
} // namespace

// A child of TwoProcesses.ClosingTogetherKeepEachOnesBankSlots and its three-process kin: in every
// round it starts on the data file and writes its own slots before it closes.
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
    EXPECT_TRUE(TestChild::closeTogether("TestChild.Banks", home.folder(), kRounds, &keptBankSlots));
}

// Three at once: the last one to get the lock waits behind two write-backs, on a loaded machine
// longer than the wait for a hung holder.
TEST(TwoProcesses, ThreeClosingTogetherKeepEachOnesBankSlots)
{
    TempHome home;
    EXPECT_TRUE(TestChild::closeTogether("TestChild.Banks", home.folder(), kRounds, &keptBankSlots, 3));
}

// Where no lock can be had (a file system without locks, or every waiter having taken a holder as
// hung), three write-backs at the same moment meet only at the file: each one that finds the file
// replaced since it read it merges again, so none is lost.
TEST(TwoProcesses, ThreeClosingTogetherWithNoLockKeepEachOnesBankSlots)
{
    TempHome home;
    ASSERT_TRUE(SharedFileLock::lockFileOf(FileMan::DataFile()).createDirectory());
    EXPECT_TRUE(TestChild::closeTogether("TestChild.Banks", home.folder(), kRounds, &keptBankSlots, 3));
}

namespace
{
// The slot the slow writer writes.
constexpr int kWriterSlot = 90;
} // namespace

// A child of TwoProcesses.ACloseWaitsForAWriteBackThatOutlastsTheWait and
// TwoProcesses.AWriteBackStoppedPastTheWaitKeepsTheCloseThatWentAhead: a write-back of one slot of
// its own whose write, as on a disk a busy writer holds up, ends only at the parent's word.
TEST(TestChild, WritesBackSlowly)
{
    if (TestChild::role().isEmpty())
        GTEST_SKIP() << "started by TwoProcesses.ACloseWaitsForAWriteBackThatOutlastsTheWait";
    TestChild::takeFolderAsHome();
    const auto readWhole = [](const juce::File& file) { return FileManFunctions::ReadWhole(file); };
    const auto withMySlot = [](const juce::MemoryBlock&, const juce::MemoryBlock&, const juce::MemoryBlock& theirs) {
        juce::MemoryBlock merged(theirs);
        const auto record = recordOf(0, 9, 0);
        merged.copyFrom(record.data(), 13 + kUserBank3 * (int) kBank + kWriterSlot * 1024, record.size());
        return merged;
    };
    const auto writeSlowly = [](const juce::File& file, const juce::MemoryBlock& block) {
        TestChild::sign(TestChild::folder(), "writing");
        return TestChild::awaitSign(TestChild::folder(), "written", 120000) && FileManFunctions::ReplaceWhole(file, block);
    };
    juce::MemoryBlock base;
    EXPECT_TRUE(SharedFile::writeBack(FileMan::DataFile(), juce::MemoryBlock(), base, readWhole, withMySlot, writeSlowly));
}

// A close behind another process's write-back that lasts longer than the wait for a hung holder
// (its flush held up by a busy disk): the close waits for it and then merges into what it wrote,
// so both slots are kept. Killed in the middle, the writer leaves the file as it was and the
// close goes ahead.
TEST(TwoProcesses, ACloseWaitsForAWriteBackThatOutlastsTheWait)
{
    struct Case
    {
        const char* writer;
        bool killed;
    };
    for (const auto& c : { Case { "ends", false }, Case { "is killed", true } })
    {
        SCOPED_TRACE(c.writer);
        TempHome home;
        std::make_unique<MidiCntrState>().reset(); // a whole data file to start from
        TestChild writer("TestChild.WritesBackSlowly", "writer", home.folder());
        ASSERT_TRUE(writer.gave("writing")) << "the writer holds the lock and has read the file";

        auto state = std::make_unique<MidiCntrState>();
        write(*state, 7, recordOf(0, 0, 7));
        std::atomic<bool> closed { false };
        const auto start = juce::Time::getMillisecondCounterHiRes();
        // The writer's write ends once this close has gone ahead or waited well past the wait.
        std::thread disk([&] {
            Wait::until([&] { return closed || juce::Time::getMillisecondCounterHiRes() - start > SharedFileLock::kWaitMs + 1000; },
                        120000);
            if (c.killed)
                writer.kill();
            else
                TestChild::sign(home.folder(), "written");
        });
        state.reset();
        closed = true;
        disk.join();
        if (! c.killed)
        {
            EXPECT_TRUE(writer.passed());
        }

        const auto data = DeviceFiles::read(FileMan::DataFile());
        EXPECT_EQ(data.size(), (size_t) 13 + 8 * kBank + 13) << "a whole data file";
        EXPECT_EQ(slotIn(data, kUserBank3, 7), recordOf(0, 0, 7)) << "the close's slot";
        EXPECT_EQ(slotIn(data, kUserBank3, kWriterSlot) == recordOf(0, 9, 0), ! c.killed) << "the writer's slot";
    }
}

// A write-back whose whole process stops (SIGSTOP, a debugger, a machine thrashing) after it read
// the file shows no work: a close takes it as hung after the wait and writes. When the stopped one
// runs on, it finds the file no longer the one it read and merges into the close's write, so both
// slots are kept.
TEST(TwoProcesses, AWriteBackStoppedPastTheWaitKeepsTheCloseThatWentAhead)
{
    TempHome home;
    std::make_unique<MidiCntrState>().reset(); // a whole data file to start from
    TestChild writer("TestChild.WritesBackSlowly", "writer", home.folder());
    ASSERT_TRUE(writer.gave("writing")) << "the writer holds the lock and has read the file";
    writer.stop();

    auto state = std::make_unique<MidiCntrState>();
    write(*state, 7, recordOf(0, 0, 7));
    const auto start = juce::Time::getMillisecondCounterHiRes();
    state.reset();
    EXPECT_GE(juce::Time::getMillisecondCounterHiRes() - start, SharedFileLock::kWaitMs) << "the close waited first";
    ASSERT_EQ(slotIn(DeviceFiles::read(FileMan::DataFile()), kUserBank3, 7), recordOf(0, 0, 7)) << "the close wrote";

    TestChild::sign(home.folder(), "written");
    writer.resume();
    EXPECT_TRUE(writer.passed());
    const auto data = DeviceFiles::read(FileMan::DataFile());
    EXPECT_EQ(data.size(), (size_t) 13 + 8 * kBank + 13) << "a whole data file";
    EXPECT_EQ(slotIn(data, kUserBank3, 7), recordOf(0, 0, 7)) << "the close's slot";
    EXPECT_EQ(slotIn(data, kUserBank3, kWriterSlot), recordOf(0, 9, 0)) << "the writer's slot";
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
// The processor time the calling thread has taken so far.
double threadCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return (double) now.tv_sec * 1000.0 + (double) now.tv_nsec / 1e6;
}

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

// A waiter waits for a holder as long as it is at work, and gives up on one that shows no work
// for the wait or is still at work after the longest wait. It sleeps while it waits, so a close
// behind a long write-back takes next to no processor time, and wakes as the holder lets go.
TEST_F(SharedFileLocks, AHolderAtWorkIsWaitedForAndASilentOneOnlyForTheWait)
{
    constexpr int kWait = 1000;
    struct Case
    {
        const char* holder;
        bool atWork;
        double holdsMs; // then it lets go; until the waiter gives up when longer than the test
        int longestWaitMs;
        bool held;
        double waitsAtLeastMs;
    };
    const Case cases[] = {
        { "silent", false, 1e9, 60000, false, kWait },
        // Letting go between two of the waiter's looks when it sleeps longest.
        { "at work, letting go after three waits", true, 3 * kWait + SharedFileLock::kQuietLookMs / 2, 60000, true, 3 * kWait },
        { "at work past the longest wait", true, 1e9, 3 * kWait, false, 3 * kWait },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.holder);
        std::optional<SharedFileLock> holder;
        holder.emplace(file, 0);
        ASSERT_TRUE(holder->isHeld());
        std::optional<SharedFileLock::AtWork> work;
        if (c.atWork)
            work.emplace(*holder);

        std::atomic<bool> done { false };
        bool held = false;
        const auto start = juce::Time::getMillisecondCounterHiRes();
        double waited = 0;
        double busyMs = 0;
        std::thread waiter([&] {
            const auto busyBefore = threadCpuMs();
            const SharedFileLock lock(file, kWait, c.longestWaitMs);
            busyMs = threadCpuMs() - busyBefore;
            held = lock.isHeld();
            waited = juce::Time::getMillisecondCounterHiRes() - start;
            done = true;
        });
        Wait::until([&] { return done || juce::Time::getMillisecondCounterHiRes() - start > c.holdsMs; }, 120000);
        work.reset();
        const auto letGo = juce::Time::getMillisecondCounterHiRes() - start;
        holder.reset();
        waiter.join();
        EXPECT_EQ(held, c.held);
        EXPECT_GE(waited, c.waitsAtLeastMs);
        EXPECT_LT(busyMs, waited / 50) << "processor time of the waiter over " << waited << " ms";
        if (c.held)
        {
            EXPECT_LT(waited - letGo, SharedFileLock::kQuietLookMs / 5) << "the waiter followed the holder's close at once";
        }
    }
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
