/*
 * Implements the library list. Records live in LIB; imports are staged in m_Lib and then replace
 * or extend LIB. Each change rebuilds the visible rows and category counts through Populate_Lib,
 * which also clears the selection and scroll. Library files hold the record bytes between a
 * 13-character header and trailer. A shared save three-way merges the library with the file as it
 * is now and with the copy kept in m_FileRecords. Listeners hear kRebuilt after each rebuild and
 * kClicked with the record index when a row is chosen.
 */
#include "library/HmsFile.h"

#include "device/FileMan.h"
#include "device/FileManFunctions.h"
#include "device/SharedFile.h"
#include "device/programs/DSIProgBank.h"
#include "device/programs/DSIProgram.h"
#include "device/programs/ProgramFormat.h"

#include <cstring>
#include <unordered_map>

namespace
{
constexpr char kHeader[] = "Mopho  Libr >";
constexpr char kTrailer[] = "< Mopho  Libr";
// Markers are written and compared by kMarkerSize bytes, without the terminating zero, so both
// strings must have exactly that length.
static_assert(sizeof kHeader - 1 == HmsFile::kMarkerSize && sizeof kTrailer - 1 == HmsFile::kMarkerSize);

constexpr int kCategory = ProgramFormat::kCategory;
} // namespace

HmsFile::HmsFile()
{
    // One zeroed count per entry; Populate_Lib only resets and increments them, so the array keeps
    // this size.
    m_CategoryCounts.insertMultiple(0, 0, kCountEntries);
}

HmsFile::~HmsFile() = default;

//==================================================================================================
// Data side.

void HmsFile::tellClicked()
{
    const int record = m_SelectedRecord;
    m_Listeners.call(this, [record](HmsFileListener& l) { l.Action_LibClick(kClicked, record); });
}

int HmsFile::validSelectedRecord() const
{
    // Also -1 when the view shows no rows, e.g. a category filter with no match, whatever index is
    // stored.
    return rowCount() > 0 && m_SelectedRecord >= 0 && m_SelectedRecord < LIB.size() ? m_SelectedRecord : -1;
}

void HmsFile::addItem(juce::String name, juce::MemoryBlock& record)
{
    DSI_Program program;
    program.CopyFromM(record);
    program.Rename(name);
    const auto* bytes = program.m_Data.getRawDataPointer();
    const bool added = LIB.addRecord(bytes);
    // An equal record already stored is the one the user meant: that one is selected.
    const int index = added ? LIB.size() - 1 : LIB.indexOf(bytes);
    // The rebuild keeps the current mode but clears the selection, which is set again below.
    Populate_Lib(m_ViewMode);

    // When the new record is filtered out of the category view, nothing is selected and no click
    // is told.
    if (m_Rows.isEmpty() || (m_ViewMode == 1 && bytes[kCategory] != m_ViewCategory))
        return;
    const int row = m_Rows.indexOf(index);
    // If the record's index is not among the rows, the last row is selected.
    m_SelectedRow = row >= 0 ? row : m_Rows.size() - 1;
    m_SelectedRecord = m_Rows[m_SelectedRow];
    repaint();
    tellClicked();
}

void HmsFile::m_DistributeData(juce::MemoryBlock& block, int offset)
{
    m_Lib.clear();
    // An offset at or past the end of the block leaves the staging store empty.
    if (offset < 0 || (size_t) offset >= block.getSize())
        return;
    const auto* bytes = static_cast<const juce::uint8*>(block.getData()) + offset;
    // Only whole records are taken: floor((size - offset) / kRecordSize), and a partial tail is
    // dropped.
    const size_t records = (block.getSize() - (size_t) offset) / Lib_Prog_Obj::kRecordSize;
    for (size_t k = 0; k < records; ++k)
        m_Lib.addRecord(bytes + k * Lib_Prog_Obj::kRecordSize);
}

void HmsFile::Add_From_Bank(Bank_Program* bank, int n)
{
    m_Lib.clear();
    if (bank == nullptr)
        return;
    for (int k = 0; k < n; ++k)
    {
        auto record = bank->GetDataM(k);
        m_Lib.ADD_ITEM(record);
    }
}

