/*
 * Tests FileMan's settings paths, its file dialogs and its program loaders, with a ScriptedDialogs
 * member supplying the user's choices and answers and a TempHome for the folders. The dialog tests
 * check the request FileMan hands to the dialog runner (title, filter, start file, overwrite
 * warning) and the file left in m_File afterwards. The loader tests write SysEx files built from
 * 1024-byte records with DSI_Program's packer and check what lands in m_Program, m_Frame and
 * m_FileData. OpenFileI, the reader beneath them, must return an empty array for folders, missing
 * files and files over 16 MiB.
 */
#include <gtest/gtest.h>

#include "support/DeviceFiles.h"
#include "device/programs/DSIProgram.h"
#include "device/FileMan.h"
#include "support/ScriptedDialogs.h"
#include "support/TempHome.h"

#include <deque>
#include <filesystem>
#include <optional>

using DeviceFiles::Bytes;

namespace
{
// Byte i is i * 13 + seed * 101 modulo 256. For seed 1 that starts 101, 114, 127, so records from
// different seeds differ from the first byte on.
Bytes recordOf(int seed)
{
    Bytes record(1024);
    for (size_t i = 0; i < record.size(); ++i)
        record[i] = static_cast<juce::uint8>(i * 13 + static_cast<size_t>(seed) * 101);
    return record;
}

Bytes editBufferDump(const Bytes& record)
{
    DSI_Program packer;
    juce::Array<juce::uint8> r(record.data(), static_cast<int>(record.size()));
    const auto dump = packer.Pack_Data(r);
    return Bytes(dump.begin(), dump.end());
}

// Keeps everything after the edit buffer dump's first four bytes and puts a six-byte header in
// front whose last byte is the program number. Each program dump is therefore two bytes longer
// than an edit buffer dump.
Bytes programDump(const Bytes& record, int program)
{
    const auto edit = editBufferDump(record);
    Bytes dump { 0xF0, 0x01, 0x2B, 0x02, 0x00, static_cast<juce::uint8>(program) };
    dump.insert(dump.end(), edit.begin() + 4, edit.end());
    return dump;
}

// Concatenates two byte vectors so file contents can be written as one expression.
Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes dataOf(const DSI_Program& p) { return Bytes(p.m_Data.begin(), p.m_Data.end()); }

// Members are built in declaration order, so the TempHome exists before the ScriptedDialogs and
// the FileMan are constructed.
class FileManFixture : public ::testing::Test
{
protected:
    TempHome home;
    ScriptedDialogs dialogs;
    FileMan files;
    // A folder for chosen files apart from the settings folder; fileWith writes into it.
    juce::File folder = home.folder().getChildFile("chosen");

    juce::File fileWith(const juce::String& name, const Bytes& bytes)
    {
        const auto f = folder.getChildFile(name);
        DeviceFiles::write(f, bytes);
        return f;
    }
};
} // namespace

TEST(FileManPaths, SettingsFilesLieInTervixSettingsBesideTheAppDataFolder)
{
    TempHome home;
    const auto settings = home.folder().getChildFile("TervixSettings");
    EXPECT_EQ(FileMan::SettingsFolder(), settings);
    EXPECT_EQ(FileMan::DataFile(), settings.getChildFile("Vi12_data.dat"));
    EXPECT_EQ(FileMan::SettingsBlockFile(), settings.getChildFile("vi12setngsV2.dat"));
    EXPECT_EQ(FileMan::MidiPortsFile(), settings.getChildFile("zad12plports.dat"));
    EXPECT_EQ(FileMan::setting_LTWHFile(), settings.getChildFile("zad12ltwh.dat"));
    EXPECT_EQ(FileMan::DefaultObjectLib(), settings.getChildFile("p12Lib.p12l"));
    // The default program file lies under the home folder itself, outside TervixSettings.
    EXPECT_EQ(FileMan::DefaultProgramFile(), home.folder().getChildFile("Library/Prophet 12/preset.prop12patch"));
    EXPECT_FALSE(settings.exists()) << "paths create nothing";
}

