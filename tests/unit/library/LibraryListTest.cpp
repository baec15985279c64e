#include <gtest/gtest.h>

#include "library/HmsFile.h"
#include "support/LibraryRecorders.h"
#include "support/LibraryRecords.h"
#include "support/Wait.h"
#include "support/PanelMouse.h"

#include <algorithm>
#include <limits>

using LibraryRecords::record;

namespace
{
// The list as the library page places it (15 rows of 34 in 510), holding n records of which
// every third is of category 2 and the others of category 1.
struct ListFixture
{
    explicit ListFixture(int n)
    {
        list.setBounds(20, 10, 334, 510);
        for (int i = 0; i < n; ++i)
        {
            auto b = LibraryRecords::block(record(i, "Row " + std::to_string(i), i % 3 == 0 ? 2 : 1));
            list.LIB.ADD_ITEM(b);
        }
        list.Populate_Lib(0);
        list.addListener(&recorder);
    }
    HmsFile list;
    CallLog log;
    ListRecorder recorder { log };
    PanelMouse mouse { list };
};

// A timer of the list's repeat period, started before the press that starts the repeat: the timer
// thread serves the one due first first, so at each of its turns the list has stepped no more
// often than it has turned, however late a loaded machine serves them.
struct RepeatReference : juce::Timer
{
    explicit RepeatReference(const HmsFile& l) : list(l) { startTimer(RowListView::kRepeatMs); }
    ~RepeatReference() override { stopTimer(); }
    void timerCallback() override
    {
        ++turns;
        ahead = std::max(ahead, list.m_TopRow - 1 - turns);   // the press itself stepped once
    }
    const HmsFile& list;
    int turns = 0;
    int ahead = std::numeric_limits<int>::min();
};

bool near(juce::Colour a, juce::uint32 argb, int tolerance = 3)
{
    const juce::Colour b(argb);
    return std::abs(a.getRed() - b.getRed()) <= tolerance && std::abs(a.getGreen() - b.getGreen()) <= tolerance
        && std::abs(a.getBlue() - b.getBlue()) <= tolerance;
}
} // namespace

TEST(HmsFileView, ClicksSelectTheRowUnderThePointerOnlyLeftOfThe272Line)
{
    ListFixture f(5);
    const struct { int x, y; int row; const char* told; } cases[] = {
        { 100, 5, 0, "201:0" },     { 100, 40, 1, "201:1" },   { 271, 150, 4, "201:4" },
        // Below the last of 5 rows: the last row.
        { 100, 400, 4, "201:4" },   { 1, 509, 4, "201:4" },
        // The 272 line, the left edge and everything right of the rows select nothing.
        { 272, 40, 4, "" },         { 0, 40, 4, "" },          { 280, 40, 4, "" },         { 330, 300, 4, "" },
    };
    for (const auto& c : cases)
    {
        f.mouse.click(c.x, c.y);
        EXPECT_EQ(f.list.m_SelectedRow, c.row) << c.x << "," << c.y;
        EXPECT_EQ(f.log.take(), c.told) << c.x << "," << c.y;
        EXPECT_EQ(f.list.m_TopRow, 0);
    }

    // In a category view the row's record is told, not the row.
    f.list.m_ViewCategory = 2;
    f.list.Populate_Lib(1);
    f.log.take();
    f.mouse.click(100, 40);
    EXPECT_EQ(f.list.m_SelectedRow, 1);
    EXPECT_EQ(f.log.take(), "201:3");

    f.mouse.doubleClick(100, 5);
    EXPECT_EQ(f.log.take(), "201:0 201:0 double 0,0");
}

TEST(HmsFileView, AnEmptyListDrawsAndTakesEveryGestureSafely)
{
    ListFixture f(0);
    f.mouse.press(100, 40);
    f.mouse.dragTo(100, 600);
    f.mouse.dragTo(320, -50);
    f.mouse.release();
    f.mouse.press(320, 100);
    f.mouse.release();
    f.mouse.wheel(-1.0f);
    f.list.timerCallback();
    EXPECT_EQ(f.list.m_SelectedRow, -1);
    EXPECT_EQ(f.list.m_SelectedRecord, -1);
    EXPECT_EQ(f.list.m_TopRow, 0);
    EXPECT_EQ(f.log.take(), "");
    const auto image = Snapshot(f.list);
    EXPECT_EQ(image.getPixelAt(150, 17).getARGB(), 0xff373535u);
    EXPECT_EQ(image.getPixelAt(316, 20).getARGB(), 0xff373535u) << "no scroll bar";
}

TEST(HmsFileView, WithoutAScrollBarWheelTrackAndDragsScrollNothing)
{
    for (const int rows : { 3, 15 })
    {
        ListFixture f(rows);
        f.mouse.wheel(-1.0f);
        f.mouse.press(316, 300);
        EXPECT_FALSE(f.list.isTimerRunning());
        f.mouse.dragTo(316, 500);
        f.mouse.release();
        f.mouse.press(100, 100);
        f.mouse.dragTo(100, 700);
        f.mouse.release();
        EXPECT_EQ(f.list.m_TopRow, 0) << rows;
    }
}

