#include "library/HmsFile.h"

#include "device/FileMan.h"
#include "device/FileManFunctions.h"
#include "device/programs/DSIProgBank.h"
#include "device/programs/DSIProgram.h"
#include "device/programs/ProgramFormat.h"
#include "params/ParDes.h"
#include "resources/ImageSet.h"
#include "widgets/HmsFont.h"

namespace
{
constexpr char kHeader[] = "Mopho  Libr >";
constexpr char kTrailer[] = "< Mopho  Libr";
static_assert(sizeof kHeader - 1 == HmsFile::kMarkerSize && sizeof kTrailer - 1 == HmsFile::kMarkerSize);

constexpr int kCategory = ProgramFormat::kCategory;
constexpr int kRepeatMs = 200;
} // namespace

HmsFile::HmsFile() : m_ThumbImage(ImageSet::get("suvGridTmb"))
{
    m_CategoryCounts.insertMultiple(0, 0, kCountEntries);
    setOpaque(true);
    setWantsKeyboardFocus(true);
}

HmsFile::~HmsFile() { stopTimer(); }

//==================================================================================================
// Data side.

void HmsFile::tellClicked()
{
    const int record = m_SelectedRecord;
    m_Listeners.call(this, [record](HmsFileListener& l) { l.Action_LibClick(kClicked, record); });
}

int HmsFile::validSelectedRecord() const
{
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
    Populate_Lib(m_ViewMode);

    if (m_Rows.isEmpty() || (m_ViewMode == 1 && bytes[kCategory] != m_ViewCategory))
        return;
    const int row = m_Rows.indexOf(index);
    m_SelectedRow = row >= 0 ? row : m_Rows.size() - 1;
    m_SelectedRecord = m_Rows[m_SelectedRow];
    repaint();
    tellClicked();
}

void HmsFile::m_DistributeData(juce::MemoryBlock& block, int offset)
{
    m_Lib.clear();
    if (offset < 0 || (size_t) offset >= block.getSize())
        return;
    const auto* bytes = static_cast<const juce::uint8*>(block.getData()) + offset;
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
    for (int at = 0; at + frameSize <= frames.size(); at += frameSize)
        if (program.DataFilter(juce::Array<juce::uint8>(frames.getRawDataPointer() + at, frameSize))
            && program.m_Data.size() == Lib_Prog_Obj::kRecordSize)
            m_Lib.addRecord(program.m_Data.getRawDataPointer());
}

void HmsFile::from_m_Lib_to_LIB(bool append)
{
    if (m_Lib.isEmpty())
        return;
    if (! append)
        LIB.clear();
    LIB.append(m_Lib);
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
        if (mode != 1 || category == m_ViewCategory)
            m_Rows.add(i);
        if (category < kCountEntries)
            ++m_CategoryCounts.getReference(category);
    }
    repaint();
    m_Listeners.call(this, [](HmsFileListener& l) { l.Action_LibClick(kRebuilt, 100); });
}

bool HmsFile::Save_Library_File(const juce::File& file)
{
    if (LIB.isEmpty())
        return false;
    return FileManFunctions::ReplaceWhole(file, { { kHeader, (size_t) kMarkerSize },
                                                  { LIB.bytes(), LIB.byteSize() },
                                                  { kTrailer, (size_t) kMarkerSize } });
}

bool HmsFile::Save_As_Library_File()
{
    FileMan files;
    return files.ShowMeOpen(99, 104, "Untitled") && Save_Library_File(files.m_File);
}

juce::MemoryBlock HmsFile::Read_Library_File(const juce::File& file)
{
    return FileManFunctions::ReadWhole(file, kMaxFileSize);
}

bool HmsFile::Load_Library_File(const juce::File& file)
{
    if (file == juce::File() || ! file.existsAsFile())
        return false;
    // Only the whole records behind the header are read, straight into the library's block.
    const auto size = file.getSize();
    const auto whole = size >= kMarkerSize && size <= kMaxFileSize
                           ? (size - kMarkerSize) / Lib_Prog_Obj::kRecordSize * Lib_Prog_Obj::kRecordSize
                           : 0;
    auto data = whole > 0 ? FileManFunctions::ReadRange(file, kMarkerSize, (size_t) whole) : juce::MemoryBlock();
    const bool replaced = data.getSize() >= (size_t) Lib_Prog_Obj::kRecordSize;
    if (replaced)
        LIB.assign(std::move(data), 0);
    Populate_Lib(0);
    return replaced;
}

//==================================================================================================
// View side.

void HmsFile::setTopRow(int wanted)
{
    const int last = juce::jmax(0, rowCount() - visibleRows());
    m_TopRow = juce::jlimit(0, last, wanted);
    repaint();
}

int HmsFile::thumbY() const
{
    // The first row mapped linearly onto the track; nothing to map without a scroll range.
    const int length = trackLength();
    const int range = rowCount() - visibleRows();
    return length > 0 && range > 0 ? (int) ((juce::int64) m_TopRow * length / range) : 0;
}

