/*
 * Unit tests for a program library. Lib_Prog_Obj holds fixed-size records and refuses wrong sizes
 * and duplicates on ADD_ITEM. HmsFile stages records from banks, dump frames or file blocks into
 * m_Lib, moves them into LIB, rebuilds view rows and category counts, and reads and writes library
 * files. ReportingList attaches a recorder so tests can compare listener notifications as logged
 * strings such as "202:100". File tests run in a temporary home and use fault helpers to check
 * that failed saves leave both the file and the library unchanged.
 */
#include <gtest/gtest.h>

#include "device/FileMan.h"
#include "device/programs/DSIProgBank.h"
#include "library/HmsFile.h"
#include "support/DumpFrames.h"
#include "support/FileFaults.h"
#include "support/LibraryRecorders.h"
#include "support/LibraryRecords.h"
#include "support/TempHome.h"

#include <filesystem>
#include <random>

using LibraryRecords::Bytes;
using LibraryRecords::block;
using LibraryRecords::record;

namespace
{
// Copies kRecordSize bytes starting at record(i) with no bounds check, so i must lie in [0,
// size()).
Bytes recordAt(const Lib_Prog_Obj& store, int i)
{
    return Bytes(store.record(i), store.record(i) + Lib_Prog_Obj::kRecordSize);
}

// Snapshots every record in store order, so whole stores can be compared with plain vectors such
// as the model below.
std::vector<Bytes> recordsOf(const Lib_Prog_Obj& store)
{
    std::vector<Bytes> all;
    for (int i = 0; i < store.size(); ++i)
        all.push_back(recordAt(store, i));
    return all;
}

// Goes through ADD_ITEM, so the store's size and duplicate checks apply; the returned flag is
// ignored here.
void add(Lib_Prog_Obj& store, const Bytes& r)
{
    auto b = block(r);
    store.ADD_ITEM(b);
}

// A list as the page places it, with a log of what it reports.
struct ReportingList
{
    // The listener is registered at construction, so every later notification from the list
    // reaches log.
    ReportingList()
    {
        list.setSize(334, 510);
        list.addListener(&recorder);
    }
    HmsFile list;
    CallLog log;
    // Declared after log so log is constructed before the recorder that holds it.
    ListRecorder recorder { log };
};

class LibraryFiles : public ::testing::Test
{
protected:
    TempHome home;
    // Both paths lie under the temporary home and are shared by every LibraryFiles test.
    juce::File folder = home.folder().getChildFile("libs");
    juce::File file = folder.getChildFile("mine.p12l");
    HmsFile list;

    // Duplicate seeds are dropped by add; Populate_Lib(0) rebuilds the rows so the list is in a
    // shown state before saving.
    void fill(std::initializer_list<int> seeds)
    {
        for (const int s : seeds)
            add(list.LIB, record(s));
        list.Populate_Lib(0);
    }
};
} // namespace

TEST(LibProgObj, AddsARecordUnlessAnEqualOneIsStoredOrItIsNotWhole)
{
    Lib_Prog_Obj store;
    const auto base = record(1);
    add(store, base);
    add(store, base);
    EXPECT_EQ(store.size(), 1);

    // One differing byte anywhere makes another record; the same change twice does not.
    for (const int at : { 0, 1, 401, 402, 417, 418, 426, 1023 })
    {
        auto other = base;
        other[(size_t) at] ^= 0x01;
        add(store, other);
        add(store, other);
    }
    // One base record plus one variant per flipped offset: 1 + 8 = 9, the repeated adds
    // contributing nothing.
    EXPECT_EQ(store.size(), 9);

    // Only exactly one record's length is accepted; 0, 1023, 1025 and 2048 bytes all fail and
    // leave the count at 9.
    for (const size_t size : { 0, 1023, 1025, 2048 })
    {
        Bytes wrong(size, 7);
        auto b = block(wrong);
        EXPECT_FALSE(store.ADD_ITEM(b)) << size;
    }
    EXPECT_EQ(store.size(), 9);
    // Nine records of 1024 bytes each give 9216 bytes.
    EXPECT_EQ(store.byteSize(), 9u * 1024u);
}

