/*
 * Tests FileManFunctions' whole-file replacement and reads, and the writes MidiCntrState makes
 * through them for its settings, ports and data files. The SafeWrite fixture starts each test with
 * a 3000-byte file in a temporary home. Each test then replaces or reads that file and checks two
 * things: the content, and that strayFiles finds nothing but the allowed names, so a failed or
 * finished write leaves no partial or temporary file behind. The link tests check that symlinks
 * along the path stay links while the file they lead to gets the new bytes. ReadOnlyFolder and
 * FullDisk are scoped so the fault is lifted before the checks read back.
 */
#include <gtest/gtest.h>

#include "support/DeviceFiles.h"
#include "device/FileMan.h"
#include "device/FileManFunctions.h"
#include "device/MidiCntrState.h"
#include "support/FileFaults.h"
#include "support/TempHome.h"

#include <filesystem>
#include <functional>

using DeviceFiles::Bytes;

namespace
{
// Byte i is (i * 7 + seed) cut to eight bits. For seed 1 that gives 1, 8, 15, …, and i = 37 gives
// 260, which becomes 4. Different seeds and sizes give different contents, so an old, new or
// partly written file can be told apart.
Bytes counting(size_t size, int seed)
{
    Bytes b(size);
    for (size_t i = 0; i < size; ++i)
        b[i] = static_cast<juce::uint8>(i * 7 + static_cast<size_t>(seed));
    return b;
}

// Members are initialized in declaration order, and folder and target are derived from
// home.folder(), so home must stay first.
class SafeWrite : public ::testing::Test
{
protected:
    TempHome home;
    juce::File folder = home.folder().getChildFile("target");
    juce::File target = folder.getChildFile("file.dat");
    Bytes old = counting(3000, 1);

    void SetUp() override { DeviceFiles::write(target, old); }
    bool replaceWith(const Bytes& b) { return FileManFunctions::ReplaceWhole(target, b.data(), b.size()); }
    // A refused or failed replacement must leave the old 3000 bytes in place and no other file
    // beside file.dat.
    void expectOldFileAlone()
    {
        EXPECT_EQ(DeviceFiles::read(target), old);
        EXPECT_TRUE(DeviceFiles::strayFiles(folder, { "file.dat" }).isEmpty())
            << DeviceFiles::strayFiles(folder, { "file.dat" }).joinIntoString(", ");
    }
};
} // namespace

// Going from 3000 bytes to 10 shows that the file is truncated, not overwritten in place. The
// second write shows that missing parent folders are created.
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
    // The empty piece with a null pointer and zero size is skipped, so the file holds a then b.
    EXPECT_TRUE(FileManFunctions::ReplaceWhole(target, { { a.data(), a.size() }, { nullptr, 0 }, { b.data(), b.size() } }));
    auto both = a;
    both.insert(both.end(), b.begin(), b.end());
    EXPECT_EQ(DeviceFiles::read(target), both);

    // The target is restored first, because the write above replaced it.
    DeviceFiles::write(target, old);
    // A null piece with a nonzero size fails the whole write, even after a good piece, and a list
    // holding only an empty piece is refused like empty data.
    EXPECT_FALSE(FileManFunctions::ReplaceWhole(target, { { a.data(), a.size() }, { nullptr, 3 } }));
    EXPECT_FALSE(FileManFunctions::ReplaceWhole(target, { { nullptr, 0 } }));
    expectOldFileAlone();
}

TEST_F(SafeWrite, RefusedWritesLeaveThePreviousFile)
{
    // Each of these is refused before the file is touched: no data, a null pointer with a size, a
    // folder as target, and a File with no path.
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
        // The folder's permissions come back when readOnly leaves scope, before expectOldFileAlone
        // reads the file.
        ReadOnlyFolder readOnly(folder);
        EXPECT_FALSE(replaceWith(counting(100, 3)));
    }
    expectOldFileAlone();
}

TEST_F(SafeWrite, FullDiskFailsAndKeepsTheFile)
{
    {
        FullDisk full(1000);
        // The data is far larger than the fault's figure. The write must fail as a whole and not
        // leave a shortened file.
        EXPECT_FALSE(replaceWith(counting(200000, 4)));
    }
    expectOldFileAlone();
}