void HmsFile::Add_From_Frames(const juce::Array<juce::uint8>& frames)
{
    m_Lib.clear();
    constexpr int frameSize = ProgramFormat::kProgramDumpSize;
    DSI_Program program;
    // Steps one dump at a time; a dump that fails DataFilter or yields a record of another size is
    // skipped, and a partial last dump is ignored.
    for (int at = 0; at + frameSize <= frames.size(); at += frameSize)
        if (program.DataFilter(juce::Array<juce::uint8>(frames.getRawDataPointer() + at, frameSize))
            && program.m_Data.size() == Lib_Prog_Obj::kRecordSize)
            m_Lib.addRecord(program.m_Data.getRawDataPointer());
}

void HmsFile::from_m_Lib_to_LIB(bool append)
{
    // An empty import leaves LIB untouched, even when not appending, and skips the rebuild.
    if (m_Lib.isEmpty())
        return;
    if (! append)
        LIB.clear();
    LIB.append(m_Lib);
    // After any import the view returns to all records.
    Populate_Lib(0);
}

void HmsFile::Populate_Lib(int mode)
{
    m_ViewMode = mode;
    m_SelectedRow = -1;
    m_SelectedRecord = -1;
    m_TopRow = 0;

    const int n = LIB.size();
    m_Rows.clearQuick();
    m_Rows.ensureStorageAllocated(n);
    for (auto& count : m_CategoryCounts)
        count = 0;
    for (int i = 0; i < n; ++i)
    {
        const int category = LIB.categoryOf(i);
        // Mode 1 shows only m_ViewCategory and any other mode shows every record, but the counts
        // always cover the whole library.
        if (mode != 1 || category == m_ViewCategory)
            m_Rows.add(i);
        // Categories at or above kCountEntries are not counted.
        if (category < kCountEntries)
            ++m_CategoryCounts.getReference(category);
    }
    repaint();
    m_Listeners.call(this, [](HmsFileListener& l) { l.Action_LibClick(kRebuilt, 100); });
}

bool HmsFile::Save_Library_File(const juce::File& file) { return Write_Library_File(file, LIB); }

bool HmsFile::Write_Library_File(const juce::File& file, const Lib_Prog_Obj& records)
{
    if (records.isEmpty())
        return false;
    // One replacement of the whole file: the header, all record bytes, then the trailer.
    return FileManFunctions::ReplaceWhole(file, { { kHeader, (size_t) kMarkerSize },
                                                  { records.bytes(), records.byteSize() },
                                                  { kTrailer, (size_t) kMarkerSize } });
}

Lib_Prog_Obj HmsFile::Merged(const Lib_Prog_Obj& mine, const Lib_Prog_Obj& base, const Lib_Prog_Obj& theirs)
{
    constexpr auto size = (size_t) Lib_Prog_Obj::kRecordSize;
    juce::MemoryBlock merged;
    // Equal records are counted by the index of the first of them.
    std::unordered_map<int, int> met;
    for (int i = 0; i < mine.size(); ++i)
    {
        const auto* r = mine.record(i);
        // Example: base holds r twice and theirs once, so removed is 1; mine's first r is dropped
        // and any later r kept.
        const int removed = juce::jmax(0, base.countOf(r) - theirs.countOf(r));
        if (met[mine.indexOf(r)]++ >= removed)
            merged.append(r, size);
    }
    // Reset so the second pass counts occurrences within theirs.
    met.clear();
    for (int i = 0; i < theirs.size(); ++i)
    {
        const auto* r = theirs.record(i);
        const int count = theirs.countOf(r);
        // Only the last added occurrences in theirs are appended: with r three times in theirs and
        // once in base, added is 2, so theirs' second and third r go to the end.
        const int added = juce::jmax(0, count - base.countOf(r));
        if (met[theirs.indexOf(r)]++ >= count - added)
            merged.append(r, size);
    }
    Lib_Prog_Obj records;
    records.assign(std::move(merged), 0);
    return records;
}

