// The program grid on a device state of its own: what Populate lists, what a press, a context
// click, a thumb drag, a row drag and the wheel select and show, and what a row draws.

#include <gtest/gtest.h>

#include "support/Artefacts.h"
#include "support/PanelMouse.h"
#include "support/TempHome.h"

#include "device/MidiCntrState.h"
#include "device/programs/ProgramFormat.h"
#include "widgets/HmsGrid.h"

#include <cmath>
#include <vector>

namespace PF = ProgramFormat;

namespace
{
struct Report
{
    int action, bank, program;
    bool operator==(const Report& o) const { return action == o.action && bank == o.bank && program == o.program; }
};

struct RecordingGridListener : GridListener
{
    void Action_Grid(HmsGrid* grid) override { reports.push_back({ grid->m_Action, grid->m_SelBank, grid->m_SelProgram }); }
    std::vector<Report> reports;
};

void setByte(MidiCntrState& s, int bank, int program, int offset, int value)
{
    s.m_Banks[bank]->m_Data.set(program * PF::kRecordSize + offset, static_cast<juce::uint8>(value));
}
} // namespace

class Grid : public ::testing::Test
{
protected:
    Grid() : m_State(false), m_Grid(m_State), m_Mouse(m_Grid)
    {
        m_Grid.SetUpForPage();
        m_Grid.Populate(HmsGrid::kBankMode, 0);
        m_Grid.setBounds(0, 0, 350, 460);   // ten rows of 46
        m_Grid.addListener(&m_Listener);
    }

    std::vector<Report> take()
    {
        std::vector<Report> r;
        r.swap(m_Listener.reports);
        return r;
    }

    TempHome m_Home;
    MidiCntrState m_State;
    HmsGrid m_Grid;
    PanelMouse m_Mouse;
    RecordingGridListener m_Listener;
};

TEST_F(Grid, PopulateListsABankOrTheUserProgramsOfACategory)
{
    m_Grid.Populate(HmsGrid::kBankMode, 5);
    ASSERT_EQ(m_Grid.m_RowCount, 99);
    EXPECT_EQ(m_Grid.FormatBANK(0), "F2 P 1");
    EXPECT_EQ(m_Grid.FormatBANK(98), "F2 P 99");
    EXPECT_EQ(m_Grid.FormatBANK(99), "U1 P 1");

    for (int b = 0; b < 8; ++b)
        for (int p = 0; p < 99; ++p)
            setByte(m_State, b, p, PF::kCategory, 0);
    const std::pair<int, int> threes[] = { { 0, 4 }, { 2, 0 }, { 2, 98 }, { 3, 50 }, { 6, 1 } };
    for (const auto& [b, p] : threes)
        setByte(m_State, b, p, PF::kCategory, 3);
    m_Grid.Populate(HmsGrid::kCategoryMode, 3);
    ASSERT_EQ(m_Grid.m_RowCount, 4) << "nothing of the factory banks";
    const char* const labels[] = { "U1 P 5", "U3 P 1", "U3 P 99", "U4 P 51" };
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(m_Grid.FormatBANK(r), labels[r]);

    m_Grid.Populate(7, 0);
    EXPECT_EQ(m_Grid.m_RowCount, 0);
    m_Grid.Populate(HmsGrid::kBankMode, -1);
    EXPECT_EQ(m_Grid.m_RowCount, 0);
}

TEST_F(Grid, PressesAndContextClicksReport)
{
    struct Case
    {
        const char* what;
        int x, y;
        bool context;
        std::vector<Report> reports;
    };
    const Case cases[] = {
        { "third row", 20, 100, false, { { 91, 0, 2 } } },
        { "context click in the name zone", 100, 10, true, { { 91, 0, 0 }, { 90, 0, 0 } } },
        { "context click in the category zone", 200, 60, true, { { 91, 0, 1 }, { 88, 0, 1 } } },
        { "context click at x 149", 149, 60, true, { { 91, 0, 1 }, { 90, 0, 1 } } },
        { "context click at x 150", 150, 60, true, { { 91, 0, 1 }, { 88, 0, 1 } } },
    };
    for (const auto& c : cases)
    {
        if (c.context)
            m_Mouse.contextClick(c.x, c.y);
        else
            m_Mouse.click(c.x, c.y);
        EXPECT_EQ(take(), c.reports) << c.what;
    }

    // Below the last row of a short list: the last row. On an empty grid nothing is pressed, but
    // a context click still asks for a menu with the program pressed last.
    m_Grid.Populate(HmsGrid::kCategoryMode, 200);
    m_Mouse.click(20, 400);
    EXPECT_TRUE(take().empty());
    m_Mouse.contextClick(200, 10);
    EXPECT_EQ(take(), (std::vector<Report> { { 88, 0, 1 } }));
    setByte(m_State, 1, 7, PF::kCategory, 200);
    m_Grid.Populate(HmsGrid::kCategoryMode, 200);
    m_Mouse.click(20, 400);
    EXPECT_EQ(take(), (std::vector<Report> { { 91, 1, 7 } }));
    EXPECT_EQ(m_Grid.m_SelRow, 0);
}

