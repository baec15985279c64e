/*
 * Builds the program rows from the device state's bank data, draws them with their own scroll bar,
 * and turns presses, drags and wheel turns into selection, scrolling and listener reports.
 * Populate fills two parallel arrays, a program number and a bank per row, which paint, FormatBANK
 * and mouseDown index by row. m_FirstRow is the row drawn at the top, while m_ScrollPos and
 * m_LastScrollPos track the thumb and the last request. TellListeners hands listeners the grid
 * itself, so m_Action, m_SelProgram and m_SelBank are set before each call.
 */
#include "widgets/HmsGrid.h"

#include "device/MidiCntrState.h"
#include "device/programs/ProgramFormat.h"
#include "params/Numbering.h"
#include "resources/ImageSet.h"
#include "widgets/HmsFont.h"
#include "widgets/LCD_Comp.h"
#include "widgets/ScaledImageCache.h"

namespace PF = ProgramFormat;

namespace
{
constexpr int kRightMargin = 15;      // between the rows and the scroll bar
constexpr int kTextX = 7;
constexpr int kSecondColumnX = 170;
constexpr int kMarkX = 216;
constexpr juce::uint32 kModeColour = 0xFFFFC2A6;
constexpr juce::uint32 kMarkColour = 0xFFFF5E5E;
constexpr juce::uint32 kTrackColour = 0xFF1F2224;
constexpr juce::uint32 kTrackOutline = 0x55808040;
constexpr int kThumbSourceWidth = 18;

// A single line of text from x on baseline y.
void drawLine(juce::Graphics& g, const juce::String& text, int x, int baseline)
{
    g.drawSingleLineText(text, x, baseline);
}
} // namespace

HmsGrid::HmsGrid(MidiCntrState& state)
    : m_State(&state), m_LcdImage(ImageSet::get("oLcd")), m_ThumbImage(ImageSet::get("suvTmb"))
{
    // Until Populate runs, the list holds every slot of bank 0, so the grid has rows to draw from
    // the start.
    for (int p = 0; p < Numbering::kSlots; ++p)
    {
        m_RowPrograms.add(p);
        m_RowBanks.add(0);
    }
    // The cached count is what paint, the mouse handlers and FormatBANK check rows against.
    m_RowCount = m_RowPrograms.size();
}

HmsGrid::~HmsGrid() { deleteAllChildren(); }

void HmsGrid::Initialize(juce::Array<int> widths)
{
    m_SelRow = -1;
    m_FirstRow = 0;
    m_ScrollPos = 0;
    m_LastScrollPos = 0;
    m_ColumnWidths = widths;
    // By default every column takes part in the context-click zone search.
    m_HitColumns = widths.size();
}

void HmsGrid::SetUpForPage()
{
    Initialize({ 50, 140, 100, 0 });
    // With two hit columns a context click can land only in zone 0 or 1; everything else stays
    // zone 2, the category zone (see mouseDown).
    m_HitColumns = 2;
    m_RowHeight = 46;
    m_FontSize = 14;
    m_ScrollBarWidth = 32;
    const juce::uint32 colours[8] = { 0x00000000, 0x22038FBE, 0xFFD6D6D6, 0xFFD6D6D6,
                                      0xFF35C5F4, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF76D8F8 };
    std::copy(std::begin(colours), std::end(colours), std::begin(m_Colours));
}

void HmsGrid::addListener(GridListener* listener)
{
    const juce::ScopedLock sl(m_ListenerLock);
    m_Listeners.addIfNotAlreadyThere(listener);
}

// Selection and scroll go back to the top before the rows are rebuilt. A bank number out of range,
// or a mode other than the two, leaves an empty list.
void HmsGrid::Populate(int mode, int n)
{
    m_Mode = mode;
    m_ModeArg = n;
    m_SelRow = -1;
    m_FirstRow = 0;
    m_ScrollPos = 0;
    m_LastScrollPos = 0;
    m_RowPrograms.clearQuick();
    m_RowBanks.clearQuick();

    const int banks = m_State->m_Banks.size();
    if (mode == kBankMode && n >= 0 && n < banks)
    {
        for (int p = 0; p < Numbering::kSlots; ++p)
        {
            m_RowPrograms.add(p);
            m_RowBanks.add(n);
        }
    }
    else if (mode == kCategoryMode)
    {
        // Only user banks that are actually loaded are scanned, bank by bank and slot by slot, so
        // rows come out in bank then program order.
        for (int b = 0; b < Numbering::kUserBanks && b < banks; ++b)
        {
            const auto& data = m_State->m_Banks[b]->m_Data;
            for (int p = 0; p < Numbering::kSlots; ++p)
            {
                const int at = p * PF::kRecordSize + PF::kCategory;
                // A slot whose category byte lies past the end of a short bank's data is skipped
                // rather than read.
                if (at < data.size() && data.getUnchecked(at) == n)
                {
                    m_RowPrograms.add(p);
                    m_RowBanks.add(b);
                }
            }
        }
    }
    m_RowCount = m_RowPrograms.size();
    repaint();
}