bool HmsFile::Save_Shared_Library_File(const juce::File& file)
{
    if (LIB.isEmpty())
        return false;
    // Passes the file, the library, the last-read copy and the read, merge and write steps to
    // SharedFile::writeBack.
    return SharedFile::writeBack(file, LIB, m_FileRecords, &Library_File_Records, &Merged, &Write_Library_File);
}

bool HmsFile::Save_As_Library_File(juce::File* unwritten)
{
    FileMan files;
    // On a cancelled dialog, unwritten is not touched.
    if (! files.ShowMeOpen(99, 104, "Untitled"))
        return false;
    if (Save_Library_File(files.m_File))
        return true;
    if (unwritten != nullptr)
        *unwritten = files.m_File;
    return false;
}

juce::MemoryBlock HmsFile::Read_Library_File(const juce::File& file)
{
    return FileManFunctions::ReadWhole(file, kMaxFileSize);
}

Lib_Prog_Obj HmsFile::Library_File_Records(const juce::File& file)
{
    // The merge takes a record missing from the file as removed by another instance: only a file
    // as written (both markers, whole records between them) may say so.
    Lib_Prog_Obj records;
    auto data = Read_Library_File(file);
    const auto size = data.getSize();
    const auto* bytes = static_cast<const char*>(data.getData());
    // At least one record is required: a file with only the two markers, or with a partial record,
    // yields no records.
    const bool whole = size >= 2 * (size_t) kMarkerSize + Lib_Prog_Obj::kRecordSize
                       && (size - 2 * (size_t) kMarkerSize) % Lib_Prog_Obj::kRecordSize == 0
                       && std::memcmp(bytes, kHeader, kMarkerSize) == 0
                       && std::memcmp(bytes + size - kMarkerSize, kTrailer, kMarkerSize) == 0;
    if (whole)
        records.assign(std::move(data), kMarkerSize);
    return records;
}

bool HmsFile::Load_Library_File(const juce::File& file)
{
    // Cleared first, so it holds no records after a failed load.
    m_FileRecords.clear();
    if (file == juce::File() || ! file.existsAsFile())
        return false;
    // Only the whole records behind the header are read, straight into the library's block.
    const auto size = file.getSize();
    // For a file as written, 26 + n x kRecordSize bytes long, (size - 13) rounded down to whole
    // records gives n x kRecordSize, as long as a record is longer than 13 bytes.
    const auto whole = size >= kMarkerSize && size <= kMaxFileSize
                           ? (size - kMarkerSize) / Lib_Prog_Obj::kRecordSize * Lib_Prog_Obj::kRecordSize
                           : 0;
    auto data = whole > 0 ? FileManFunctions::ReadRange(file, kMarkerSize, (size_t) whole) : juce::MemoryBlock();
    // Less than one record, e.g. a short or unreadable file, keeps the current library.
    const bool replaced = data.getSize() >= (size_t) Lib_Prog_Obj::kRecordSize;
    if (replaced)
    {
        LIB.assign(std::move(data), 0);
        m_FileRecords = LIB;
    }
    // Rebuilt either way, so the list shows all records.
    Populate_Lib(0);
    return replaced;
}

//==================================================================================================
// View side.

juce::String HmsFile::RowName(int row) const { return LIB.NAME(m_Rows.getUnchecked(row)); }

int HmsFile::RowCategory(int row) const { return LIB.categoryOf(m_Rows.getUnchecked(row)); }

void HmsFile::RowPressed(const juce::MouseEvent&, int row)
{
    // A negative row clears the selected record without telling the listeners.
    m_SelectedRecord = row >= 0 ? m_Rows.getUnchecked(row) : -1;
    if (row >= 0)
        tellClicked();
}

void HmsFile::ListDoubleClicked()
{
    // Listeners get 0, 0; no record index is passed.
    m_Listeners.call(this, [](HmsFileListener& l) { l.Action_LibDblClick(0, 0); });
}