TEST_F(FileManFixture, DialogTypesSetTitleAndFilters)
{
    struct Case
    {
        int mode, type;
        const char* title;
        const char* filter;
    };
    // Mode 98 opens and mode 99 saves. Save types are the open types plus 100, e.g. 104 against 4,
    // and 111 against 11.
    const Case cases[] = {
        { 98, 1, "Load Single Prophet 12 Program", "*.p12p;*.syx" },
        { 98, 3, "Load Prophet 12 Program Bank", "*.p12b;*.syx" },
        { 98, 4, "Load Program 12 Library", "*.p12l;*.p12b" },
        { 98, 10, "Load FX Preset Bank", "*.fxb" },
        { 98, 11, "Load FX Preset", "*.fxp" },
        { 99, 104, "Save Prophet 12 Program Library", "*.p12l" },
        { 99, 111, "Save FX Preset", "*.fxp" },
        { 98, 8, "Save FX Preset", "" },   // undefined type: the title stays, no patterns
    };
    for (const auto& c : cases)
    {
        dialogs.requests.clear();
        // ScriptedDialogs has no choice queued, so each dialog is cancelled and ShowMeOpen returns
        // false, yet title and filter are already set.
        EXPECT_FALSE(files.ShowMeOpen(c.mode, c.type, "x")) << "cancelled";
        ASSERT_EQ(dialogs.requests.size(), 1u);
        EXPECT_EQ(dialogs.requests[0].save, c.mode == 99);
        EXPECT_EQ(dialogs.requests[0].title, c.title) << c.type;
        EXPECT_EQ(dialogs.requests[0].filter, c.filter) << c.type;
        EXPECT_EQ(files.m_Title, c.title);
    }

    dialogs.requests.clear();
    // Any mode other than 98 or 99 returns false at once.
    EXPECT_FALSE(files.ShowMeOpen(97, 1, ""));
    EXPECT_TRUE(dialogs.requests.empty()) << "no dialog for another mode";
}

TEST_F(FileManFixture, SaveDialogsAddTheTypesExtensionToNamesWithoutOne)
{
    struct Case
    {
        int type;
        const char* chosen;
        const char* result;
    };
    // The kind's extension is added unless the name already ends in it, compared without case, so
    // "Live.P12L" stays as it is. Type 103 also keeps ".syx", matching its filter. Worked case:
    // "Lead.fxb" saved as 111 becomes "Lead.fxb.fxp".
    const Case cases[] = {
        { 104, "mylib", "mylib.p12l" }, { 104, "mylib.p12l", "mylib.p12l" }, { 104, "a.b", "a.b.p12l" },
        { 104, "a.bin", "a.bin.p12l" }, { 110, "x", "x.fxb" },               { 106, "x", "x.p_12" },
        { 111, "My Lead", "My Lead.fxp" }, { 111, "v.1", "v.1.fxp" },
        // A dot inside a name is no extension: only the kind's own is kept, in any case.
        { 111, "Bass.Synth", "Bass.Synth.fxp" }, { 110, "Pads.2024", "Pads.2024.fxb" },
        { 104, "Live.Set", "Live.Set.p12l" },    { 104, "Live.P12L", "Live.P12L" },
        { 103, "User Bank 1.p12b", "User Bank 1.p12b" }, { 103, "dump.syx", "dump.syx" },
        { 103, "Bank.Two", "Bank.Two.p12b" },    { 101, "Str.Ens", "Str.Ens.p12p" },
        { 111, "Lead.fxb", "Lead.fxb.fxp" },     { 111, ".fxp", ".fxp.fxp" },
    };
    for (const auto& c : cases)
    {
        // One queued choice per case, so each save dialog returns that file once.
        dialogs.choices = { folder.getChildFile(c.chosen) };
        ASSERT_TRUE(files.ShowMeOpen(99, c.type, "Untitled"));
        EXPECT_EQ(files.m_File, folder.getChildFile(c.result)) << c.chosen;
    }

    // Open dialogs take the name as chosen.
    dialogs.choices = { folder.getChildFile("plain") };
    ASSERT_TRUE(files.ShowMeOpen(98, 4, ""));
    EXPECT_EQ(files.m_File, folder.getChildFile("plain"));

    // Cancelling keeps the last choice.
    EXPECT_FALSE(files.ShowMeOpen(99, 104, ""));
    // The cancelled save must not clear the file taken by the open dialog just before.
    EXPECT_EQ(files.m_File, folder.getChildFile("plain"));
}