juce::String HmsGrid::FormatBANK(int row) const
{
    // An out-of-range row, including -1 for no selection, takes bank 0 and program 0 instead of
    // indexing past the arrays.
    const bool listed = row >= 0 && row < m_RowCount;
    return Numbering::programLabel(listed ? m_RowBanks[row] : 0, listed ? m_RowPrograms[row] : 0);
}

// A zero row height gives no rows instead of dividing by zero.
int HmsGrid::VisibleRows() const { return m_RowHeight > 0 ? m_Height / m_RowHeight : 0; }

// The largest first row that still fills the view; for example 120 rows with 8 visible give 112,
// and 0 when all rows fit.
int HmsGrid::LastFirstRow() const { return juce::jmax(0, m_RowCount - VisibleRows()); }

int HmsGrid::FirstRowFor(int position) const
{
    // With 120 rows and 8 visible, position 200 becomes 119 and then 112, and -3 becomes 0. An
    // empty list gives jlimit(0, 0, -1), which is 0.
    return juce::jlimit(0, LastFirstRow(), juce::jmin(position, m_RowCount - 1));
}

void HmsGrid::SelectAndShow(int row)
{
    // Row -1 clears the selection without scrolling. Setting both scroll positions to the new
    // first row makes the next wheel step or drag continue from there.
    m_SelRow = row;
    if (row >= 0)
    {
        // The thumb follows the rows shown.
        m_FirstRow = FirstRowFor(row);
        m_ScrollPos = m_LastScrollPos = m_FirstRow;
    }
    repaint();
}

void HmsGrid::resized()
{
    // paint, VisibleRows and the mouse handlers read these cached sizes rather than asking the
    // component.
    m_Width = getWidth();
    m_Height = getHeight();
}

void HmsGrid::TellListeners()
{
    // Listeners are called synchronously, from the last added to the first.
    for (int i = m_Listeners.size(); --i >= 0;)
        m_Listeners.getUnchecked(i)->Action_Grid(this);
}

