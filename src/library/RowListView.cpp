/*
 * Provides the base of a scrolling list: a subclass fills m_Rows and supplies each row's name and
 * category, and RowListView draws and scrolls them. Painting starts at m_TopRow and adds a track
 * and thumb only when the rows outnumber what fits. mouseDown splits a press between the row area,
 * which selects a row and calls RowPressed, and the scroll strip, which starts a thumb drag or a
 * repeating one-row scroll. The timer drives that repeat until mouseUp stops it. The m_ThumbY that
 * paint stores is what mouseDown and the drag work from.
 */
#include "library/RowListView.h"

#include "params/ParDes.h"
#include "resources/ImageSet.h"
#include "widgets/HmsFont.h"

namespace
{
// Presses this far left of the row area's right edge belong to the scroll bar's strip.
constexpr int kScrollStrip = 30;
} // namespace

RowListView::RowListView() : m_ThumbImage(ImageSet::get("suvGridTmb"))
{
    setOpaque(true);
    // Focus is taken on a press, but keyPressed returns false, so keys pass on to other handlers.
    setWantsKeyboardFocus(true);
}

// Stopping the timer here means no repeat step can run on a list being destroyed.
RowListView::~RowListView() { stopTimer(); }

void RowListView::setTopRow(int wanted)
{
    // With 30 rows and 10 visible, the top row stays within 0 to 20; when all rows fit, it is held
    // at 0.
    const int last = juce::jmax(0, rowCount() - visibleRows());
    m_TopRow = juce::jlimit(0, last, wanted);
    repaint();
}

int RowListView::thumbY() const
{
    // The first row mapped linearly onto the track; nothing to map without a scroll range.
    const int length = trackLength();
    const int range = rowCount() - visibleRows();
    // For example, 10 visible rows of 34 px give a track of 340 - 43 = 297. With a range of 20 and
    // top row 10, that is 10 * 297 / 20 = 148. The 64-bit product keeps large lists from
    // overflowing.
    return length > 0 && range > 0 ? (int) ((juce::int64) m_TopRow * length / range) : 0;
}

void RowListView::paintRow(juce::Graphics& g, int row, int y)
{
    const bool selected = row == m_SelectedRow;
    const int style = selected ? juce::Font::bold : juce::Font::plain;
    // The bar is 4 px narrower than the list and inset 4 px at top and bottom, so the background
    // shows between rows.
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
    // Row numbers count from 1.
    g.drawSingleLineText(juce::String(row + 1), 7, y + 18);

    g.setColour(juce::Colour(selected ? 0xffffffff : 0xffcccccc));
    g.setFont(HmsFont::get("Arial", 15.0f, style));
    g.drawSingleLineText(RowName(row), 44, y + 22);

    // A category is drawn only when it has a non-empty name, right-aligned in a box that ends 20
    // px before the list's right edge.
    const auto category = ParDes::CategoryName(RowCategory(row));
    if (category.isNotEmpty())
    {
        g.setColour(juce::Colour(selected ? 0xffffffff : 0xffbbbbbb));
        g.setFont(HmsFont::get("Arial", 12.0f, style));
        g.drawText(category, juce::Rectangle<int>(0, y + 6, m_ListWidth - 20, 20), juce::Justification::bottomRight,
                   true);
    }
}

