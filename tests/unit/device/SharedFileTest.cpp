#include <gtest/gtest.h>

#include "device/FileManFunctions.h"
#include "device/SharedFile.h"
#include "support/TempHome.h"

#include <functional>
#include <string>

namespace
{
// A file of eight one-byte slots; anything else tells nothing.
juce::MemoryBlock readSlots(const juce::File& file)
{
    auto data = FileManFunctions::ReadWhole(file);
    return data.getSize() == 8 ? data : juce::MemoryBlock();
}

// A slot this write-back changed is its own; every other one is as the file holds it.
juce::MemoryBlock mergeSlots(const juce::MemoryBlock& mine, const juce::MemoryBlock& base, const juce::MemoryBlock& theirs)
{
    juce::MemoryBlock merged(theirs);
    for (size_t i = 0; i < merged.getSize(); ++i)
        if (mine[i] != base[i])
            merged[i] = mine[i];
    return merged;
}

juce::MemoryBlock blockOf(const std::string& text) { return juce::MemoryBlock(text.data(), text.size()); }

std::string textOf(const juce::MemoryBlock& block) { return std::string(static_cast<const char*>(block.getData()), block.getSize()); }

std::string contentOf(const juce::File& file) { return textOf(FileManFunctions::ReadWhole(file)); }

// What another writer does to the file while a write-back writes, in that write-back's turn-th
// write (0 for the first).
using Meanwhile = std::function<void(const juce::File& file, int turn)>;

Meanwhile replacesItOnceWith(const std::string& text)
{
    return [text](const juce::File& file, int turn) {
        if (turn == 0)
            FileManFunctions::ReplaceWhole(file, blockOf(text));
    };
}
} // namespace

// A writer that does not wait for the lock (it took this one's holder as hung, or no lock is to
// be had) may put its file in place while a write-back writes. The write-back then merges into
// that file instead of replacing it; a file that tells nothing any more gets this one's content.
// One that is replaced at every turn gives up, leaving the other writer's file whole.
TEST(SharedFileWriteBack, KeepsWhatAnotherWriterPutInPlaceMeanwhile)
{
    struct Case
    {
        const char* other;
        const char* before; // no file when null
        Meanwhile meanwhile;
        bool written;
        const char* after;
    };
    const Case cases[] = {
        { "replaces it", "AAAAAAAA", replacesItOnceWith("AAAAAoAA"), true, "mAAAAoAA" },
        { "creates it", nullptr, replacesItOnceWith("AAAAAoAA"), true, "mAAAAoAA" },
        { "damages it", "AAAAAAAA", replacesItOnceWith("xyz"), true, "mAAAAAAA" },
        { "removes it", "AAAAAAAA",
          [](const juce::File& file, int turn) {
              if (turn == 0)
                  file.deleteFile();
          },
          true, "mAAAAAAA" },
        { "writes into it in place", "AAAAAAAA",
          [](const juce::File& file, int turn) {
              if (turn != 0)
                  return;
              juce::FileOutputStream out(file);
              out.setPosition(5);
              out.writeByte('o');
          },
          true, "mAAAAoAA" },
        { "replaces it at every turn", "AAAAAAAA",
          [](const juce::File& file, int turn) {
              FileManFunctions::ReplaceWhole(file, blockOf("AAAAAo" + std::string(1, (char) ('a' + turn % 26)) + "A"));
          },
          false, nullptr },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.other);
        TempHome home;
        const auto file = home.folder().getChildFile("slots.dat");
        if (c.before != nullptr)
        {
            ASSERT_TRUE(FileManFunctions::ReplaceWhole(file, blockOf(c.before)));
        }

        auto base = blockOf("AAAAAAAA");
        const auto mine = blockOf("mAAAAAAA");
        int turns = 0;
        std::string otherLast;
        const auto write = [&](const juce::File& written, const juce::MemoryBlock& content) {
            c.meanwhile(file, turns++);
            otherLast = contentOf(file);
            return FileManFunctions::ReplaceWhole(written, content);
        };
        EXPECT_EQ(SharedFile::writeBack(file, mine, base, &readSlots, &mergeSlots, write), c.written);
        if (c.written)
        {
            EXPECT_EQ(contentOf(file), c.after);
            EXPECT_EQ(textOf(base), c.after) << "the base is what was written";
        }
        else
        {
            EXPECT_EQ(contentOf(file), otherLast) << "the other writer's file stays whole";
            EXPECT_EQ(textOf(base), "AAAAAAAA");
            EXPECT_LT(turns, 1000) << "it gave up";
        }
        EXPECT_EQ(home.folder().findChildFiles(juce::File::findFiles, false, "*").size(), 2)
            << "no temporary files left beside the file and its lock";
    }
}