namespace
{
namespace fs = std::filesystem;

// Converts through UTF-8 so that std::filesystem sees the same path JUCE uses.
fs::path pathOf(const juce::File& f) { return f.getFullPathName().toRawUTF8(); }

// A link at link pointing to to (a path taken as it is given, relative or not).
void link(const juce::File& at, const fs::path& to)
{
    // create_symlink needs the link's folder to exist. The target is stored as given, so a
    // relative one resolves from the link's own folder.
    at.getParentDirectory().createDirectory();
    fs::create_symlink(to, pathOf(at));
}

// symlink_status does not follow the link, so this asks about the link itself. symlink_status on a
// dangling link still reports a link.
bool isLink(const juce::File& f) { return fs::is_symlink(fs::symlink_status(pathOf(f))); }
} // namespace

// A settings folder or file kept elsewhere behind a link (a synced folder, a dotfile manager)
// stays linked: the write replaces what the link points to.
TEST(SafeWriteThroughLinks, TheLinkStaysAndItsTargetIsReplaced)
{
    const auto fresh = counting(500, 9);
    const struct
    {
        const char* layout;
        // Builds the layout in home; gives the path written to, the file that must change and the
        // links that must stay.
        std::function<void(const juce::File& home, juce::File& written, juce::File& real, juce::Array<juce::File>& links)> build;
    } cases[] = {
        { "file linked absolutely",
          [](const juce::File& h, juce::File& w, juce::File& r, juce::Array<juce::File>& l) {
              r = h.getChildFile("elsewhere/real.dat");
              w = h.getChildFile("settings/file.dat");
              DeviceFiles::write(r, counting(3000, 1));
              link(w, pathOf(r));
              l.add(w);
          } },
        { "file linked relatively",
          [](const juce::File& h, juce::File& w, juce::File& r, juce::Array<juce::File>& l) {
              r = h.getChildFile("elsewhere/real.dat");
              w = h.getChildFile("settings/file.dat");
              DeviceFiles::write(r, counting(3000, 1));
              // This resolves from settings/, so it reaches elsewhere/real.dat.
              link(w, "../elsewhere/real.dat");
              l.add(w);
          } },
        { "file linked through a second link",
          [](const juce::File& h, juce::File& w, juce::File& r, juce::Array<juce::File>& l) {
              r = h.getChildFile("elsewhere/real.dat");
              w = h.getChildFile("settings/file.dat");
              DeviceFiles::write(r, counting(3000, 1));
              // hop.dat resolves from settings/ to the real file, and file.dat points at hop.dat,
              // so the write must follow two links and keep both.
              link(h.getChildFile("settings/hop.dat"), "../elsewhere/real.dat");
              link(w, "hop.dat");
              l.add(w);
              l.add(h.getChildFile("settings/hop.dat"));
          } },
        { "file linked to a file not there yet",
          [](const juce::File& h, juce::File& w, juce::File& r, juce::Array<juce::File>& l) {
              // Neither real.dat nor its folder exists yet, so the write must create elsewhere/new
              // behind a dangling link.
              r = h.getChildFile("elsewhere/new/real.dat");
              w = h.getChildFile("settings/file.dat");
              link(w, pathOf(r));
              l.add(w);
          } },
        { "folder linked",
          [](const juce::File& h, juce::File& w, juce::File& r, juce::Array<juce::File>& l) {
              r = h.getChildFile("elsewhere/file.dat");
              w = h.getChildFile("settings/file.dat");
              DeviceFiles::write(r, counting(3000, 1));
              // The link lives in home, so "elsewhere" resolves to home/elsewhere, and
              // settings/file.dat is really elsewhere/file.dat.
              link(h.getChildFile("settings"), "elsewhere");
              l.add(h.getChildFile("settings"));
          } },
        { "folder linked, file in it linked relatively",
          [](const juce::File& h, juce::File& w, juce::File& r, juce::Array<juce::File>& l) {
              // The relative target counts from the real folder: deep/real.dat, not home/real.dat.
              r = h.getChildFile("elsewhere/deep/real.dat");
              w = h.getChildFile("settings/file.dat");
              DeviceFiles::write(r, counting(3000, 1));
              link(h.getChildFile("elsewhere/deep/inner/file.dat"), "../real.dat");
              // settings points absolutely at inner, so writing settings/file.dat passes through
              // the folder link and then the file link inside the real folder.
              link(h.getChildFile("settings"), pathOf(h.getChildFile("elsewhere/deep/inner")));
              l.add(h.getChildFile("settings"));
              l.add(h.getChildFile("elsewhere/deep/inner/file.dat"));
          } },
        { "folder linked to a folder not there yet",
          [](const juce::File& h, juce::File& w, juce::File& r, juce::Array<juce::File>& l) {
              r = h.getChildFile("elsewhere/later/file.dat");
              w = h.getChildFile("settings/file.dat");
              // Only elsewhere exists; the later folder that the link names must be created by the
              // write.
              h.getChildFile("elsewhere").createDirectory();
              link(h.getChildFile("settings"), "elsewhere/later");
              l.add(h.getChildFile("settings"));
          } },
    };
    // Each case gets its own TempHome, so one layout's links cannot meet another's.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.layout);
        TempHome home;
        juce::File written, real;
        juce::Array<juce::File> links;
        c.build(home.folder(), written, real, links);

        EXPECT_TRUE(FileManFunctions::ReplaceWhole(written, fresh.data(), fresh.size()));
        for (const auto& l : links)
            EXPECT_TRUE(isLink(l)) << l.getFullPathName() << " is no longer a link";
        EXPECT_EQ(DeviceFiles::read(real), fresh);
        EXPECT_EQ(DeviceFiles::read(written), fresh);
        // The check looks in the real file's folder, because any temporary file would be made
        // beside the file actually replaced, not beside the link.
        EXPECT_TRUE(DeviceFiles::strayFiles(real.getParentDirectory(), { real.getFileName() }).isEmpty())
            << DeviceFiles::strayFiles(real.getParentDirectory(), { real.getFileName() }).joinIntoString(", ");
    }
}