TEST(LibProgObj, FindsEqualRecordsAsAFullComparisonWouldThroughEveryChange)
{
    // A model check: after every change the store answers "is it there" exactly as a comparison
    // with every stored record does. Few distinct seeds, so many candidates repeat.
    std::mt19937 random(7);
    Lib_Prog_Obj store, other;
    std::vector<Bytes> model;
    // Linear scan returning the first equal record, the reference answer for indexOf.
    const auto modelIndexOf = [&](const Bytes& r) {
        for (size_t i = 0; i < model.size(); ++i)
            if (model[i] == r)
                return (int) i;
        return -1;
    };
    add(other, record(3));
    add(other, record(4));
    for (int step = 0; step < 600; ++step)
    {
        const auto candidate = record((int) (random() % 40));
        // Cases 0 and 1 add, so adds make up two of every five draws; 2 removes, 3 replaces, 4
        // appends.
        switch (random() % 5)
        {
            case 0:
            case 1:
                add(store, candidate);
                // The model grows only when the candidate is absent, mirroring ADD_ITEM's
                // duplicate rule.
                if (modelIndexOf(candidate) < 0)
                    model.push_back(candidate);
                break;
            case 2:
                if (! model.empty())
                {
                    const int i = (int) (random() % model.size());
                    store.remove(i);
                    model.erase(model.begin() + i);
                }
                break;
            case 3:
                if (! model.empty())
                {
                    const int i = (int) (random() % model.size());
                    // Replace overwrites a slot without a duplicate check, so the store may now
                    // hold equal records and indexOf must still report the first.
                    store.replace(i, candidate.data());
                    model[(size_t) i] = candidate;
                }
                break;
            default:
                // Appending keeps duplicates.
                store.append(other);
                model.push_back(recordAt(other, 0));
                model.push_back(recordAt(other, 1));
                break;
        }
        // Compared in order, so removal and replacement must shift and overwrite exactly like the
        // vector.
        ASSERT_EQ(recordsOf(store), model) << "step " << step;
        // Probes seeds 0, 3, ..., 39, fourteen in all; seeds never added must give -1.
        for (int seed = 0; seed < 40; seed += 3)
        {
            const auto probe = record(seed);
            ASSERT_EQ(store.indexOf(probe.data()), modelIndexOf(probe)) << "step " << step << " seed " << seed;
        }
    }
}

TEST(LibProgObj, NamesReadSixteenCharactersWithUnprintableBytesAsA)
{
    Lib_Prog_Obj store;
    auto r = record(2, "Fat Bass");
    // The name starts at byte 402; byte values 0x00, 0xC9 and 31 read as 'A', while 127 is kept as
    // it is.
    r[402 + 2] = 0x00;
    r[402 + 5] = 0xC9;
    r[402 + 9] = 127;
    r[402 + 10] = 31;
    add(store, r);
    add(store, record(3, ""));
    // "Fat Bass" becomes "FaA BAss", then the space, 127, 'A' for byte 31, and five padding spaces
    // to make 16.
    EXPECT_EQ(store.NAME(0), juce::String("FaA BAss ") + juce::String::charToString(127) + "A     ");
    // An empty name reads as sixteen spaces, never as a shorter string.
    EXPECT_EQ(store.NAME(1), juce::String::repeatedString(" ", 16));
    EXPECT_EQ(store.NAME(1).length(), 16);

    auto sameName = record(4, "Fat Bass");
    sameName[402 + 2] = 0x00;
    sameName[402 + 5] = 0xC9;
    sameName[402 + 9] = 127;
    sameName[402 + 10] = 31;
    // A different seed but the same name and the same byte 418, so CompareNAME must see them as
    // equal.
    sameName[418] = r[418];
    auto b = block(sameName);
    EXPECT_TRUE(store.CompareNAME(0, b));
    b[418] = static_cast<char>(r[418] ^ 1);
    EXPECT_FALSE(store.CompareNAME(0, b)) << "the byte behind the name counts";
    EXPECT_FALSE(store.CompareNAME(1, b));
    // Index 5 lies beyond the two stored records and compares false.
    EXPECT_FALSE(store.CompareNAME(5, b));
}