TEST(HmsFileView, TheFirstRowStaysWithinTheRowsWhateverScrollsIt)
{
    ListFixture f(100);
    // Wheel: down 90 times reaches 85 and stays; up once more than needed stays at 0.
    for (int i = 0; i < 90; ++i)
        f.mouse.wheel(-1.0f);
    EXPECT_EQ(f.list.m_TopRow, 85);
    f.mouse.wheel(0.0f);
    EXPECT_EQ(f.list.m_TopRow, 85);
    for (int i = 0; i < 86; ++i)
        f.mouse.wheel(0.5f);
    EXPECT_EQ(f.list.m_TopRow, 0);

    // Track: above the thumb at the top stays at 0; below it moves down one at once.
    f.mouse.press(280, 300);
    f.mouse.release();
    EXPECT_EQ(f.list.m_TopRow, 1) << "x 280 is the track, below the thumb";
    f.mouse.press(316, 2);   // the thumb now starts at 1 * 467 / 85 = 5
    f.mouse.release();
    EXPECT_EQ(f.list.m_TopRow, 0) << "above the thumb";
    f.mouse.press(316, 0);
    f.mouse.release();
    EXPECT_EQ(f.list.m_TopRow, 0);

    // Thumb drag: 23 px below the track's top shows row 0, the bottom shows the last 15 rows,
    // the middle about the middle.
    const struct { int y; int top; } drags[] = { { 23, 0 }, { 510, 85 }, { 900, 85 }, { -40, 0 }, { 23 + 467 / 2, 42 } };
    f.mouse.press(316, 20);
    EXPECT_TRUE(f.list.m_ThumbPress);
    for (const auto& d : drags)
    {
        f.mouse.dragTo(316, d.y);
        EXPECT_EQ(f.list.m_TopRow, d.top) << d.y;
    }
    f.mouse.release();
    EXPECT_EQ(f.log.take(), "");

    // Dragging from the rows past an edge scrolls one row per drag event.
    f.mouse.press(100, 100);
    f.mouse.dragTo(100, 511);
    f.mouse.dragTo(100, 520);
    EXPECT_EQ(f.list.m_TopRow, 44);
    f.mouse.dragTo(100, -1);
    EXPECT_EQ(f.list.m_TopRow, 43);
    f.mouse.dragTo(100, 300);
    EXPECT_EQ(f.list.m_TopRow, 43);
    f.mouse.release();
}

TEST(HmsFileView, HoldingOnTheTrackKeepsScrollingUntilRelease)
{
    ListFixture f(100);
    RepeatReference reference(f.list);
    f.mouse.press(316, 400);
    EXPECT_EQ(f.list.m_TopRow, 1) << "one row at once";
    ASSERT_TRUE(Wait::until([&] { return f.list.m_TopRow >= 3 && reference.turns >= 5; }, 10000, true));
    EXPECT_LE(reference.ahead, 0) << "one row each 200 ms";
    reference.stopTimer();
    f.mouse.release();
    EXPECT_FALSE(f.list.isTimerRunning());
    const int stopped = f.list.m_TopRow;
    // Two turns of a timer of the repeat's period: a repeat still running had them too.
    ASSERT_TRUE(Wait::timerTurns(RowListView::kRepeatMs, 2));
    EXPECT_EQ(f.list.m_TopRow, stopped);

    // Held above the thumb it scrolls up.
    f.list.setTopRow(50);
    f.mouse.press(316, 2);
    EXPECT_EQ(f.list.m_TopRow, 49);
    EXPECT_TRUE(f.list.m_RepeatUp);
    f.list.timerCallback();
    EXPECT_EQ(f.list.m_TopRow, 48);
    f.mouse.release();
}

TEST(HmsFileView, PaintsTheVisibleRowsTheSelectionAndTheScrollBar)
{
    ListFixture f(40);
    f.list.setTopRow(10);
    f.mouse.click(100, 34 * 2 + 17);   // row 12 (shown as "13")
    const auto image = Snapshot(f.list);
    // Bars: the selected one lighter; the gap between bars is the background.
    EXPECT_TRUE(near(image.getPixelAt(190, 34 * 2 + 17), 0xff7b7f95));
    EXPECT_TRUE(near(image.getPixelAt(190, 34 * 3 + 17), 0xff3b3b43));
    EXPECT_EQ(image.getPixelAt(250, 34 * 3 + 1).getARGB(), 0xff373535u);
    EXPECT_EQ(image.getPixelAt(301, 17).getARGB(), 0xff373535u) << "rows are 298 wide";
    // The thumb: at 10 * 467 / 25 = 186.
    EXPECT_EQ(f.list.m_ThumbY, 186);
    EXPECT_FALSE(near(image.getPixelAt(316, 186 + 20), 0xff373535, 1));
    EXPECT_FALSE(near(image.getPixelAt(316, 100), image.getPixelAt(316, 186 + 20).getARGB(), 1));

    // A category byte without a name shows none: the right end of the bar stays plain.
    ListFixture named(1), unnamed(1);
    auto odd = LibraryRecords::block(record(5, "Odd", 31));
    unnamed.list.LIB.clear();
    unnamed.list.LIB.ADD_ITEM(odd);
    unnamed.list.Populate_Lib(0);
    const auto lit = [](const juce::Image& i) {
        int n = 0;
        for (int y = 8; y < 28; ++y)
            for (int x = 200; x < 282; ++x)
                n += i.getPixelAt(x, y).getBrightness() > 0.5f ? 1 : 0;
        return n;
    };
    EXPECT_GT(lit(Snapshot(named.list)), 10);
    EXPECT_EQ(lit(Snapshot(unnamed.list)), 0);
}