void HmsFile::paintRow(juce::Graphics& g, int row, int y)
{
    const bool selected = row == m_SelectedRow;
    const int style = selected ? juce::Font::bold : juce::Font::plain;
    const int record = m_Rows.getUnchecked(row);
    const int w = m_ListWidth - 4;
    const int h = m_RowHeight;

    g.setColour(m_Background);
    g.fillRect(0, y, w, h);
    const juce::Rectangle<float> bar(0.0f, (float) (y + 4), (float) w, (float) (h - 8));
    g.setColour(juce::Colour(selected ? 0xff7b7f95 : 0xff3b3b43));
    g.fillRoundedRectangle(bar, 4.0f);
    g.setColour(juce::Colours::black);
    g.drawRoundedRectangle(bar, 4.0f, 2.0f);

    g.setColour(juce::Colour(selected ? 0xffeeeeee : 0xffaaaaaa));
    g.setFont(HmsFont::get("Arial", 14.0f, style));
    g.drawSingleLineText(juce::String(row + 1), 7, y + 18);

    g.setColour(juce::Colour(selected ? 0xffffffff : 0xffcccccc));
    g.setFont(HmsFont::get("Arial", 15.0f, style));
    g.drawSingleLineText(LIB.NAME(record), 44, y + 22);

    const auto category = ParDes::CategoryName(LIB.byteOf(record, kCategory));
    if (category.isNotEmpty())
    {
        g.setColour(juce::Colour(selected ? 0xffffffff : 0xffbbbbbb));
        g.setFont(HmsFont::get("Arial", 12.0f, style));
        g.drawText(category, juce::Rectangle<int>(0, y + 6, m_ListWidth - 20, 20), juce::Justification::bottomRight,
                   true);
    }
}

void HmsFile::paint(juce::Graphics& g)
{
    g.fillAll(m_Background);
    const int rows = rowCount();
    const int visible = visibleRows();
    const auto clip = g.getClipBounds();
    for (int i = 0; i < juce::jmin(visible, rows); ++i)
    {
        const int row = m_TopRow + i;
        const int y = i * m_RowHeight;
        if (row < rows && clip.intersects(juce::Rectangle<int>(0, y, m_ListWidth, m_RowHeight)))
            paintRow(g, row, y);
    }

    if (rows <= visible)
        return;
    const juce::Rectangle<float> track((float) (m_ListWidth + m_ThumbWidth / 18 + 1), 0.0f,
                                       (float) (m_ThumbWidth - 12), (float) getHeight());
    g.setColour(juce::Colour(0x50323030));
    g.fillRoundedRectangle(track, 3.0f);
    g.setColour(juce::Colour(0x5a4b4f57));
    g.drawRoundedRectangle(track, 3.0f, 2.1f);
    m_ThumbY = thumbY();
    if (m_ThumbImage.isValid())
    {
        g.setOpacity(1.0f);
        g.drawImageAt(m_ThumbImage, m_ListWidth + m_ThumbWidth / 18, m_ThumbY);
    }
}

void HmsFile::mouseDown(const juce::MouseEvent& e)
{
    m_ListPress = false;
    m_ThumbPress = false;
    if (isShowing())
        grabKeyboardFocus();
    const int x = e.x;
    const int y = e.y;

    if (x > 0 && x < m_ListWidth - 30)
    {
        m_ListPress = true;
        const int rows = rowCount();
        if (rows == 0)
        {
            m_SelectedRow = -1;
            m_SelectedRecord = -1;
            return;
        }
        m_SelectedRow = juce::jlimit(0, rows - 1, (y < 0 ? 0 : y / m_RowHeight) + m_TopRow);
        m_SelectedRecord = m_Rows.getUnchecked(m_SelectedRow);
        repaint();
        tellClicked();
        return;
    }

    if (x <= m_ListWidth - 30 || ! hasScrollBar())
        return;
    // The thumb where the current first row puts it, also when no paint has placed it yet.
    m_ThumbY = thumbY();
    if (y > m_ThumbY && y < m_ThumbY + m_ThumbHeight)
    {
        m_ThumbPress = true;
    }
    else if (y < m_ThumbY)
    {
        setTopRow(m_TopRow - 1);
        m_RepeatUp = true;
        startTimer(kRepeatMs);
    }
    else if (y > m_ThumbY + m_ThumbHeight)
    {
        setTopRow(m_TopRow + 1);
        m_RepeatUp = false;
        startTimer(kRepeatMs);
    }
}

void HmsFile::timerCallback() { setTopRow(m_RepeatUp ? m_TopRow - 1 : m_TopRow + 1); }

void HmsFile::mouseUp(const juce::MouseEvent&) { stopTimer(); }

void HmsFile::mouseDrag(const juce::MouseEvent& e)
{
    if (m_ThumbPress)
    {
        const int length = trackLength();
        if (length <= 0 || ! hasScrollBar())
            return;
        int p = juce::jmax(0, e.y - m_ThumbHeight + 20);
        if (p > length)
            p = length + 1;
        setTopRow((int) ((juce::int64) p * (rowCount() - visibleRows()) / length));
    }
    if (m_ListPress)
    {
        if (e.y > getHeight())
            setTopRow(m_TopRow + 1);
        else if (e.y < 0)
            setTopRow(m_TopRow - 1);
    }
}

void HmsFile::mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (! hasScrollBar() || wheel.deltaY == 0.0f)
        return;
    setTopRow(wheel.deltaY > 0.0f ? m_TopRow - 1 : m_TopRow + 1);
}

void HmsFile::mouseDoubleClick(const juce::MouseEvent&)
{
    m_Listeners.call(this, [](HmsFileListener& l) { l.Action_LibDblClick(0, 0); });
}