TEST(HmsFileStaging, StagingKeepsWholeDistinctRecordsAndTheLibraryTakesThemAsAsked)
{
    ReportingList f;
    auto& list = f.list;
    auto& log = f.log;

    // A bank of 99 of which 40 are one and the same program stages 60.
    Bank_Program bank("User Bank 1");
    // The first 40 slots are all record(500), then record(40) to record(98): 1 + 59 = 60 distinct
    // records.
    for (int k = 0; k < 99; ++k)
    {
        const auto r = k < 40 ? record(500) : record(k);
        bank.m_Data.addArray(r.data(), (int) r.size());
    }
    list.Add_From_Bank(&bank, 99);
    EXPECT_EQ(list.m_Lib.size(), 60);
    EXPECT_EQ(recordAt(list.m_Lib, 0), record(500));
    // Order is kept and only the first occurrence of record(500) stays, so record(40) follows it.
    EXPECT_EQ(recordAt(list.m_Lib, 1), record(40));

    // Into an empty library.
    list.from_m_Lib_to_LIB(false);
    EXPECT_EQ(list.LIB.size(), 60);
    // Moving into LIB rebuilds the view, logging the same single entry a Populate_Lib does.
    EXPECT_EQ(log.take(), "202:100");
    // The same import appended again is not compared with the library: every record twice.
    list.from_m_Lib_to_LIB(true);
    // 60 + 60, with no duplicate check against LIB.
    EXPECT_EQ(list.LIB.size(), 120);
    EXPECT_EQ(recordAt(list.LIB, 60), record(500));

    // Of a loaded block, only the whole distinct records behind the offset.
    const auto data = LibraryRecords::concat({ Bytes(5, 9), record(1), record(2), record(1), Bytes(1023, 0) });
    auto staged = block(data);
    list.m_DistributeData(staged, 5);
    EXPECT_EQ(recordsOf(list.m_Lib), (std::vector<Bytes> { record(1), record(2) }));
    // Out of range, at the very end, past the end, and at the start of the cut tail: none leaves a
    // whole record, and each call clears the earlier staging first.
    for (const int offset : { -1, (int) data.size(), (int) data.size() + 5, (int) data.size() - 1023 })
    {
        list.m_DistributeData(staged, offset);
        EXPECT_TRUE(list.m_Lib.isEmpty()) << offset;
    }

    // Replacing empties the library first; with nothing staged the library stays, either way.
    list.m_DistributeData(staged, 5);
    list.from_m_Lib_to_LIB(false);
    EXPECT_EQ(recordsOf(list.LIB), (std::vector<Bytes> { record(1), record(2) }));
    log.take();
    // Offset -1 stages nothing, which leaves m_Lib empty.
    list.m_DistributeData(staged, -1);
    for (const bool append : { false, true })
    {
        list.from_m_Lib_to_LIB(append);
        EXPECT_EQ(list.LIB.size(), 2);
    }
    // With nothing staged, neither replace nor append touches LIB or notifies the listener.
    EXPECT_EQ(log.take(), "") << "nothing moved, nothing rebuilt";

    // A null bank clears the staging area instead of keeping the earlier import.
    list.Add_From_Bank(nullptr, 99);
    EXPECT_TRUE(list.m_Lib.isEmpty());
}

TEST(HmsFileStaging, ProgramDumpsStageOneRecordEachWhateverTheirCount)
{
    HmsFile list;
    for (const int count : { 1, 3, 99, 120 })
    {
        DumpFrames::Bytes frames;
        for (int k = 0; k < count; ++k)
        {
            const auto dump = DumpFrames::programDump(record(k + 1000), 0, k % 99);
            frames.insert(frames.end(), dump.begin(), dump.end());
        }
        // A cut frame at the end adds nothing.
        frames.insert(frames.end(), 600, 0xF0);
        list.Add_From_Frames(juce::Array<juce::uint8>(frames.data(), (int) frames.size()));
        ASSERT_EQ(list.m_Lib.size(), count);
        // Dumps are staged in arrival order, so the last dump is the last record.
        EXPECT_EQ(recordAt(list.m_Lib, count - 1), record(count - 1 + 1000));
        for (int i = 0; i < count; ++i)
            EXPECT_NE(recordAt(list.m_Lib, i), Bytes(1024, 0)) << "never a zero-filled slot";
    }
    // Empty input clears m_Lib.
    list.Add_From_Frames({});
    EXPECT_TRUE(list.m_Lib.isEmpty());
}