// A save dialog confirms an existing file only when the user agreed to replace it: asked by the
// dialog about the name as chosen, or here about the name with the extension added. Told no, the
// dialog stays, starting at that file. Open dialogs never ask.
TEST_F(FileManFixture, SaveDialogsAskBeforeAnExistingFileIsReplaced)
{
    const auto existing = fileWith("Lead.fxp", { 1, 2, 3 });
    // A refusal on the dialog's own question ends that case. A refusal of the completed name
    // "Lead.fxp" reopens the dialog, which finds no choice left and cancels, so that case shows
    // two requests and returns false.
    const struct
    {
        const char* chosen;
        std::deque<bool> answers;
        bool confirmed;
        int dialogs;
    } cases[] = {
        { "Lead.fxp", { false }, false, 1 },   // the dialog's own question
        { "Lead", { false }, false, 2 },       // the completed name's, then the dialog again
        { "Lead.fxp", { true }, true, 1 },
        { "Lead", { true }, true, 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.chosen) + (c.confirmed ? " replaced" : " kept"));
        // Cleared before each case, so a refused case shows an empty m_File instead of the
        // previous one.
        files.m_File = juce::File();
        dialogs.requests.clear();
        dialogs.asked.clear();
        dialogs.choices = { folder.getChildFile(c.chosen) };
        dialogs.answers = c.answers;
        EXPECT_EQ(files.ShowMeOpen(99, 111, "Lead"), c.confirmed);
        EXPECT_EQ(dialogs.asked, std::vector<juce::File> { existing });
        ASSERT_EQ(static_cast<int>(dialogs.requests.size()), c.dialogs);
        EXPECT_TRUE(dialogs.requests.front().warnAboutOverwriting);
        if (c.dialogs > 1)
        {
            EXPECT_EQ(dialogs.requests.back().initialFile, existing);
        }
        EXPECT_EQ(files.m_File, c.confirmed ? existing : juce::File());
    }

    // Told no, another name: that one is taken.
    dialogs.asked.clear();
    // "Lead" completes to the existing "Lead.fxp" and is refused, while "Lead 2" completes to a
    // new file and passes without a question, so only one question is asked.
    dialogs.choices = { folder.getChildFile("Lead"), folder.getChildFile("Lead 2") };
    dialogs.answers = { false };
    ASSERT_TRUE(files.ShowMeOpen(99, 111, "Lead"));
    EXPECT_EQ(files.m_File, folder.getChildFile("Lead 2.fxp"));
    EXPECT_EQ(dialogs.asked.size(), 1u);

    // A new file and an open dialog ask nothing.
    dialogs.asked.clear();
    // Two choices serve the two dialogs in turn: a new name for the save, then the existing file
    // for the open.
    dialogs.choices = { folder.getChildFile("New"), existing };
    ASSERT_TRUE(files.ShowMeOpen(99, 111, "New"));
    ASSERT_TRUE(files.ShowMeOpen(98, 11, ""));
    EXPECT_FALSE(dialogs.requests.back().warnAboutOverwriting);
    EXPECT_TRUE(dialogs.asked.empty());
    // Showing dialogs writes nothing, so the existing file still holds its three bytes.
    EXPECT_EQ(DeviceFiles::read(existing), (Bytes { 1, 2, 3 }));
}

TEST_F(FileManFixture, OpenDialogsStartInTheSettingsFolder)
{
    for (const int type : { 1, 3, 4, 10, 11 })
    {
        dialogs.requests.clear();
        files.ShowMeOpen(98, type, "ignored");
        ASSERT_EQ(dialogs.requests.size(), 1u);
        EXPECT_EQ(dialogs.requests[0].initialFile, FileMan::SettingsFolder()) << type;
    }
    // The loaders' own dialogs, too.
    dialogs.requests.clear();
    files.Load_Program_Single();
    files.Load_Program_Bank();
    ASSERT_EQ(dialogs.requests.size(), 2u);
    for (const auto& request : dialogs.requests)
        EXPECT_EQ(request.initialFile, FileMan::SettingsFolder()) << request.title;
    // The home starts empty, so after these calls the settings folder is expected to exist as a
    // directory.
    EXPECT_TRUE(FileMan::SettingsFolder().isDirectory()) << "a fresh install's dialogs start there as well";
}