TEST_F(Grid, ScrollingByThumbRowDragAndWheelStopsAtTheLastRows)
{
    // The thumb dragged to the bottom shows rows 89-98; the wheel goes no further.
    m_Mouse.press(340, 10);
    m_Mouse.dragTo(340, 2000);
    m_Mouse.release();
    EXPECT_EQ(m_Grid.m_FirstRow, 89);
    for (int i = 0; i < 5; ++i)
        m_Mouse.wheel(-1.0f);
    EXPECT_EQ(m_Grid.m_FirstRow, 89);
    m_Mouse.wheel(1.0f);
    EXPECT_EQ(m_Grid.m_FirstRow, 88);

    // A row drag below the grid moves one row per event, up to the last rows.
    m_Grid.Populate(HmsGrid::kBankMode, 0);
    EXPECT_EQ(m_Grid.m_FirstRow, 0);
    m_Mouse.press(20, 20);
    take();
    for (int i = 0; i < 3; ++i)
        m_Mouse.dragTo(20, 470 + i);
    EXPECT_EQ(m_Grid.m_FirstRow, 3);
    m_Mouse.dragTo(20, -5);
    EXPECT_EQ(m_Grid.m_FirstRow, 2);
    m_Mouse.release();

    // Populate forgets the last scroll request: the first wheel step after it moves.
    m_Grid.Populate(HmsGrid::kBankMode, 1);
    m_Mouse.wheel(-1.0f);
    EXPECT_EQ(m_Grid.m_FirstRow, 0) << "the wheel above the grid does nothing";
    m_Mouse.move(20, 20);
    m_Mouse.wheel(-1.0f);
    EXPECT_EQ(m_Grid.m_FirstRow, 1);
}

TEST_F(Grid, FewerRowsThanFitAndDegenerateSizesStayInRange)
{
    setByte(m_State, 0, 3, PF::kCategory, 201);
    setByte(m_State, 0, 4, PF::kCategory, 201);
    m_Grid.Populate(HmsGrid::kCategoryMode, 201);
    m_Mouse.wheel(-1.0f);
    m_Mouse.press(340, 10);
    m_Mouse.dragTo(340, 900);
    m_Mouse.release();
    m_Mouse.press(20, 20);
    m_Mouse.dragTo(20, 900);
    m_Mouse.release();
    EXPECT_EQ(m_Grid.m_FirstRow, 0);

    // A grid no taller than its thumb, or no rows high at all, divides by nothing.
    for (int height : { 31, 20, 0 })
    {
        m_Grid.setBounds(0, 0, 350, height);
        m_Grid.Populate(HmsGrid::kBankMode, 0);
        m_Mouse.press(340, 5);
        m_Mouse.dragTo(340, 500);
        m_Mouse.release();
        m_Mouse.wheel(-1.0f);
        if (height > 0)
            Snapshot(m_Grid);
        EXPECT_GE(m_Grid.m_FirstRow, 0) << height;
        EXPECT_LE(m_Grid.m_FirstRow, 98) << height;
        EXPECT_TRUE(std::isfinite(m_Grid.m_RowsPerPixel)) << height;
    }
}

// What a row draws: the label and the name in the row's colours, the category, the layer mode
// and the arpeggiator mark where the page puts them; the selected row on its own background.
TEST_F(Grid, RowsDrawTheirTexts)
{
    setByte(m_State, 0, 1, PF::kArpOnOff + PF::kLayerSize, 1);
    setByte(m_State, 0, 1, PF::kLayerMode, 1);
    setByte(m_State, 0, 0, PF::kArpOnOff, 0);
    setByte(m_State, 0, 0, PF::kArpOnOff + PF::kLayerSize, 0);
    m_Grid.Populate(HmsGrid::kBankMode, 0);
    m_Grid.SelectAndShow(0);
    m_Grid.m_FirstRow = 0;
    const auto image = Snapshot(m_Grid);
    WritePng(image, ArtefactsBesideBinary().getChildFile("program_grid.png"));

    // Any pixel of colour within the area.
    const auto has = [&image](juce::Rectangle<int> area, juce::uint32 argb, int tolerance = 40) {
        const juce::Colour want(argb);
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto c = image.getPixelAt(x, y);
                if (std::abs(c.getRed() - want.getRed()) + std::abs(c.getGreen() - want.getGreen())
                        + std::abs(c.getBlue() - want.getBlue())
                    < tolerance)
                    return true;
            }
        return false;
    };
    EXPECT_TRUE(has({ 216, 46, 30, 20 }, 0xFFFF5E5E)) << "(A) on the second row";
    EXPECT_FALSE(has({ 216, 0, 30, 20 }, 0xFFFF5E5E)) << "no mark on the first";
    EXPECT_TRUE(has({ 170, 46, 40, 20 }, 0xFFFFC2A6)) << "the layer mode";
    EXPECT_TRUE(has({ 170, 66, 120, 20 }, 0xFF35C5F4)) << "the category of another row";
    EXPECT_TRUE(has({ 170, 20, 120, 20 }, 0xFF76D8F8)) << "the category of the selected row";
    EXPECT_TRUE(has({ 318, 0, 30, 460 }, 0xFF1F2224, 10)) << "the scroll bar's track";
}
