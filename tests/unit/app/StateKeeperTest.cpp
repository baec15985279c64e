/*
 * Tests StateKeeper, which writes the bytes its callback returns to a file only when they differ
 * from what it last wrote or loaded, can do this periodically between Start and Stop, and loads
 * the file back. Each test gets a fresh HOME and a 102432-byte state. A changed inode shows that a
 * save replaced the file, and FullDisk makes a write fail partway through.
 */
#include <gtest/gtest.h>

#include "app/StateKeeper.h"
#include "support/FileFaults.h"
#include "support/TempHome.h"
#include "support/Wait.h"

#include <sys/stat.h>

namespace
{
// Byte i is (i * 13 + seed) mod 256, so different seeds give different states of the same size.
juce::MemoryBlock stateOf(size_t size, int seed)
{
    juce::MemoryBlock block(size);
    auto* bytes = static_cast<juce::uint8*>(block.getData());
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<juce::uint8>(i * 13 + static_cast<size_t>(seed));
    return block;
}

juce::MemoryBlock contentOf(const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData(block);
    return block;
}

// Which file the name stands for: a write-back replaces it by another.
ino_t inodeOf(const juce::File& file)
{
    struct stat info {};
    // Gives 0 when the file is missing; a different nonzero inode means the file was replaced, not
    // left alone.
    return stat(file.getFullPathName().toRawUTF8(), &info) == 0 ? info.st_ino : 0;
}

class StateKeeping : public ::testing::Test
{
protected:
    TempHome home;
    juce::File file = home.folder().getChildFile("app").getChildFile("state.dat");
    juce::MemoryBlock state = stateOf(102432, 1);
    // Members are built in order, so file derives from home before keeper takes it. The callback
    // reads state through this, so a test changes what gets saved just by assigning state.
    StateKeeper keeper { file, [this] { return state; } };
};
} // namespace

TEST_F(StateKeeping, WritesTheStateWhenItChangedAndOnlyThen)
{
    EXPECT_TRUE(keeper.Load().isEmpty()) << "no file yet";
    ASSERT_TRUE(keeper.SaveIfChanged());
    EXPECT_EQ(contentOf(file), state) << "the folder is made as the file is first written";
    const auto written = inodeOf(file);

    ASSERT_TRUE(keeper.SaveIfChanged());
    EXPECT_EQ(inodeOf(file), written) << "an unchanged state is not written again";

    state = stateOf(102432, 2);
    ASSERT_TRUE(keeper.SaveIfChanged());
    EXPECT_EQ(contentOf(file), state);
    EXPECT_NE(inodeOf(file), written);
    EXPECT_EQ(file.getParentDirectory().getNumberOfChildFiles(juce::File::findFilesAndDirectories, "*"), 1)
        << "no temporary file left";

    // A new run reads it back and takes it as written.
    const auto read = inodeOf(file);
    StateKeeper next(file, [this] { return state; });
    EXPECT_EQ(next.Load(), state);
    ASSERT_TRUE(next.SaveIfChanged());
    EXPECT_EQ(inodeOf(file), read);
}

TEST_F(StateKeeping, NothingToKeepWritesNothing)
{
    state.reset();
    EXPECT_TRUE(keeper.SaveIfChanged());
    EXPECT_FALSE(file.exists());
}

TEST_F(StateKeeping, ChangesReachTheFileWithinAPeriod)
{
    keeper.Start(50);
    for (int seed : { 3, 4 })
    {
        state = stateOf(102432, seed);
        EXPECT_TRUE(Wait::until([&] { return contentOf(file) == state; }, 10000, true)) << "seed " << seed;
    }
    keeper.Stop();
}

TEST_F(StateKeeping, AFailedWriteKeepsTheOldFileWholeAndIsTriedAgain)
{
    const auto old = state;
    ASSERT_TRUE(keeper.SaveIfChanged());
    state = stateOf(102432, 5);
    {
        // Full in the middle of the new state.
        FullDisk full(50000);
        EXPECT_FALSE(keeper.SaveIfChanged());
    }
    EXPECT_EQ(contentOf(file), old);
    EXPECT_EQ(file.getParentDirectory().getNumberOfChildFiles(juce::File::findFilesAndDirectories, "*"), 1)
        << "no temporary file left";

    // The failed change is still pending, so the first periodic turn writes it.
    keeper.Start(50);
    EXPECT_TRUE(Wait::until([&] { return contentOf(file) == state; }, 10000, true)) << "the next turn writes it";
    keeper.Stop();
}

TEST_F(StateKeeping, AnUnreadableFileLoadsAsNothing)
{
    file.createDirectory();
    EXPECT_TRUE(keeper.Load().isEmpty()) << "a folder in its place";
}