// Saved as the dialog proposes it (the user only confirms), a file is listed by its kind's open
// dialog: it lies in the folder that dialog starts in and matches its filter.
TEST_F(FileManFixture, WhatIsSavedIsFoundByTheOpenDialogOfItsKind)
{
    FileMan::DialogRequest opened;
    // Save requests accept the start file the dialog proposes, as a user who only confirms would.
    // Open requests are recorded and then cancelled.
    FileMan::setDialogRunner([&](const FileMan::DialogRequest& request, juce::File& chosen) {
        if (! request.save)
        {
            opened = request;
            return false;
        }
        chosen = request.initialFile;
        return true;
    });
    const struct
    {
        int saveType, openType;
        const char* name;
    } cases[] = {
        { 111, 11, "Bass.Synth" }, { 111, 11, "Init" },   { 110, 10, "Prophet 12 Preset Bank" },
        { 104, 4, "Untitled" },    { 104, 4, "Keys.v2" }, { 103, 3, "User Bank 1.p12b" },
        { 101, 1, "Str.Ens" },
    };
    for (const auto& c : cases)
    {
        ASSERT_TRUE(files.ShowMeOpen(99, c.saveType, c.name)) << c.name;
        const auto saved = files.m_File;
        files.ShowMeOpen(98, c.openType, {});
        // The open request's filter string serves as the file patterns, and "*" lets any folder
        // through.
        juce::WildcardFileFilter filter(opened.filter, "*", "");
        EXPECT_EQ(saved.getParentDirectory(), opened.initialFile) << c.name;
        EXPECT_TRUE(filter.isFileSuitable(saved)) << saved.getFileName() << " is not listed by " << opened.title;
    }
}

TEST_F(FileManFixture, SaveDialogStartsAtALegalNameInTheSettingsFolder)
{
    struct Case
    {
        const char* name;
        juce::File initial;
    };
    // juce::File::createLegalFileName removes characters not allowed in a file name, such as '/'
    // and ':', so the start file stays directly in the settings folder. An empty name starts at
    // the folder itself.
    const Case cases[] = {
        { "Untitled", FileMan::SettingsFolder().getChildFile("Untitled") },
        { "", FileMan::SettingsFolder() },
        { "../../etc/passwd", FileMan::SettingsFolder().getChildFile(juce::File::createLegalFileName("../../etc/passwd")) },
        { "Pad: 1/2", FileMan::SettingsFolder().getChildFile(juce::File::createLegalFileName("Pad: 1/2")) },
    };
    for (const auto& c : cases)
    {
        dialogs.requests.clear();
        files.ShowMeOpen(99, 111, c.name);
        ASSERT_EQ(dialogs.requests.size(), 1u);
        EXPECT_EQ(dialogs.requests[0].initialFile, c.initial) << c.name;
        EXPECT_TRUE(dialogs.requests[0].initialFile.isAChildOf(FileMan::SettingsFolder())
                    || dialogs.requests[0].initialFile == FileMan::SettingsFolder());
    }
}

TEST_F(FileManFixture, SingleProgramFileTakesItsFirstFrame)
{
    const auto record = recordOf(1);
    // A 1024-byte frame from F0 to F7 with a second F0 at 500 inside it: the whole frame, F0 and
    // F7 included, must be the program.
    const auto raw = [] {
        Bytes r(1024, 0x11);
        r.front() = 0xF0;
        r[500] = 0xF0;
        r.back() = 0xF7;
        return r;
    }();
    // A program dump is 1178 bytes (3 × 1178 = 3534, checked below), so erasing one byte makes a
    // 1177-byte frame.
    Bytes frame1177 = programDump(recordOf(2), 0);
    frame1177.erase(frame1177.begin() + 10);

    struct Case
    {
        const char* name;
        Bytes content;
        bool loads;
        Bytes program;
    };
    // Only the first F0…F7 frame counts, so a 1177-byte frame rejects the file even though a valid
    // dump follows. The accepted frames are an edit buffer dump, a program dump and a raw
    // 1024-byte frame.
    const Case cases[] = {
        { "edit buffer dump with junk around", DeviceFiles::bytesOf("abc") + editBufferDump(record) + Bytes(20, 0x55),
          true, record },
        { "program dump", programDump(record, 7), true, record },
        { "raw 1024-byte frame", Bytes { 1, 2 } + raw, true, raw },
        { "1177-byte frame first", frame1177 + editBufferDump(record), false, {} },
        { "nine bytes", { 0xF0, 0, 0, 0, 0, 0, 0, 0, 0xF7 }, false, {} },
        { "no F7", Bytes { 0xF0 } + Bytes(2000, 1), false, {} },
        { "no F0", Bytes(2000, 0xF7), false, {} },
        { "empty", {}, false, {} },
    };

    for (const auto& c : cases)
    {
        const auto f = fileWith("single.syx", c.content);
        dialogs.choices = { f };
        EXPECT_EQ(files.Load_Program_Single(), c.loads) << c.name;
        EXPECT_EQ(files.m_File, f) << c.name << ": the choice is kept even when the load fails";
        if (c.loads)
        {
            ASSERT_NE(files.m_Program, nullptr);
            EXPECT_EQ(dataOf(*files.m_Program), c.program) << c.name;
        }
    }

    // The choices are used up, so the dialog cancels, the load fails and m_Frame is left empty.
    EXPECT_FALSE(files.Load_Program_Single()) << "cancelled";
    EXPECT_TRUE(files.m_Frame.isEmpty());

    dialogs.choices = { folder };
    EXPECT_FALSE(files.Load_Program_Single()) << "a folder";
}