TEST(HmsFileRows, ARebuildShowsTheViewCountsCategoriesAndSelectsNothing)
{
    ReportingList f;
    auto& list = f.list;
    auto& log = f.log;
    // Category 1 appears at indices 0, 2 and 8; 30 and 255 lie outside the counted range.
    const int categories[] = { 1, 3, 1, 0, 25, 29, 30, 255, 1 };
    for (int i = 0; i < 9; ++i)
        add(list.LIB, record(i, "P", categories[i]));
    // Preset selection and scroll so the rebuild is seen to reset them.
    list.m_SelectedRow = 2;
    list.m_SelectedRecord = 2;
    list.m_TopRow = 3;

    list.Populate_Lib(0);
    EXPECT_EQ(list.m_Rows, (juce::Array<int> { 0, 1, 2, 3, 4, 5, 6, 7, 8 }));
    EXPECT_EQ(list.m_SelectedRow, -1);
    EXPECT_EQ(list.m_SelectedRecord, -1);
    EXPECT_EQ(list.m_TopRow, 0);
    EXPECT_EQ(log.take(), "202:100");
    // Thirty counters, one per category 0 to 29.
    ASSERT_EQ(list.m_CategoryCounts.size(), 30);
    const struct { int category, count; } counts[] = { { 0, 1 }, { 1, 3 }, { 2, 0 }, { 3, 1 }, { 25, 1 }, { 29, 1 } };
    for (const auto& c : counts)
        EXPECT_EQ(list.m_CategoryCounts[c.category], c.count) << c.category;
    int total = 0;
    for (const int n : list.m_CategoryCounts)
        total += n;
    // Nine records minus the two with categories 30 and 255 gives 7.
    EXPECT_EQ(total, 7) << "categories 30 and 255 count nowhere";

    list.m_ViewCategory = 1;
    // View mode 1 keeps only records of m_ViewCategory, and rows hold LIB indices.
    list.Populate_Lib(1);
    EXPECT_EQ(list.m_Rows, (juce::Array<int> { 0, 2, 8 }));
    EXPECT_EQ(list.m_ViewMode, 1);
    list.m_ViewCategory = 7;
    list.Populate_Lib(1);
    EXPECT_TRUE(list.m_Rows.isEmpty());
}

TEST(HmsFileRows, AddingANamedRecordSelectsItInViewsThatShowIt)
{
    ReportingList f;
    auto& list = f.list;
    auto& log = f.log;
    for (int i = 0; i < 3; ++i)
        add(list.LIB, record(i, "P", 4));
    list.Populate_Lib(0);
    log.take();

    // View 0: the new record is the last row, selected and announced.
    auto current = block(record(10, "Old name", 6));
    // The given name is written into the record; the category byte at 426 comes from the passed
    // block.
    list.addItem("New Lead", current);
    ASSERT_EQ(list.LIB.size(), 4);
    EXPECT_EQ(list.LIB.NAME(3), "New Lead        ");
    EXPECT_EQ(list.LIB.byteOf(3, 426), 6);
    EXPECT_EQ(list.m_SelectedRow, 3);
    EXPECT_EQ(list.m_SelectedRecord, 3);
    // The rebuild entry is followed by 201 with the selected record index, here 3.
    EXPECT_EQ(log.take(), "202:100 201:3");

    // The same record again adds nothing and selects the stored one, not the last row.
    add(list.LIB, record(11));
    list.Populate_Lib(0);
    log.take();
    // Same name and block give a record equal to index 3, so nothing is added and that row is
    // selected.
    list.addItem("New Lead", current);
    EXPECT_EQ(list.LIB.size(), 5);
    EXPECT_EQ(list.m_SelectedRow, 3);
    EXPECT_EQ(log.take(), "202:100 201:3");

    // View 1 on category 4: a record of category 6 is added but not selected ...
    list.m_ViewCategory = 4;
    list.Populate_Lib(1);
    log.take();
    auto other = block(record(12, "x", 6));
    // Category 6 is hidden in the category-4 view: stored and rebuilt, but nothing selected and no
    // 201 entry.
    list.addItem("Pad", other);
    EXPECT_EQ(list.LIB.size(), 6);
    EXPECT_EQ(list.m_ViewMode, 1);
    EXPECT_EQ(list.m_SelectedRow, -1);
    EXPECT_EQ(log.take(), "202:100");
    // ... one of category 4 is selected in its row of the view.
    auto shown = block(record(13, "x", 4));
    // Category-4 records are now LIB 0, 1, 2 and 6, so the new one is row 3 but record 6.
    list.addItem("Keys", shown);
    EXPECT_EQ(list.m_Rows.size(), 4);
    EXPECT_EQ(list.m_SelectedRow, 3);
    EXPECT_EQ(list.m_SelectedRecord, 6);
    EXPECT_EQ(log.take(), "202:100 201:6");

    // A name longer than 16 characters is cut.
    auto longer = block(record(14, "x", 4));
    // Cut to the sixteen characters "A Name Of Twenty".
    list.addItem("A Name Of Twenty Chars", longer);
    EXPECT_EQ(list.LIB.NAME(7), "A Name Of Twenty");
}