// a.dat and b.dat point at each other, so resolution never reaches a file. The write is refused,
// and neither link may be swapped for a regular file.
TEST(SafeWriteThroughLinks, ALoopOfLinksIsNotWritten)
{
    TempHome home;
    const auto a = home.folder().getChildFile("a.dat"), b = home.folder().getChildFile("b.dat");
    link(a, "b.dat");
    link(b, "a.dat");
    const auto bytes = counting(10, 3);
    EXPECT_FALSE(FileManFunctions::ReplaceWhole(a, bytes.data(), bytes.size()));
    EXPECT_TRUE(isLink(a));
    EXPECT_TRUE(isLink(b));
    EXPECT_TRUE(DeviceFiles::strayFiles(home.folder(), { "a.dat", "b.dat" }).isEmpty());
}

TEST_F(SafeWrite, RangesReadWhatTheFileHoldsFromTheirOffset)
{
    // Each row gives offset and count, then the slice of old expected back. For example, offset
    // 2990 with count 100 yields the 10 bytes left in the 3000-byte file. An offset at or past the
    // end, a negative offset, or a zero count yields nothing.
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
    // A folder or a missing file reads as empty, not as an error value.
    EXPECT_EQ(FileManFunctions::ReadRange(folder, 0, 10).getSize(), 0u);
    EXPECT_EQ(FileManFunctions::ReadRange(folder.getChildFile("missing"), 0, 10).getSize(), 0u);
}

TEST_F(SafeWrite, ReadsStopAtTheSizeCap)
{
    // After the full file, an empty file also reads as empty.
    EXPECT_EQ(FileManFunctions::ReadWhole(target).getSize(), old.size());
    DeviceFiles::write(target, {});
    EXPECT_EQ(FileManFunctions::ReadWhole(target).getSize(), 0u);

    // A zero-filled block exactly kMaxFileSize long. It is written with JUCE directly, so the cap
    // is only tested on the read side.
    juce::MemoryBlock cap(static_cast<size_t>(FileManFunctions::kMaxFileSize), true);
    ASSERT_TRUE(target.replaceWithData(cap.getData(), cap.getSize()));
    EXPECT_EQ(FileManFunctions::ReadWhole(target).getSize(), cap.getSize()) << "the cap itself is readable";
    ASSERT_TRUE(target.appendData("x", 1));
    // One byte over the cap gives an empty block, not the first kMaxFileSize bytes.
    EXPECT_EQ(FileManFunctions::ReadWhole(target).getSize(), 0u);
}