void HmsGrid::paint(juce::Graphics& g)
{
    const int W = m_Width, H = m_Height, S = m_ScrollBarWidth, R = m_RowHeight, F = m_FontSize;
    if (R <= 0)
        return;
    // Backgrounds are drawn for every row that fits, even past the end of the list, and only where
    // they meet the clip.
    const int V = H / R;
    const int rowsWidth = W - S - kRightMargin;

    g.setColour(juce::Colours::black.withAlpha(static_cast<juce::uint8>(0x40)));
    const auto clip = g.getClipBounds();
    for (int i = 0; i < V; ++i)
        if (clip.intersects(juce::Rectangle<int>(0, i * R, rowsWidth, R)))
            ScaledImageCache::draw(g, m_LcdImage, 0, i * R, rowsWidth, R, 0, 0, m_LcdImage.getWidth(), m_LcdImage.getHeight());
    const auto plainFont = HmsFont::get("Arial", static_cast<float>(F));
    const auto boldFont = HmsFont::get("Arial", static_cast<float>(F), juce::Font::bold);
    const auto smallFont = HmsFont::get("Arial", static_cast<float>(F - 2));

    const juce::Colour rowBack(m_Colours[0]), selBack(m_Colours[1]);
    // With the page set-up this is 4 + 50 + 140 + 100 = 294, the width an unselected row's
    // background covers.
    const int firstColumns = 4 + m_ColumnWidths[0] + m_ColumnWidths[1] + m_ColumnWidths[2];
    // Only the rows left after m_FirstRow are drawn; for example 13 rows from first row 8 with V =
    // 8 draws 5.
    for (int r = 0; r < juce::jmin(V, m_RowCount - m_FirstRow); ++r)
    {
        const int k = m_FirstRow + r;
        const int y = r * R;
        // The test includes 3 pixels below the row, because a selected row's fill reaches that far
        // into the next one.
        if (! clip.intersects(juce::Rectangle<int>(0, y, W, R + 3)))
            continue;
        const int bank = m_RowBanks[k], program = m_RowPrograms[k];
        juce::String name;
        const juce::uint8* record = nullptr;
        int size = 0;
        if (bank >= 0 && bank < m_State->m_Banks.size())
        {
            auto* bankData = m_State->m_Banks[bank];
            name = bankData->get_ProgramName(program);
            const int start = program * PF::kRecordSize;
            // The record is at most kRecordSize bytes and shorter when the bank data ends early.
            // With no bytes left it is null with size 0, and a bank out of range also leaves the
            // name empty.
            size = juce::jlimit(0, PF::kRecordSize, bankData->m_Data.size() - start);
            record = size > 0 ? bankData->m_Data.getRawDataPointer() + start : nullptr;
        }
        const auto texts = LCD_Comp::TextsOf(record, size);

        const bool selected = k == m_SelRow;
        // Entries 2 to 4 serve the other rows and 5 to 7 the selected one, each read as label,
        // name and category.
        const juce::uint32* colours = m_Colours + (selected ? 5 : 2);
        g.setFont(selected ? boldFont : plainFont);
        // A zero colour word means no fill for that background.
        if (selected && m_Colours[1] != 0)
        {
            g.setColour(selBack);
            g.fillRect(0, y, rowsWidth, R + 3);
        }
        else if (! selected && m_Colours[0] != 0)
        {
            g.setColour(rowBack);
            g.fillRect(0, y, firstColumns, R - 1);
        }
        g.setColour(juce::Colour(colours[0]));
        // With a font of 14 the two lines sit on baselines 18 and 36 of a 46-pixel row.
        drawLine(g, FormatBANK(k), kTextX, y + F + 4);
        g.setColour(juce::Colour(colours[1]));
        drawLine(g, name, kTextX, y + F + 22);

        g.setFont(smallFont);
        g.setColour(juce::Colour(colours[2]));
        drawLine(g, texts.category, kSecondColumnX, y + F + 22);
        g.setColour(juce::Colour(kModeColour));
        drawLine(g, texts.mode, kSecondColumnX, y + F + 4);
        g.setColour(juce::Colour(kMarkColour));
        drawLine(g, texts.mark, kMarkX, y + F + 4);
    }

    // The scroll bar: a track and a thumb only when the rows do not all fit and there is room to
    // move the thumb in.
    const int travel = H - m_ThumbHeight;
    // Hidden rows per pixel of thumb travel over the full height H. For example 120 rows, 8
    // visible, H = 400 and a thumb of 31 give 112 / 369 ≈ 0.30, so scroll position 112 puts the
    // thumb top at about 368. mouseDrag works this value out again from V × row height.
    m_RowsPerPixel = travel > 0 ? static_cast<float>(m_RowCount - V) / static_cast<float>(travel) : 0.0f;
    // The scroll bar column gets the row background even when there is no track to draw.
    if (m_Colours[0] != 0)
    {
        g.setColour(rowBack);
        g.fillRect(W - S, 0, S - 2, V * R);
    }
    if (m_RowCount > V && V * R > 0)
    {
        const juce::Rectangle<float> track(static_cast<float>(W - S), 0.0f, static_cast<float>(S - 2),
                                           static_cast<float>(V * R));
        g.setColour(juce::Colour(kTrackColour));
        g.fillRoundedRectangle(track, 2.0f);
        g.setColour(juce::Colour(kTrackOutline));
        g.drawRoundedRectangle(track, 2.0f, 1.0f);
        if (m_RowsPerPixel > 0.0f)
        {
            g.setColour(juce::Colours::black.withAlpha(static_cast<juce::uint8>(0xCC)));
            // The thumb sits S / 9 pixels in from the bar's left edge, which is 3 pixels for S =
            // 32. The first kThumbSourceWidth image columns are stretched to S.
            g.drawImage(m_ThumbImage, W - S + S / 9, static_cast<int>(m_ScrollPos / m_RowsPerPixel), S, m_ThumbHeight, 0,
                        0, kThumbSourceWidth, m_ThumbImage.getHeight());
        }
    }
}