TEST_F(FileManFixture, BankFileCollectsEveryProgramDumpFrame)
{
    const auto d0 = programDump(recordOf(10), 0), d1 = programDump(recordOf(11), 1), d2 = programDump(recordOf(12), 2);

    struct Case
    {
        const char* name;
        Bytes content;
        int frames;
        Bytes expected;
    };
    // Every complete program dump frame is collected, and stray bytes, a lone F0 or a run of F0s
    // before it are skipped. A partial dump at the end and an edit buffer dump count for nothing.
    const Case cases[] = {
        { "three dumps, stray bytes", d0 + Bytes { 0x00, 0xF0 } + d1 + d2, 3, d0 + d1 + d2 },
        { "junk before", Bytes(37, 0xF0) + d1, 1, d1 },
        { "trailing partial dump", d0 + Bytes(d1.begin(), d1.begin() + 600), 1, d0 },
        { "only an edit buffer dump", editBufferDump(recordOf(3)), 0, {} },
        { "nine bytes", Bytes(9, 0xF0), 0, {} },
        { "empty", {}, 0, {} },
    };

    for (const auto& c : cases)
    {
        for (const char* name : { "bank.p12b", "bank.syx" })
        {
            dialogs.choices = { fileWith(name, c.content) };
            EXPECT_EQ(files.Load_Program_Bank(), c.frames > 0) << c.name << " " << name;
            // m_Program exists after every load, even one that found no frame.
            ASSERT_NE(files.m_Program, nullptr);
            if (c.frames > 0)
            {
                EXPECT_EQ(files.m_Program->m_FrameCount, c.frames) << c.name;
                EXPECT_EQ(dataOf(*files.m_Program), c.expected) << c.name;
                // m_FileData holds only the collected frames back to back, without the skipped
                // bytes.
                EXPECT_EQ(Bytes(files.m_FileData.begin(), files.m_FileData.end()), c.expected) << c.name;
            }
        }
    }
    // Each program dump is 3534 / 3 = 1178 bytes.
    EXPECT_EQ(d0.size() * 3, 3534u);

    // A cancelled bank load leaves the same program object in place.
    auto* before = files.m_Program.get();
    EXPECT_FALSE(files.Load_Program_Bank()) << "cancelled";
    EXPECT_EQ(files.m_Program.get(), before) << "nothing else changes";
}

TEST_F(FileManFixture, FilesBeyondTheSizeCapReadAsEmpty)
{
    const auto big = fileWith("big.syx", programDump(recordOf(1), 0));
    // std::filesystem::resize_file pads with zero bytes, so the file becomes one byte over 16 MiB
    // and must read as empty.
    std::filesystem::resize_file(big.getFullPathName().toStdString(), 16 * 1024 * 1024 + 1);
    EXPECT_TRUE(files.OpenFileI(big).isEmpty());
    dialogs.choices = { big };
    EXPECT_FALSE(files.Load_Program_Bank());

    // A folder and a missing file read as empty too, while a three-byte file is read whole.
    EXPECT_TRUE(files.OpenFileI(folder).isEmpty());
    EXPECT_TRUE(files.OpenFileI(folder.getChildFile("missing")).isEmpty());
    EXPECT_EQ(files.OpenFileI(fileWith("three", { 1, 2, 3 })), juce::Array<juce::uint8>({ 1, 2, 3 }));
}