TEST_F(LibraryFiles, ALibraryIsWrittenBetweenItsMarkersAndReadBackWhole)
{
    fill({ 1, 2, 3 });
    ASSERT_TRUE(list.Save_Library_File(file));
    const auto written = DeviceFiles::read(file);
    // 3 × 1024 record bytes plus two 13-byte markers: 3098.
    EXPECT_EQ(written.size(), 3098u);
    EXPECT_EQ(written, LibraryRecords::libraryFile({ record(1), record(2), record(3) }));
    EXPECT_TRUE(DeviceFiles::strayFiles(folder, { "mine.p12l" }).isEmpty());

    // Round trip into a fresh list, duplicates and order kept: a loaded file is taken as it is.
    add(list.LIB, record(4));
    // Appending the library to itself gives 8 records with every one duplicated.
    list.LIB.append(list.LIB);
    ASSERT_TRUE(list.Save_Library_File(file));
    ReportingList fresh;
    // Loading keeps duplicates and order, rebuilds rows to 8, and logs one rebuild.
    EXPECT_TRUE(fresh.list.Load_Library_File(file));
    EXPECT_EQ(recordsOf(fresh.list.LIB), recordsOf(list.LIB));
    EXPECT_EQ(fresh.list.m_Rows.size(), 8);
    EXPECT_EQ(fresh.log.take(), "202:100");
}

TEST_F(LibraryFiles, ReadersTakeTheWholeRecordsBehindThirteenBytesWhateverSurroundsThem)
{
    const auto three = LibraryRecords::libraryFile({ record(1), record(2), record(3) });
    // Whole records are floor((size - 13) / 1024): 4108 gives 3, 4109 gives 4, 1036 gives 0, 1037
    // gives 1; garbled markers still give 3, so they are not checked.
    const struct { size_t size; int records; bool garbleMarkers; } cases[] = {
        { 3098, 3, false }, { 3098 + 1010, 3, false }, { 3098 + 1011, 4, false }, { 3098, 3, true },
        { 1036, 0, false }, { 1037, 1, false }, { 13, 0, false }, { 12, 0, false }, { 1, 0, false },
    };
    for (const auto& c : cases)
    {
        Bytes bytes = three;
        // Shrinks the file or pads it with 0x5A; the fourth record at 4109 is the end marker plus
        // padding.
        bytes.resize(c.size, 0x5A);
        if (c.garbleMarkers)
        {
            std::fill(bytes.begin(), bytes.begin() + 13, 0xFF);
            std::fill(bytes.end() - 13, bytes.end(), 0x00);
        }
        DeviceFiles::write(file, bytes);

        // The LOAD command's reading: staged, duplicates dropped.
        auto data = HmsFile::Read_Library_File(file);
        // Offset 13 skips the leading marker.
        list.m_DistributeData(data, 13);
        EXPECT_EQ(list.m_Lib.size(), c.records) << c.size;

        // The first showing's reading: a file without a record leaves the library as it was.
        HmsFile loaded;
        add(loaded.LIB, record(77));
        // Loading succeeds only when a record was read; otherwise the library keeps record(77).
        EXPECT_EQ(loaded.Load_Library_File(file), c.records > 0) << c.size;
        EXPECT_EQ(loaded.LIB.size(), c.records > 0 ? c.records : 1) << c.size;
        if (c.records >= 3)
        {
            // A successful load replaces LIB, so the third record is record(3) and not record(77).
            EXPECT_EQ(recordAt(loaded.LIB, 2), record(3));
        }
    }

    // Nothing to read: no file, a folder, an empty file, a file beyond the size limit (sparse).
    HmsFile loaded;
    add(loaded.LIB, record(77));
    DeviceFiles::write(file, {});
    const auto huge = folder.getChildFile("huge.p12l");
    DeviceFiles::write(huge, three);
    // Grown one byte past kMaxFileSize without writing data.
    std::filesystem::resize_file(huge.getFullPathName().toStdString(), (std::uintmax_t) HmsFile::kMaxFileSize + 1);
    // A missing path, a folder, an empty file, an oversized file and a default juce::File all read
    // nothing.
    for (const auto& f : { folder.getChildFile("missing.p12l"), folder, file, huge, juce::File() })
    {
        EXPECT_FALSE(loaded.Load_Library_File(f)) << f.getFullPathName();
        EXPECT_EQ(HmsFile::Read_Library_File(f).getSize(), 0u);
    }
    EXPECT_EQ(loaded.LIB.size(), 1);
}