void HmsGrid::mouseDown(const juce::MouseEvent& e)
{
    // The gesture flags are cleared on every press, so a drag only acts on what this press armed.
    m_RowDrag = false;
    m_ThumbDrag = false;
    m_RowHit = false;
    grabKeyboardFocus();
    const int x = e.x;
    if (m_RowHeight <= 0)
        return;

    // x = 0 and the scroll bar are excluded; the right margin still counts as row area.
    if (x > 0 && x < m_Width - m_ScrollBarWidth)
    {
        m_RowDrag = true;
        // For example y = 100, a row height of 46 and first row 10 give row 12. In an empty list
        // the clamps end at -1, so the selection clears and nothing is reported.
        int row = e.y / m_RowHeight + m_FirstRow;
        if (row <= 0)
            row = 0;
        if (row >= m_RowCount)
            row = m_RowCount - 1;
        m_SelRow = row;
        if (m_RowCount > 0)
        {
            m_RowHit = true;
            m_SelProgram = m_RowPrograms[row];
            m_SelBank = m_RowBanks[row];
            m_Action = kRowPressed;
            TellListeners();
            repaint();
        }
        repaint();
    }

    if (e.mods.isPopupMenu())
    {
        // Zone k runs from the summed widths of the columns before k to that edge plus the width
        // of column k + 1. With the page set-up, x = 100 gives zone 0 and x = 145 gives zone 1,
        // both reporting 90, while x = 200 or the scroll bar matches no zone, stays 2 and reports
        // 88. A context click on a row reports 91 first.
        int zone = m_HitColumns;
        int left = 0;
        for (int k = 0; k < m_HitColumns; ++k)
        {
            const int next = k + 1 < m_ColumnWidths.size() ? m_ColumnWidths[k + 1] : 0;
            if (left < x && x < left + next)
            {
                zone = k;
                break;
            }
            left += k < m_ColumnWidths.size() ? m_ColumnWidths[k] : 0;
        }
        m_Action = zone == 2 ? kCategoryMenu : kProgramMenu;
        TellListeners();
    }

    // Any press right of the bar's left edge arms the thumb drag, context clicks included; a press
    // exactly on the edge arms neither drag.
    if (x > m_Width - m_ScrollBarWidth)
        m_ThumbDrag = true;
}

void HmsGrid::mouseDrag(const juce::MouseEvent& e)
{
    if (m_RowHeight <= 0)
        return;
    const int V = VisibleRows();
    if (m_ThumbDrag)
    {
        const int maxFirst = m_RowCount - V;
        const int travel = V * m_RowHeight - m_ThumbHeight;
        if (travel <= 0 || maxFirst <= 0)
            return;
        // With V = 8 and a row height of 46, travel is 368 - 31 = 337, so 112 hidden rows give
        // about 0.332 rows per pixel. A pointer at y = 200 gives p = 169, which asks for row 56.
        m_RowsPerPixel = static_cast<float>(maxFirst) / static_cast<float>(travel);
        int p = juce::jmax(0, e.y - m_ThumbHeight);
        if (p > travel)
            p = travel + 1;
        const int request = static_cast<int>(p * m_RowsPerPixel);
        // A request equal to the last one is dropped, so moving within one row's worth of pixels
        // does not repaint.
        if (request == m_LastScrollPos)
            return;
        m_LastScrollPos = request;
        m_ScrollPos = juce::jlimit(0, maxFirst, request);
        m_FirstRow = FirstRowFor(m_ScrollPos);
        repaint();
    }
    else if (m_RowDrag)
    {
        // Each drag event past the bottom or above the top scrolls one row, so the speed follows
        // how often drag events arrive.
        if (e.y > m_Height)
            m_FirstRow = FirstRowFor(m_FirstRow + 1);
        else if (e.y < 0 && m_FirstRow > 0)
            m_FirstRow = FirstRowFor(m_FirstRow - 1);
        repaint();
    }
}

void HmsGrid::mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (e.y < 0)
        return;
    // One row per event whatever the delta; a negative deltaY moves further down the list, and a
    // zero delta asks for the current position.
    const int request = m_ScrollPos + (wheel.deltaY < 0.0f ? 1 : wheel.deltaY > 0.0f ? -1 : 0);
    // m_LastScrollPos keeps the request before clamping, so further turns past an end return here
    // early.
    if (request == m_LastScrollPos)
        return;
    m_LastScrollPos = request;
    m_ScrollPos = juce::jlimit(0, LastFirstRow(), request);
    m_FirstRow = FirstRowFor(m_ScrollPos);
    repaint();
}