// The settings folder kept elsewhere behind a link, its settings block linked on again: both links
// stay through the device state's writes.
TEST(DeviceStateWrites, ALinkedSettingsFolderAndFileStayLinked)
{
    TempHome home;
    // kept plays the synced folder that SettingsFolder links to. dotfile does not exist yet, nor
    // its folder, so the block file inside kept is a dangling link until the first write.
    const auto kept = home.folder().getChildFile("synced/TervixSettings");
    const auto dotfile = home.folder().getChildFile("dotfiles/settings.dat");
    kept.createDirectory();
    link(FileMan::SettingsFolder(), pathOf(kept));
    link(kept.getChildFile(FileMan::SettingsBlockFile().getFileName()), pathOf(dotfile));

    auto state = std::make_unique<MidiCntrState>();
    // Byte 7 is changed so that the write has a value that can be seen in the dotfile.
    state->SetSettingsByte(7, 1);
    EXPECT_TRUE(state->ReadWriteIni(1));
    state.reset();

    EXPECT_TRUE(isLink(FileMan::SettingsFolder()));
    EXPECT_TRUE(isLink(kept.getChildFile(FileMan::SettingsBlockFile().getFileName())));
    const auto settings = DeviceFiles::read(dotfile);
    ASSERT_EQ(settings.size(), 400u);
    EXPECT_EQ(settings[7], 1);
    EXPECT_TRUE(kept.getChildFile(FileMan::DataFile().getFileName()).existsAsFile());
}

// The device state's own files go the same way: a failed write keeps the file of the last good one.
TEST(DeviceStateWrites, FailedWritesKeepTheLastGoodFiles)
{
    TempHome home;
    auto state = std::make_unique<MidiCntrState>();
    const auto settingsFolder = FileMan::SettingsFolder();
    // These are the files as they stand before any change, and they are what the failed writes
    // must leave.
    const auto settings = DeviceFiles::read(FileMan::SettingsBlockFile());
    const auto ports = DeviceFiles::read(FileMan::MidiPortsFile());
    ASSERT_EQ(settings.size(), 400u);

    state->SetSettingsByte(7, 1);
    state->m_PortNames.set(0, "Changed");
    {
        ReadOnlyFolder readOnly(settingsFolder);
        EXPECT_FALSE(state->ReadWriteIni(1));
        EXPECT_FALSE(state->ReadWritePorts(1));
        // Both writes fail on the read-only folder.
        EXPECT_EQ(state->m_PortNames[0], "Changed") << "the entries in memory stay";
    }
    EXPECT_EQ(DeviceFiles::read(FileMan::SettingsBlockFile()), settings);
    EXPECT_EQ(DeviceFiles::read(FileMan::MidiPortsFile()), ports);

    // A first good shutdown writes the data file; a second one on a full disk keeps it.
    state.reset();
    const auto data = DeviceFiles::read(FileMan::DataFile());
    // This is the same size the lock tests write as 13 + 8 × 99 × 1024 + 13.
    ASSERT_EQ(data.size(), 811034u);
    state = std::make_unique<MidiCntrState>();
    // Bank 0's first byte sits at offset 13 in the file. XOR with 0xFF makes it differ from what
    // is stored, so the shutdown has a real change to write.
    state->m_Banks[0]->m_Data.set(0, static_cast<juce::uint8>(data[13] ^ 0xFF));
    {
        FullDisk full(4096);
        // The reset stays inside the FullDisk scope, so the shutdown write meets the full disk.
        state.reset();
    }
    EXPECT_EQ(DeviceFiles::read(FileMan::DataFile()), data);
    EXPECT_TRUE(DeviceFiles::strayFiles(settingsFolder, DeviceFiles::settingsFolderFiles())
                    .isEmpty());
}