TEST_F(LibraryFiles, AnEmptyLibraryOrAFailedWriteKeepsTheFileAndTheLibrary)
{
    const auto old = LibraryRecords::libraryFile({ record(9) });
    DeviceFiles::write(file, old);

    // Empty: nothing written, the existing file untouched, no new file made.
    EXPECT_FALSE(list.Save_Library_File(file));
    EXPECT_FALSE(list.Save_Library_File(folder.getChildFile("new.p12l")));
    EXPECT_EQ(DeviceFiles::read(file), old);
    EXPECT_FALSE(folder.getChildFile("new.p12l").exists());

    fill({ 1, 2, 3, 4, 5 });
    {
        // While each fault guard is in scope the save must fail.
        FullDisk full(2000);
        EXPECT_FALSE(list.Save_Library_File(file));
    }
    {
        ReadOnlyFolder readOnly(folder);
        EXPECT_FALSE(list.Save_Library_File(file));
    }
    EXPECT_FALSE(list.Save_Library_File(folder)) << "a folder is no library file";
    EXPECT_EQ(DeviceFiles::read(file), old);
    // No temporary or partial files may be left beside mine.p12l.
    EXPECT_TRUE(DeviceFiles::strayFiles(folder, { "mine.p12l" }).isEmpty())
        << DeviceFiles::strayFiles(folder, { "mine.p12l" }).joinIntoString(", ");
    EXPECT_EQ(list.LIB.size(), 5);
}

TEST_F(LibraryFiles, SavingUnderAChosenNameAsksWithTheLibraryDialog)
{
    fill({ 1, 2 });
    juce::Array<FileMan::DialogRequest> requests;
    juce::File answer;
    // The runner records each request and reports success only when an answer is set.
    FileMan::setDialogRunner([&](const FileMan::DialogRequest& r, juce::File& chosen) {
        requests.add(r);
        chosen = answer;
        return answer != juce::File();
    });

    // The answer is still a default File, so the dialog counts as cancelled.
    EXPECT_FALSE(list.Save_As_Library_File()) << "cancelled";
    // Given without an extension; the file is written as kept.p12l.
    answer = folder.getChildFile("kept");
    EXPECT_TRUE(list.Save_As_Library_File());
    // Restores the default runner so later tests do not reach this lambda.
    FileMan::setDialogRunner({});

    ASSERT_EQ(requests.size(), 2);
    EXPECT_TRUE(requests[0].save);
    EXPECT_EQ(requests[0].title, "Save Prophet 12 Program Library");
    EXPECT_EQ(requests[0].filter, "*.p12l");
    EXPECT_EQ(requests[0].initialFile, FileMan::SettingsFolder().getChildFile("Untitled"));
    EXPECT_EQ(DeviceFiles::read(folder.getChildFile("kept.p12l")), LibraryRecords::libraryFile({ record(1), record(2) }));
    // Only kept.p12l exists, so nothing else was created.
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFiles), 1);
}