void RowListView::paint(juce::Graphics& g)
{
    g.fillAll(m_Background);
    const int rows = rowCount();
    const int visible = visibleRows();
    const auto clip = g.getClipBounds();
    // The row < rows test skips slots past the last row. The clip test skips rows outside the area
    // being repainted.
    for (int i = 0; i < juce::jmin(visible, rows); ++i)
    {
        const int row = m_TopRow + i;
        const int y = i * m_RowHeight;
        if (row < rows && clip.intersects(juce::Rectangle<int>(0, y, m_ListWidth, m_RowHeight)))
            paintRow(g, row, y);
    }

    // Without more rows than fit, neither the track nor the thumb is drawn.
    if (rows <= visible)
        return;
    const juce::Rectangle<float> track((float) (m_ListWidth + m_ThumbWidth / 18 + 1), 0.0f,
                                       (float) (m_ThumbWidth - 12), (float) getHeight());
    g.setColour(juce::Colour(0x50323030));
    g.fillRoundedRectangle(track, 3.0f);
    g.setColour(juce::Colour(0x5a4b4f57));
    g.drawRoundedRectangle(track, 3.0f, 2.1f);
    // The thumb position is recomputed on every paint and kept for mouseDown and dragging.
    m_ThumbY = thumbY();
    if (m_ThumbImage.isValid())
    {
        g.setOpacity(1.0f);
        g.drawImageAt(m_ThumbImage, m_ListWidth + m_ThumbWidth / 18, m_ThumbY);
    }
}

void RowListView::mouseDown(const juce::MouseEvent& e)
{
    m_ListPress = false;
    m_ThumbPress = false;
    if (isShowing())
        grabKeyboardFocus();
    const int x = e.x;
    const int y = e.y;

    // The row area runs strictly between x 0 and 30 px short of the list width. The rightmost 30
    // px of the rows belong to the scroll strip.
    if (x > 0 && x < m_ListWidth - kScrollStrip)
    {
        m_ListPress = true;
        const int rows = rowCount();
        if (rows == 0)
        {
            m_SelectedRow = -1;
            RowPressed(e, -1);
            return;
        }
        // With 34 px rows, y = 80 gives 80 / 34 = 2; with top row 5 that selects row 7, clamped to
        // the last row.
        m_SelectedRow = juce::jlimit(0, rows - 1, (y < 0 ? 0 : y / m_RowHeight) + m_TopRow);
        repaint();
        // The subclass is told only after the selection is set and a repaint is requested.
        RowPressed(e, m_SelectedRow);
        return;
    }

    // Presses at or left of x 0, and presses when all rows fit, do nothing.
    if (x <= m_ListWidth - kScrollStrip || ! hasScrollBar())
        return;
    // The thumb where the current first row puts it, also when no paint has placed it yet.
    m_ThumbY = thumbY();
    // Only a press strictly inside the thumb starts a drag; a press exactly on its top or bottom
    // edge does nothing. Above the thumb scrolls up one row and below scrolls down one, each
    // repeating every kRepeatMs until release.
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

// setTopRow clamps, so a repeat held at either end just repaints the same rows.
void RowListView::timerCallback() { setTopRow(m_RepeatUp ? m_TopRow - 1 : m_TopRow + 1); }

void RowListView::mouseUp(const juce::MouseEvent&) { stopTimer(); }

void RowListView::mouseDrag(const juce::MouseEvent& e)
{
    if (m_ThumbPress)
    {
        const int length = trackLength();
        if (length <= 0 || ! hasScrollBar())
            return;
        // The pointer is offset by the thumb height less 20 and mapped linearly onto the scroll
        // range. For example, with track 297 and range 20, e.y = 200 gives p = 177 and top row 177
        // * 20 / 297 = 11. Past the track, length + 1 maps just beyond the range, and setTopRow
        // clamps that.
        int p = juce::jmax(0, e.y - m_ThumbHeight + 20);
        if (p > length)
            p = length + 1;
        setTopRow((int) ((juce::int64) p * (rowCount() - visibleRows()) / length));
    }
    // Dragging from the rows above or below the list scrolls one row per drag event.
    if (m_ListPress)
    {
        if (e.y > getHeight())
            setTopRow(m_TopRow + 1);
        else if (e.y < 0)
            setTopRow(m_TopRow - 1);
    }
}

void RowListView::mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // Each wheel event moves exactly one row whatever its size, up for a positive deltaY.
    if (! hasScrollBar() || wheel.deltaY == 0.0f)
        return;
    setTopRow(wheel.deltaY > 0.0f ? m_TopRow - 1 : m_TopRow + 1);
}

// The double click carries no position. The row was already selected by the press before it.
void RowListView::mouseDoubleClick(const juce::MouseEvent&) { ListDoubleClicked(); }
