#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "library/CallerList.h"
#include "library/HmsFileListener.h"
#include "library/Lib_Prog_Obj.h"
#include "library/RowListView.h"

class Bank_Program;

// The program library and its scrolling list: the library's records (LIB), the staging store of
// an import (m_Lib), the rows of the current view with the selection and the category counts, the
// library file, and the list's drawing and mouse handling.
class HmsFile : public RowListView
{
public:
    static constexpr int kClicked = 201;
    static constexpr int kRebuilt = 202;
    static constexpr int kAllCategories = 26;
    static constexpr int kCountEntries = 30;
    static constexpr int kMarkerSize = 13;
    // Reading stops here: half a million programs, far beyond any real library.
    static constexpr juce::int64 kMaxFileSize = 2 * kMarkerSize + 500000LL * Lib_Prog_Obj::kRecordSize;

    HmsFile();
    ~HmsFile() override;

    void addListener(HmsFileListener* listener) { m_Listeners.add(listener); }

    // Data side.
    void addItem(juce::String name, juce::MemoryBlock& record);
    void m_DistributeData(juce::MemoryBlock& block, int offset);
    void Add_From_Bank(Bank_Program* bank, int n);
    // Stages the record of each whole 1178-byte program dump of frames, however many there are.
    void Add_From_Frames(const juce::Array<juce::uint8>& frames);
    void from_m_Lib_to_LIB(bool append);
    void Populate_Lib(int mode);
    // False when nothing was written: an empty library, or a failed write, which keeps the file.
    bool Save_Library_File(const juce::File& file);
    // Writes the library back to the file it was loaded from, which other instances may have
    // written meanwhile: their additions and removals since this list read it are kept, and so
    // are this list's own. Nothing is written for an empty library.
    bool Save_Shared_Library_File(const juce::File& file);
    // False when the dialog was cancelled or the write failed; a file chosen but not written is
    // then put into unwritten, when given.
    bool Save_As_Library_File(juce::File* unwritten = nullptr);
    // The whole content of a library file, empty when it cannot be read.
    static juce::MemoryBlock Read_Library_File(const juce::File& file);
    // Replaces the library by the records of a library file as they are, when it holds one; then
    // the list shows all records. True when the library was replaced.
    bool Load_Library_File(const juce::File& file);
    // The records of a library file, none when it is not one as written: the header, whole
    // records, the trailer.
    static Lib_Prog_Obj Library_File_Records(const juce::File& file);

    // The selected record, when the list shows rows and it is a valid index; else -1.
    int validSelectedRecord() const;

    Lib_Prog_Obj LIB;
    Lib_Prog_Obj m_Lib;
    int m_ViewMode = 0;
    int m_ViewCategory = kAllCategories;
    int m_SelectedRecord = -1;
    juce::Array<int> m_CategoryCounts;

protected:
    juce::String RowName(int row) const override;
    int RowCategory(int row) const override;
    void RowPressed(const juce::MouseEvent& e, int row) override;
    void ListDoubleClicked() override;

private:
    void tellClicked();
    static bool Write_Library_File(const juce::File& file, const Lib_Prog_Obj& records);
    // The library to write back over theirs (the file now): mine in its order, less the records
    // the others removed since base (the file as this list last read or wrote it), then the
    // records they added, in the file's order.
    static Lib_Prog_Obj Merged(const Lib_Prog_Obj& mine, const Lib_Prog_Obj& base, const Lib_Prog_Obj& theirs);

    // The library file as this list last read or wrote it.
    Lib_Prog_Obj m_FileRecords;

    CallerList<HmsFileListener> m_Listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(HmsFile)
};
