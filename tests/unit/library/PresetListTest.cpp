#include "support/Wait.h"
#include "support/PanelMouse.h"
#include "support/PresetPageFixture.h"

namespace PF = ProgramFormat;

namespace
{
struct ClickLog : PlugFileListener
{
    void Action_PlugClick(int code, int value) override { calls.add(juce::String(code) + "/" + juce::String(value)); }
    void Action_PlugDblClick(int, int) override { calls.add("double"); }
    juce::StringArray calls;
};
} // namespace

class PresetList : public PresetPageFixture
{
protected:
    PresetList()
    {
        m_List = std::make_unique<Plugin_File>(&processor());
        m_List->setBounds(20, 10, 334, 510);
        m_List->addListener(&m_Log);
    }
    std::unique_ptr<Plugin_File> m_List;
    ClickLog m_Log;
};

TEST_F(PresetList, PressesReportTheSelectionAndThePopUpHalf)
{
    const struct
    {
        int x, y;
        juce::ModifierKeys mods;
        const char* calls;
        int row;
    } cases[] = {
        { 100, 3 * 34 + 5, PanelMouse::left(), "65/0", 3 },
        { 100, 3 * 34 + 5, PanelMouse::right(), "65/0 90/0", 3 },
        { 200, 3 * 34 + 5, PanelMouse::right(), "65/0 88/0", 3 },
        { 180, 5, PanelMouse::ctrlLeft(), "65/0 88/0", 0 },
        { 271, 509, PanelMouse::left(), "65/0", 14 },
        { 272, 40, PanelMouse::left(), "", -1 },    // the strip before the scroll bar
        { 0, 40, PanelMouse::left(), "", -1 },
    };
    for (const auto& c : cases)
    {
        m_List->m_SelectedRow = -1;
        m_List->m_SelectedSlot = -1;
        m_Log.calls.clear();
        PanelMouse(*m_List).click(c.x, c.y, c.mods);
        EXPECT_EQ(m_Log.calls.joinIntoString(" "), c.calls) << c.x << "," << c.y;
        EXPECT_EQ(m_List->m_SelectedRow, c.row) << c.x << "," << c.y;
        EXPECT_EQ(m_List->m_SelectedSlot, c.row) << c.x << "," << c.y;
    }
    PanelMouse(*m_List).doubleClick(50, 50);
    EXPECT_EQ(m_Log.calls.joinIntoString(" "), "65/0 65/0 double");
}

TEST_F(PresetList, ScrollsOverRowsZeroToEightyFour)
{
    EXPECT_EQ(m_List->visibleRows(), 15);
    EXPECT_EQ(m_List->trackLength(), 467);
    PanelMouse mouse(*m_List);

    for (int i = 0; i < 120; ++i)
        mouse.wheel(-1.0f);
    EXPECT_EQ(m_List->m_TopRow, 84);
    mouse.wheel(1.0f);
    EXPECT_EQ(m_List->m_TopRow, 83);
    mouse.wheel(0.0f);
    EXPECT_EQ(m_List->m_TopRow, 83);

    // The thumb: grabbed where it is drawn, dragged to the top and beyond the bottom.
    m_List->setTopRow(0);
    Snapshot(*m_List);   // draws the thumb where the top row puts it
    mouse.press(310, m_List->m_ThumbY + 10);
    EXPECT_TRUE(m_List->m_ThumbPress);
    mouse.dragTo(310, 600);
    EXPECT_EQ(m_List->m_TopRow, 84);
    mouse.dragTo(310, 23);
    EXPECT_EQ(m_List->m_TopRow, 0);
    mouse.release();

    // The track below the thumb scrolls one row at once, and on while held.
    mouse.press(310, 400);
    EXPECT_EQ(m_List->m_TopRow, 1);
    ASSERT_TRUE(Wait::until([this] { return m_List->m_TopRow >= 3; }, 10000, true));
    mouse.release();
    const int stopped = m_List->m_TopRow;
    EXPECT_GE(stopped, 3);
    // Two turns of a timer of the repeat's period: a repeat still running had them too.
    ASSERT_TRUE(Wait::timerTurns(RowListView::kRepeatMs, 2));
    EXPECT_EQ(m_List->m_TopRow, stopped) << "the release stops the repeat";

    // Above the thumb at the top stays at the top.
    m_List->setTopRow(0);
    Snapshot(*m_List);
    mouse.click(310, 0);
    EXPECT_EQ(m_List->m_TopRow, 0);
}

TEST_F(PresetList, ANarrowListDividesNothing)
{
    // Shorter than one row and than the thumb: no visible rows, no travel; still draws and clicks.
    for (const int height : { 0, 20, 40 })
    {
        m_List->setSize(334, height);
        Snapshot(*m_List);
        PanelMouse mouse(*m_List);
        mouse.click(310, 5);
        mouse.press(310, 5);
        mouse.dragTo(310, 300);
        mouse.release();
        mouse.wheel(-1.0f);
        EXPECT_GE(m_List->m_TopRow, 0) << height;
        EXPECT_LE(m_List->m_TopRow, kSlots) << height;
    }
}

TEST_F(PresetList, AddFromBankCopiesTheFirstProgramsOnly)
{
    for (const int n : { 99, 5, 1 })
    {
        numberPresets();
        Bank_Program source("source");
        for (int k = 0; k < 7; ++k)   // a short bank: programs 7-98 read as zeros
        {
            const auto r = record(static_cast<juce::uint8>(200 + k), "S" + juce::String(k));
            source.m_Data.addArray(r.data(), static_cast<int>(r.size()));
        }
        m_List->Add_From_Bank(&source, n);
        for (int slot = 0; slot < kSlots; ++slot)
        {
            Bytes want;
            if (slot >= n)
                want = record(static_cast<juce::uint8>(slot), "P" + juce::String(slot));
            else if (slot < 7)
                want = record(static_cast<juce::uint8>(200 + slot), "S" + juce::String(slot));
            else
                want = Bytes(kRecord, 0);
            ASSERT_EQ(preset(slot), want) << "n " << n << ", slot " << slot;
        }
    }
}

TEST_F(PresetList, TheLibraryWindowSelectsAndScrollsToARow)
{
    const struct
    {
        int row, top;
    } cases[] = { { 98, 84 }, { 10, 10 }, { 0, 0 }, { 90, 84 } };
    for (const auto& c : cases)
    {
        m_List->ShowSelectedRow(c.row);
        EXPECT_EQ(m_List->m_SelectedRow, c.row);
        EXPECT_EQ(m_List->m_SelectedSlot, c.row);
        EXPECT_EQ(m_List->m_TopRow, c.top);
    }
    // The row already selected keeps the scroll position.
    m_List->setTopRow(50);
    m_List->ShowSelectedRow(90);
    EXPECT_EQ(m_List->m_TopRow, 50);
}
