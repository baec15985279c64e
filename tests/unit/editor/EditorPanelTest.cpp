// The program editor panel: top bar, strip scrolling, zoom, program refresh, value updates and the
// flash view, driven the way the main window and the mouse drive them.

#include "support/ControlFixture.h"
#include "support/KnobImages.h"
#include "support/PanelMouse.h"

#include "editor/AppBar.h"
#include "editor/EditorPanel.h"
#include "editor/GroupClass.h"
#include "editor/GroupImg.h"
#include "editor/GroupLayout.h"
#include "resources/ImageSet.h"
#include "widgets/AppSetBarBut.h"
#include "widgets/CorButton.h"
#include "widgets/HmsBut.h"
#include "widgets/HmsLabel.h"
#include "widgets/HorScrollClass.h"
#include "widgets/LCD_Comp.h"
#include "widgets/WinMovCan.h"
#include "widgets/ZoneKeyClass.h"

#include <cmath>
#include <set>

namespace
{
// Stands for a monitor of a given size (an empty one: no display holds the panel).
struct ScopedMonitor
{
    explicit ScopedMonitor(juce::Rectangle<int> area)
    {
        EditorPanel::setMonitorAreaSource([area](const juce::Component&) { return area; });
    }
    ~ScopedMonitor() { EditorPanel::setMonitorAreaSource({}); }
};

// The strip's x of each column 0-14 (the origin table of the section ids lies on it).
const int kColumnX[15] = { 5640, 0, 954, 1204, 1908, 1204, 2072, 2196, 3030, 3858, 3858, 4562, 1908, 3734, 5516 };

class EditorPanelFixture : public ControlFixture
{
public:
    EditorPanelFixture()
    {
        LoadKnobImages(state());
        panel = std::make_unique<EditorPanel>(m_Processor.get());
        panel->setBounds(0, 0, 1200, 710);
    }

    ~EditorPanelFixture() override { panel.reset(); }

    GroupClass& group(int layer, int column) { return *panel->Group(layer, column); }

    // The columns whose groups are shown, row A and row B alike.
    std::set<int> shownColumns()
    {
        std::set<int> shown;
        for (int i = 0; i < EditorPanel::kColumns; ++i)
        {
            const bool a = group(0, i).isVisible() && group(0, i).m_InView;
            const bool b = group(1, i).isVisible() && group(1, i).m_InView;
            if (i == EditorPanel::kAbModeColumn)
                continue;
            EXPECT_EQ(a, b) << "column " << i;
            if (a)
                shown.insert(i);
        }
        return shown;
    }

    // Delivers the change messages a component has pending, as the message loop would.
    static void deliver(juce::ChangeBroadcaster& b) { b.dispatchPendingMessages(); }

    void clickSectionButton(int index)
    {
        auto* button = panel->m_AppBar->m_SectionButtons[index];
        button->buttonClicked(button->m_Child.get());
    }

    void finishAnimation() { panel->m_Animator->cancelAllAnimations(true); }

    std::unique_ptr<EditorPanel> panel;
};

// Pixel of the strip at strip x (relative to the origin) at scale s.
int px(int strip, float s) { return static_cast<int>(static_cast<float>(strip) * s); }
} // namespace

// ---- top bar ----------------------------------------------------------------------------------

TEST_F(EditorPanelFixture, TopBarButtonsLabelAndIcons)
{
    AppBar& bar = *panel->m_AppBar;
    EXPECT_EQ(bar.getBounds(), juce::Rectangle<int>(267, 0, 1200 - 267, 54));

    struct Row { const char* caption; int id; };
    const Row commands[] = { { "BANKS", 99 }, { "FILE", 75 }, { "EDIT", 73 }, { "MIDI", 77 },
                             { "SEND", 701 }, { "RECV", 71 }, { "WRITE", 969 } };
    ASSERT_EQ(bar.m_CommandButtons.size(), 7);
    for (int k = 0; k < 7; ++k)
    {
        const auto* b = bar.m_CommandButtons[k];
        EXPECT_EQ(b->m_Caption, commands[k].caption);
        EXPECT_EQ(b->m_Id, commands[k].id);
        EXPECT_EQ(b->m_Style, HmsBut::styleCommand);
        EXPECT_EQ(b->getBounds(), juce::Rectangle<int>(k * 46, 3, 46, 16)) << k;
        EXPECT_EQ(b->m_FontHeight, 11.0f);
        EXPECT_TRUE(b->isVisible());
    }
    EXPECT_EQ(bar.m_FileIndex, 1);
    EXPECT_EQ(bar.m_EditIndex, 2);
    EXPECT_EQ(bar.m_SendIndex, 4);
    EXPECT_EQ(bar.m_CommandEnd, 322);

    const Row sections[] = { { "OSC", 1 },   { "CHAR", 2 }, { "LPF", 3 },    { "HPF", 4 },
                             { "VCA", 3 },   { "FEEDBACK", 5 }, { "DELAY", 6 }, { "LFO", 7 },
                             { "UNISON", 8 }, { "AUX ENV", 9 }, { "MODS", 10 }, { "ARP", 11 } };
    ASSERT_EQ(bar.m_SectionButtons.size(), 12);
    for (int k = 0; k < 12; ++k)
    {
        const auto* b = bar.m_SectionButtons[k];
        EXPECT_EQ(b->m_Caption, sections[k].caption);
        EXPECT_EQ(b->m_Id, sections[k].id);
        EXPECT_EQ(b->m_Style, HmsBut::styleSection);
        EXPECT_EQ(b->getBounds(), juce::Rectangle<int>(k * 59, 32, 59, 16)) << k;
        // The panel hears every section button.
        EXPECT_TRUE(b->m_Listeners.contains(panel.get()));
    }
    EXPECT_EQ(bar.m_SectionButtons.getLast()->getRight(), 708);

    EXPECT_EQ(bar.m_ChannelLabel->m_Text, "Chan: 1");
    EXPECT_EQ(bar.m_ChannelLabel->getBounds(), juce::Rectangle<int>(330, 4, 56, 15));
    EXPECT_EQ(bar.m_ChannelLabel->m_FrameMode, 2);
    bar.SetChannel(16);
    EXPECT_EQ(bar.m_ChannelLabel->m_Text, "Chan: 16");

    ASSERT_NE(bar.m_CaptionIcons, nullptr);
    EXPECT_FALSE(bar.m_CaptionIcons->isVisible());
    EXPECT_TRUE(bar.m_CaptionIcons->IsThreeIconMode());
    EXPECT_EQ(bar.m_CaptionIcons->getBounds(), juce::Rectangle<int>(2, 1, 54, 22));

    // The command buttons keep their places whatever the bar's width.
    bar.setSize(500, 54);
    EXPECT_EQ(bar.m_CommandButtons[6]->getBounds(), juce::Rectangle<int>(276, 3, 46, 16));
}

TEST_F(EditorPanelFixture, TopBarDragSendsItsCodeAndPanelChildrenSitInTheBar)
{
    AppBar& bar = *panel->m_AppBar;
    struct Counter : juce::ChangeListener
    {
        void changeListenerCallback(juce::ChangeBroadcaster*) override { ++count; }
        int count = 0;
    } counter;
    bar.addChangeListener(&counter);
    PanelMouse mouse(bar);
    mouse.press(800, 10);
    EXPECT_EQ(bar.m_PressPoint, juce::Point<int>(800, 10));
    mouse.dragBy(5, 3);
    EXPECT_EQ(bar.m_DragPoint, juce::Point<int>(805, 13));
    EXPECT_EQ(bar.m_ChangeCode, 123);
    deliver(bar);
    EXPECT_EQ(counter.count, 1);
    bar.removeChangeListener(&counter);

    EXPECT_EQ(panel->m_MenuButton->getBounds(), juce::Rectangle<int>(6, 4, 36, 36));
    EXPECT_EQ(panel->m_Lcd->getBounds(), juce::Rectangle<int>(44, 2, 217, 46));
    // The collapsed AB MODE bar sits in the top bar at scale 1.0.
    auto& ab = group(0, EditorPanel::kAbModeColumn);
    EXPECT_TRUE(ab.isVisible());
    EXPECT_EQ(ab.getBounds(), juce::Rectangle<int>(667, 2, 260, 18));
}

// ---- scrolling ------------------------------------------------------------------------------

TEST_F(EditorPanelFixture, EachSectionButtonScrollsToItsColumn)
{
    // Button index -> the column that starts the strip.
    const int columnOfButton[12] = { 1, 2, 3, 4, 3, 6, 7, 8, 13, 9, 11, 14 };
    for (int k = 11; k >= 0; --k)
    {
        SCOPED_TRACE("button " + std::to_string(k));
        clickSectionButton(k);
        const int column = columnOfButton[k];
        EXPECT_EQ(panel->CurrentSection(), panel->m_AppBar->m_SectionButtons[k]->m_Id);
        EXPECT_EQ(panel->m_ScrollBar->m_Pos, k);
        // The section's own groups start at the left edge, row A under the top bar, row B below.
        EXPECT_TRUE(group(0, column).isVisible());
        EXPECT_EQ(group(0, column).getX(), 0);
        EXPECT_EQ(group(1, column).getX(), 0);
        for (int i : shownColumns())
        {
            const int f = kColumnX[i] - kColumnX[column];
            EXPECT_GE(f, 0) << "column " << i;
            EXPECT_LE(f, 1200) << "column " << i;
            EXPECT_EQ(group(0, i).getPosition(), juce::Point<int>(f, 54 + group(0, i).m_StripY)) << i;
        }
        // Everything that starts inside the panel's width is shown.
        for (int i = 0; i < 15; ++i)
        {
            const int f = kColumnX[i] - kColumnX[column];
            EXPECT_EQ(shownColumns().count(i) == 1, f >= 0 && f <= 1200) << "column " << i;
        }
    }
}

TEST_F(EditorPanelFixture, ArrangeAtThousandPixelsAndSpecialIds)
{
    panel->setSize(1000, 710);
    panel->ArrangeMe(3);
    EXPECT_EQ(shownColumns(), (std::set<int> { 3, 4, 5, 6, 7, 12 }));
    EXPECT_EQ(group(0, 5).getBounds(), juce::Rectangle<int>(0, 54, 700, 160));
    EXPECT_EQ(group(0, 3).getBounds(), juce::Rectangle<int>(0, 214, 700, 160));
    EXPECT_EQ(group(1, 3).getBounds(), juce::Rectangle<int>(0, 534, 700, 160));
    EXPECT_EQ(group(0, 4).getX(), 704);
    EXPECT_EQ(group(0, 6).getX(), 868);
    EXPECT_EQ(group(0, 7).getX(), 992); // shown, cut off at the right edge

    panel->ArrangeMe(42);
    EXPECT_EQ(panel->CurrentSection(), 3);
    EXPECT_EQ(shownColumns(), (std::set<int> { 3, 4, 5, 6, 7, 12 }));
    panel->ArrangeMe(-1);
    EXPECT_EQ(panel->CurrentSection(), 3);

    // 100 hides every group, even zoomed far out where -10000 strip units would fit.
    panel->ScaleMe(0.1f);
    panel->setSize(4000, 710);
    panel->ArrangeMe(100);
    EXPECT_TRUE(shownColumns().empty());
    // The AB MODE bar is no strip column and stays.
    EXPECT_TRUE(group(0, 15).isVisible());

    // 12 and 13 start at SLIDERS; 0 at the strip's start.
    panel->ScaleMe(1.0f);
    panel->setSize(1200, 710);
    panel->ArrangeMe(12);
    EXPECT_EQ(shownColumns(), (std::set<int> { 0 }));
    panel->ArrangeMe(0);
    EXPECT_EQ(group(0, 1).getX(), 0);
}

TEST_F(EditorPanelFixture, ScrollBarPositionsSelectTheSectionsInButtonOrder)
{
    // Walk right by the arrow, then back by dragging the thumb to the far left.
    HorScrollClass& bar = *panel->m_ScrollBar;
    EXPECT_EQ(bar.getBounds(), juce::Rectangle<int>(0, 710 - 14, 1200 - 52, 14));
    PanelMouse mouse(bar);
    for (int k = 1; k < 12; ++k)
    {
        mouse.click(bar.getWidth() - 3, 7);
        deliver(bar);
        ASSERT_EQ(bar.m_Pos, k);
        EXPECT_EQ(panel->CurrentSection(), panel->m_AppBar->m_SectionButtons[k]->m_Id) << k;
    }
    EXPECT_EQ(panel->CurrentSection(), 11);
    EXPECT_EQ(group(0, 14).getX(), 0);

    mouse.press(600, 7);
    mouse.dragTo(-500, 7);
    mouse.release();
    deliver(bar);
    EXPECT_EQ(bar.m_Pos, 0);
    EXPECT_EQ(panel->CurrentSection(), 1);
    EXPECT_EQ(group(0, 1).getX(), 0);

    // "VCA" (position 4) keeps its own thumb place though it shares the section with "LPF".
    bar.m_Pos = 4;
    bar.sendChangeMessage();
    deliver(bar);
    EXPECT_EQ(panel->CurrentSection(), 3);
    EXPECT_EQ(bar.m_Pos, 4);
}

TEST_F(EditorPanelFixture, EditMenuAndKeyCommandsUseTheSectionMap)
{
    const int expected[9] = { 1, 2, 3, 4, 5, 6, 7, 10, 11 };
    for (int k = 0; k < 9; ++k)
    {
        EXPECT_EQ(EditorPanel::SectionOfMenuItem(101 + k), expected[k]);
        EXPECT_EQ(EditorPanel::SectionOfKeyCommand(727 + k), expected[k]);
        panel->ArrangeMe(EditorPanel::SectionOfMenuItem(101 + k));
        const int column = EditorPanel::ColumnOfSection(expected[k]);
        EXPECT_EQ(panel->CurrentSection(), expected[k]);
        EXPECT_TRUE(group(0, column).isVisible()) << k;
        EXPECT_EQ(group(0, column).getX(), 0) << k;
        // The thumb follows to the first button of the section.
        EXPECT_EQ(panel->m_AppBar->m_SectionButtons[panel->m_ScrollBar->m_Pos]->m_Id, expected[k]);
    }
    for (int outside : { 100, 110, 0, -1 })
        EXPECT_EQ(EditorPanel::SectionOfMenuItem(outside), 0);
    for (int outside : { 726, 736 })
        EXPECT_EQ(EditorPanel::SectionOfKeyCommand(outside), 0);
}

TEST_F(EditorPanelFixture, WiderPanelShowsTheColumnsThatNowFitAndLowPanelHidesTheBars)
{
    EXPECT_EQ(shownColumns(), (std::set<int> { 1, 2 }));
    panel->setSize(2100, 710);
    EXPECT_EQ(shownColumns(), (std::set<int> { 1, 2, 3, 4, 5, 6, 12 }));

    panel->setSize(1200, 54);
    EXPECT_FALSE(panel->m_ScrollBar->isVisible());
    EXPECT_FALSE(panel->m_ZoomBox->isVisible());
    panel->setSize(1200, 55);
    EXPECT_TRUE(panel->m_ScrollBar->isVisible());
    EXPECT_EQ(panel->m_ZoomBox->getBounds(), juce::Rectangle<int>(1148, 41, 52, 14));
    EXPECT_EQ(panel->m_ZoomBox->m_PanelSize, juce::Point<int>(1200, 55));
}

// ---- zoom ---------------------------------------------------------------------------------------

TEST_F(EditorPanelFixture, ZoomPlacesEveryShownGroupAtItsStripPlaceTimesTheScale)
{
    for (float s : { 0.5f, 1.0f, 1.5f })
    {
        SCOPED_TRACE("scale " + std::to_string(s));
        panel->ScaleMe(s);
        EXPECT_EQ(state().m_Geometry.editorScale, s);
        panel->ArrangeMe(1);
        const auto shown = shownColumns();
        for (int i = 0; i < 15; ++i)
        {
            EXPECT_EQ(shown.count(i) == 1, px(kColumnX[i], s) <= 1200 && kColumnX[i] >= 0) << i;
            for (int layer : { 0, 1 })
            {
                auto& g = group(layer, i);
                EXPECT_EQ(g.m_Scale, s);
                EXPECT_EQ(g.getBounds(), juce::Rectangle<int>(px(g.m_StripX, s), px(g.m_StripY, s) + 54,
                                                              px(g.m_StripW, s), px(g.m_StripH, s)));
                // Every control of the group at its own layout times the scale.
                for (const auto* c : g.m_Controls)
                {
                    const auto* b = c->m_Bounds;
                    if (g.m_Kind != GroupLayout::G_abmode)
                    {
                        EXPECT_EQ(c->getBounds(), juce::Rectangle<int>((int) (b[0] * s), (int) (b[1] * s),
                                                                       (int) (b[2] * s), (int) (b[3] * s)));
                    }
                    EXPECT_EQ(c->m_Scale, g.m_Kind == GroupLayout::G_abmode ? 1.0f : s);
                }
            }
        }
        // The top bar never zooms.
        auto& ab = group(0, 15);
        EXPECT_EQ(ab.m_Scale, 1.0f);
        EXPECT_EQ(ab.getBounds(), juce::Rectangle<int>(667, 2, 260, 18));
        // Scroll bar and zoom box stay over the groups.
        const int n = panel->getNumChildComponents();
        EXPECT_TRUE(panel->getIndexOfChildComponent(panel->m_ZoomBox.get()) >= n - 6);
    }
    EXPECT_EQ(shownColumns(), (std::set<int> { 1 })); // 1.5: CHARACTER starts at 1431 px
}

TEST_F(EditorPanelFixture, ScaleStaysWithinItsLimits)
{
    const struct { float asked, kept; } cases[] = {
        { 0.01f, 0.1f }, { 0.0f, 0.1f }, { -3.0f, 0.1f }, { 9.0f, 1.5f }, { 1.51f, 1.5f },
        { std::nanf(""), 1.0f }, { INFINITY, 1.0f }, { 0.6f, 0.6f },
    };
    for (const auto& c : cases)
    {
        panel->ScaleMe(c.asked);
        EXPECT_FLOAT_EQ(state().m_Geometry.editorScale, c.kept) << c.asked;
        EXPECT_FLOAT_EQ(group(0, 1).m_Scale, c.kept) << c.asked;
    }
}

// ---- program refresh and value updates ---------------------------------------------------------

TEST_F(EditorPanelFixture, ProgramEditShowsEveryRecordByteOnBothLayers)
{
    // Factory programs from all four factory banks.
    for (int program : { 4 * 99 + 0, 4 * 99 + 17, 5 * 99 + 42, 6 * 99 + 63, 7 * 99 + 98 })
    {
        SCOPED_TRACE("program " + std::to_string(program));
        state().PROGRAM_MESSAGE(program, false, false);
        const auto buffer = state().m_PresetBank->m_Patch;
        ASSERT_GE(buffer.size(), 1024);
        panel->PROGRAM_EDIT();

        int checked = 0;
        for (int layer : { 0, 1 })
            for (int column = 0; column < EditorPanel::kColumns; ++column)
                for (auto* c : group(layer, column).m_Controls)
                {
                    if (c->m_ParNumber > 511)
                        continue; // the slider latches: set by the main window
                    const int byte = buffer[layer * 512 + c->m_ParNumber];
                    EXPECT_EQ(c->m_Value, juce::jlimit(c->m_Min, c->m_Max, byte))
                        << "layer " << layer << " parameter " << c->m_ParNumber << " \"" << c->m_Name << "\"";
                    EXPECT_EQ(c->m_ValueText, ParDes::SndParDes(c->m_ValueList, c->m_Value)) << c->m_ParNumber;
                    ++checked;
                }
        EXPECT_EQ(checked, 2 * 246); // all but the two latches; row B has no SLIDERS

        const auto& lcd = *panel->m_Lcd;
        EXPECT_EQ(lcd.m_ProgText, LCD_Comp::ProgramText(program / 99, program % 99));
        EXPECT_EQ(lcd.m_NameText, state().m_PresetBank->PatchGetName());
        EXPECT_EQ(lcd.m_CategoryText, ParDes::CategoryName(buffer[426]));
        EXPECT_EQ(lcd.m_Category, (int) buffer[426]);
    }
}

TEST_F(EditorPanelFixture, ProgramEditTextsForModeArpAndShortBuffers)
{
    auto& patch = state().m_PresetBank->m_Patch;
    patch.set(425, 3);
    patch.set(296, 0);
    patch.set(808, 1);
    panel->PROGRAM_EDIT();
    EXPECT_EQ(panel->m_Lcd->m_ModeText, "");
    EXPECT_EQ(panel->m_Lcd->m_MarkText, "(A)");
    patch.set(425, 2);
    patch.set(808, 0);
    patch.set(426, 200);
    panel->PROGRAM_EDIT();
    EXPECT_EQ(panel->m_Lcd->m_ModeText, "A | B");
    EXPECT_EQ(panel->m_Lcd->m_MarkText, "");
    EXPECT_EQ(panel->m_Lcd->m_CategoryText, "");

    // A short edit buffer reads as zeros and never past its end.
    patch.resize(100);
    panel->PROGRAM_EDIT();
    EXPECT_EQ(panel->m_Lcd->m_ModeText, "NOR");
    EXPECT_EQ(panel->m_Lcd->m_CategoryText, "- Not Assigned -");
    EXPECT_EQ(group(1, 1).m_Controls[0]->m_Value, 0);
    patch.clear();
    panel->PROGRAM_EDIT();
    EXPECT_EQ(group(0, 1).m_Controls[0]->m_Value, 0);
}

TEST_F(EditorPanelFixture, UpdateControlClampsAndIgnoresUnshownIds)
{
    panel->PROGRAM_EDIT();
    auto findControl = [this](int layer, int par) -> HmsCont* {
        for (int column = 0; column < EditorPanel::kColumns; ++column)
            for (auto* c : group(layer, column).m_Controls)
                if (c->m_ParNumber == par)
                    return c;
        return nullptr;
    };
    HmsCont* air = findControl(0, 76);      // knob 0-127
    HmsCont* airB = findControl(1, 76);
    HmsCont* shape = findControl(0, 12);    // value box 0-19, shape names
    HmsCont* bpm = findControl(0, 256);     // knob 30-250
    ASSERT_TRUE(air && airB && shape && bpm);

    const struct { HmsCont* c; int id, value, shown; const char* text; } cases[] = {
        { air, 76, 64, 64, nullptr },   { air, 76, 255, 127, nullptr }, { air, 76, -9, 0, nullptr },
        { airB, 588, 33, 33, nullptr }, { shape, 12, 2, 2, "Pulse" },   { shape, 12, 200, 19, "Violet Noise" },
        { bpm, 256, 5, 30, "30 bpm" },  { bpm, 256, 251, 250, "250 bpm" },
    };
    for (const auto& c : cases)
    {
        panel->UpdateControl(c.id, c.value, false);
        EXPECT_EQ(c.c->m_Value, c.shown) << c.id << " <- " << c.value;
        if (c.text != nullptr)
        {
            EXPECT_EQ(c.c->m_ValueText, c.text) << c.id;
        }
    }
    EXPECT_EQ(air->m_Value, 0);
    EXPECT_EQ(airB->m_Value, 33); // layer A's update left layer B alone

    // Force takes a value equal to the shown one again.
    air->m_ValueText = "stale";
    panel->UpdateControl(76, 0, false);
    EXPECT_EQ(air->m_ValueText, "stale");
    panel->UpdateControl(76, 0, true);
    EXPECT_EQ(air->m_ValueText, "0");

    // Ids no control shows change nothing anywhere.
    std::vector<int> before;
    for (int layer : { 0, 1 })
        for (int column = 0; column < EditorPanel::kColumns; ++column)
            for (auto* c : group(layer, column).m_Controls)
                before.push_back(c->m_Value);
    int noGroup = -1;
    for (int n = 0; n < 512; ++n)
        if (state().m_ParGroup[n] == 0)
        {
            noGroup = n;
            break;
        }
    ASSERT_GE(noGroup, 0);
    for (int id : { 1024, 1025, 1028, 1029, 2000, 1 << 20, -1, -600, noGroup, noGroup + 512 })
        panel->UpdateControl(id, 99, true);
    std::vector<int> after;
    for (int layer : { 0, 1 })
        for (int column = 0; column < EditorPanel::kColumns; ++column)
            for (auto* c : group(layer, column).m_Controls)
                after.push_back(c->m_Value);
    EXPECT_EQ(before, after);

    // Row B's AB MODE group is never shown but is kept up to date.
    panel->UpdateControl(936, 60, false);
    EXPECT_EQ(findControl(1, 424)->m_Value, 60);
    panel->UpdateControl(424, 61, false);
    EXPECT_EQ(findControl(0, 424)->m_Value, 61);
    EXPECT_EQ(group(0, EditorPanel::kAbModeColumn).m_ZoneKey->m_SplitKey, 61);
}

TEST_F(EditorPanelFixture, LayerLetterHeadsItsRow)
{
    // A letter stands only on a group at the top of its layer row, never on one stacked below
    // another (the low pass filter under the amplifier, distortion under the high pass filter).
    for (int column = 0; column < EditorPanel::kStripColumns; ++column)
        for (int layer = 0; layer < 2; ++layer)
        {
            const auto& g = group(layer, column);
            if (GroupClass::ShowsLayerLetter(g.m_Kind))
            {
                EXPECT_EQ(g.m_StripY, layer * 320) << GroupClass::Title(g.m_Kind);
            }
        }
    // Every layer row still shows its letter whichever section is chosen.
    for (int section = 1; section <= 11; ++section)
    {
        panel->ArrangeMe(section);
        int lettered = 0;
        for (int column = 0; column < EditorPanel::kStripColumns; ++column)
            if (group(0, column).isVisible() && group(0, column).m_InView && GroupClass::ShowsLayerLetter(group(0, column).m_Kind))
                ++lettered;
        EXPECT_GT(lettered, 0) << "section " << section;
    }
}

// ---- flash view --------------------------------------------------------------------------------

TEST_F(EditorPanelFixture, FlashOpensOnSmallClickAndClosesOnCurtainClick)
{
    ScopedMonitor monitor({ 0, 0, 1920, 1080 });
    panel->ScaleMe(0.5f);
    panel->ArrangeMe(1);
    auto& osc = group(0, 2);
    const auto stripPlace = osc.getBounds();

    // A click on the group's background while it is drawn small asks for the flash view.
    PanelMouse(osc).click(2, 2);
    deliver(osc);
    ASSERT_TRUE(panel->m_FlashOpen);
    EXPECT_FLOAT_EQ(osc.m_Scale, 1.3f);
    EXPECT_EQ(state().m_MonitorArea, (std::array<int, 4> { 0, 0, 1920, 1080 }));
    EXPECT_TRUE(panel->m_FlashFrame->isVisible());
    EXPECT_EQ(panel->m_FlashFrame->getBounds(), stripPlace);
    EXPECT_TRUE(panel->m_FlashMark->isVisible());

    // Centred between the top bar and the bars along the bottom edge.
    const int gw = px(246, 1.3f), gh = px(319, 1.3f);
    const int cx = (1200 - gw) / 2, cy = 54 + (710 - 54 - 14 - gh) / 2;
    const juce::Rectangle<int> target(cx, cy, gw, gh);
    EXPECT_EQ(panel->m_Curtains[0]->getBounds(), juce::Rectangle<int>(0, 0, cx, 710));
    EXPECT_EQ(panel->m_Curtains[1]->getBounds(), juce::Rectangle<int>(cx + gw, 0, juce::jmax(0, 1200 - cx - gw), 710));
    EXPECT_EQ(panel->m_Curtains[2]->getBounds(), juce::Rectangle<int>(cx, 0, gw, cy));
    EXPECT_EQ(panel->m_Curtains[3]->getBounds(), juce::Rectangle<int>(cx, cy + gh, gw, 710 - cy - gh));
    for (auto& c : panel->m_Curtains)
        EXPECT_TRUE(c->isVisible() && c->m_Active);

    // A curtain click while the group is still travelling is ignored.
    PanelMouse(*panel->m_Curtains[0]).click(1, 1);
    deliver(*panel->m_Curtains[0]);
    EXPECT_TRUE(panel->m_FlashOpen);

    finishAnimation();
    EXPECT_EQ(osc.getBounds(), target);
    panel->m_FlashMark->timerCallback();
    EXPECT_FALSE(panel->m_FlashMark->isVisible());
    EXPECT_EQ(panel->m_FlashMark->getBounds(), juce::Rectangle<int>(-100, -100, 2, 2));

    // Further requests while open are ignored: a context click on a control of the shown group.
    PanelMouse(*osc.m_Controls[0]).contextClick(5, 5);
    deliver(osc);
    EXPECT_EQ(osc.getBounds(), target);

    // Clicks on the frame do nothing.
    PanelMouse(*panel->m_FlashFrame).click(1, 1);
    deliver(*panel->m_FlashFrame);
    EXPECT_TRUE(panel->m_FlashOpen);

    PanelMouse(*panel->m_Curtains[3]).click(1, 1);
    deliver(*panel->m_Curtains[3]);
    EXPECT_FALSE(panel->m_FlashOpen);
    EXPECT_FLOAT_EQ(osc.m_Scale, 0.5f);
    EXPECT_EQ(osc.getBounds(), stripPlace);
    for (auto& c : panel->m_Curtains)
    {
        EXPECT_FALSE(c->isVisible());
        EXPECT_EQ(c->getBounds(), juce::Rectangle<int>(-100, -100, 2, 2));
    }
    EXPECT_FALSE(panel->m_FlashFrame->isVisible());
}

TEST_F(EditorPanelFixture, FlashOpensOnContextClickAtFullScaleButNotOnPlainClick)
{
    ScopedMonitor monitor({ 0, 0, 1599, 900 });
    panel->ScaleMe(1.0f);
    auto& chr = group(1, 2);
    PanelMouse(chr).click(2, 2);
    deliver(chr);
    EXPECT_FALSE(panel->m_FlashOpen);

    PanelMouse(chr).contextClick(2, 2);
    deliver(chr);
    ASSERT_TRUE(panel->m_FlashOpen);
    EXPECT_FLOAT_EQ(chr.m_Scale, 1.0f);
    finishAnimation();
    EXPECT_EQ(chr.getBounds(), juce::Rectangle<int>((1200 - 246) / 2, 54 + (642 - 319) / 2, 246, 319));

    panel->hideFlash();
    EXPECT_FALSE(panel->m_FlashOpen);
    EXPECT_EQ(chr.getPosition(), juce::Point<int>(954, 54 + 320));
}

TEST_F(EditorPanelFixture, FlashScaleFollowsTheMonitorAndFallsBackToThePanel)
{
    const struct { juce::Rectangle<int> area; float scale; } cases[] = {
        { { 0, 0, 1599, 900 }, 1.0f }, { { 0, 0, 1600, 900 }, 1.3f }, { { 0, 0, 1920, 1080 }, 1.3f },
        { { 0, 0, 2000, 1080 }, 1.3f }, { { 0, 0, 2001, 1200 }, 1.5f }, { { 0, 0, 3840, 2160 }, 1.5f },
        { {}, 1.0f }, // no display: the panel's own 1200 px
    };
    for (const auto& c : cases)
    {
        ScopedMonitor monitor(c.area);
        panel->ScaleMe(0.3f);
        panel->ArrangeMe(1);
        panel->showFlash(&group(0, 6));
        EXPECT_FLOAT_EQ(group(0, 6).m_Scale, c.scale) << c.area.toString();
        // ScaleMe while the group still moves ends the animation and the flash view.
        panel->ScaleMe(0.3f);
        EXPECT_FALSE(panel->m_FlashOpen);
        EXPECT_FALSE(panel->m_Animator->isAnimating());
        EXPECT_FLOAT_EQ(group(0, 6).m_Scale, 0.3f);
    }
    EXPECT_EQ(state().m_MonitorArea[2], 1200);

    // A group scrolled out of view is not enlarged.
    panel->ScaleMe(1.0f);
    panel->ArrangeMe(1);
    ASSERT_FALSE(group(0, 11).isVisible());
    panel->showFlash(&group(0, 11));
    EXPECT_FALSE(panel->m_FlashOpen);
    EXPECT_FALSE(panel->m_Curtains[0]->isVisible());

    // A panel without any size neither divides by it nor places anything at a negative position.
    ScopedMonitor none({});
    panel->setSize(0, 0);
    panel->showFlash(&group(0, 1));
    ASSERT_TRUE(panel->m_FlashOpen);
    finishAnimation();
    EXPECT_EQ(group(0, 1).getPosition(), juce::Point<int>(0, 0));
    EXPECT_FLOAT_EQ(group(0, 1).m_Scale, 1.0f);
    panel->hideFlash();
    EXPECT_FALSE(panel->m_FlashOpen);
}

TEST_F(EditorPanelFixture, FlashViewAlwaysLeavesAWayOut)
{
    // However large the section and small the panel, the enlarged group stays between the top bar
    // and the zoom box, part of the panel is left to click, and each way out closes the view.
    enum Way { curtain, titleBar, escape };
    const struct { int w, h; float zoom; int section, column; juce::Rectangle<int> monitor; } panels[] = {
        { 1200, 390, 0.5f, 1, 1, { 0, 0, 1920, 1080 } },  // OSCILLATORS, 1235 x 414 at the monitor's 1.3
        { 900, 400, 0.5f, 6, 7, { 0, 0, 2560, 1440 } },   // DELAY, 1245 x 478 at 1.5
        { 1200, 710, 0.4f, 1, 1, { 0, 0, 2560, 1440 } },  // OSCILLATORS, 1425 wide at 1.5
        { 1200, 710, 0.3f, 1, 6, { 0, 0, 1599, 900 } },   // FEEDBACK fits at 1.0 as it is
    };
    for (const auto& p : panels)
        for (const Way way : { curtain, titleBar, escape })
        {
            const auto name = juce::String(p.w) + "x" + juce::String(p.h) + " column " + juce::String(p.column)
                              + " way " + juce::String((int) way);
            ScopedMonitor monitor(p.monitor);
            panel->setSize(p.w, p.h);
            panel->ScaleMe(p.zoom);
            panel->ArrangeMe(p.section);
            auto& g = group(0, p.column);
            ASSERT_TRUE(g.isVisible()) << name;
            const auto stripPlace = g.getBounds();
            PanelMouse(g).click(2, 20);
            deliver(g);
            ASSERT_TRUE(panel->m_FlashOpen) << name;
            finishAnimation();

            const auto area = panel->FlashArea();
            EXPECT_EQ(area, juce::Rectangle<int>(0, 54, p.w, p.h - 54 - 14)) << name;
            EXPECT_TRUE(area.contains(g.getBounds())) << name << " " << g.getBounds().toString();
            EXPECT_FALSE(g.getBounds().intersects(panel->m_ZoomBox->getBounds())) << name;
            EXPECT_LE(g.m_Scale, EditorPanel::FlashScaleFor(p.monitor.getWidth())) << name;
            if (p.column == 6)
            {
                EXPECT_FLOAT_EQ(g.m_Scale, 1.0f) << name;
            }
            // The top bar is never under the group: a curtain covers it.
            EXPECT_TRUE(panel->m_Curtains[2]->getBounds().contains(p.w / 2, 10)) << name;

            // Clicks inside the enlarged group below its title bar leave it open.
            PanelMouse(g).click(g.getWidth() / 2, g.getHeight() - 3);
            deliver(g);
            PanelMouse(g).contextClick(g.getWidth() / 2, 3);
            deliver(g);
            EXPECT_TRUE(panel->m_FlashOpen) << name;

            switch (way)
            {
                case curtain:
                    PanelMouse(*panel->m_Curtains[2]).click(3, 3);
                    deliver(*panel->m_Curtains[2]);
                    break;
                case titleBar:
                    PanelMouse(g).click(g.getWidth() / 2, 3);
                    deliver(g);
                    break;
                case escape:
                    EXPECT_TRUE(panel->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey))) << name;
                    break;
            }
            EXPECT_FALSE(panel->m_FlashOpen) << name;
            EXPECT_FALSE(g.m_InFlash) << name;
            EXPECT_FLOAT_EQ(g.m_Scale, p.zoom) << name;
            EXPECT_EQ(g.getBounds(), stripPlace) << name;
            // Escape means nothing with the view closed; a title bar click on the strip neither.
            EXPECT_FALSE(panel->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey))) << name;
        }
    panel->setSize(1200, 710);
    panel->ScaleMe(1.0f);
    panel->ArrangeMe(1);
    PanelMouse(group(0, 1)).click(20, 3);
    deliver(group(0, 1));
    EXPECT_FALSE(panel->m_FlashOpen);

    // Escape and the title bar work while the group is still on its way (a curtain click then
    // does not, see above).
    ScopedMonitor monitor({ 0, 0, 1920, 1080 });
    for (const bool escape : { true, false })
    {
        panel->ScaleMe(0.5f);
        auto& g = group(0, 2);
        PanelMouse(g).click(2, 20);
        deliver(g);
        ASSERT_TRUE(panel->m_FlashOpen && panel->m_Animator->isAnimating());
        if (escape)
        {
            EXPECT_TRUE(panel->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
        }
        else
        {
            PanelMouse(g).click(5, 3);
            deliver(g);
        }
        EXPECT_FALSE(panel->m_FlashOpen) << escape;
        EXPECT_FALSE(panel->m_Animator->isAnimating()) << escape;
        EXPECT_FLOAT_EQ(g.m_Scale, 0.5f) << escape;
    }
}

TEST_F(EditorPanelFixture, AbModeBarOpensCentredAndFoldsBack)
{
    // The collapsed AB MODE bar asks (a click on its key strip) and opens at 600 x 100, centred,
    // whatever the editor scale; a curtain click folds it back into the top bar.
    panel->setSize(1200, 710);
    panel->ScaleMe(0.4f);
    auto& ab = group(0, EditorPanel::kAbModeColumn);
    ab.sendChangeMessage();
    deliver(ab);
    ASSERT_TRUE(panel->m_FlashOpen);
    finishAnimation();
    EXPECT_EQ(ab.getBounds(), juce::Rectangle<int>(300, 54 + (642 - 100) / 2, 600, 100));
    EXPECT_FLOAT_EQ(ab.m_Scale, 1.0f);
    PanelMouse(*panel->m_Curtains[2]).click(3, 3);
    deliver(*panel->m_Curtains[2]);
    EXPECT_FALSE(panel->m_FlashOpen);
    EXPECT_EQ(ab.getBounds(), juce::Rectangle<int>(667, 2, 260, 18));
}

TEST(GroupImg, PaintsOnlyWhileActiveAndParksOnItsTimer)
{
    GroupImg img(0x77000000);
    EXPECT_EQ(img.getBounds(), juce::Rectangle<int>(-100, -100, 2, 2));
    EXPECT_FALSE(img.m_Active);
    img.setBounds(0, 0, 10, 10);
    auto shot = Snapshot(img);
    EXPECT_EQ(shot.getPixelAt(5, 5).getAlpha(), 0);
    img.m_Active = true;
    shot = Snapshot(img);
    EXPECT_EQ(shot.getPixelAt(5, 5).getAlpha(), 0x77);

    struct Counter : juce::ChangeListener
    {
        void changeListenerCallback(juce::ChangeBroadcaster*) override { ++count; }
        int count = 0;
    } counter;
    img.addChangeListener(&counter);
    PanelMouse(img).click(2, 2);
    img.dispatchPendingMessages();
    EXPECT_EQ(counter.count, 1);
    img.removeChangeListener(&counter);

    img.setVisible(true);
    img.startTimer(200);
    img.timerCallback();
    EXPECT_FALSE(img.isTimerRunning());
    EXPECT_FALSE(img.isVisible());
    EXPECT_FALSE(img.m_Active);
    EXPECT_EQ(img.getBounds(), juce::Rectangle<int>(-100, -100, 2, 2));
}

TEST_F(EditorPanelFixture, ClosingTheFlashViewReturnsToAUsableScale)
{
    ScopedMonitor monitor({ 0, 0, 2560, 1440 });
    // The editor scale is still unset (0) before the main window's first ScaleMe, or out of range
    // after a damaged geometry file: closing falls back to 1.0, or to 1.5 from above.
    const struct { float saved, after; } cases[] = { { 0.0f, 1.0f }, { -2.0f, 1.0f }, { 7.0f, 1.5f },
                                                     { std::nanf(""), 1.0f }, { 0.8f, 0.8f } };
    for (const auto& c : cases)
    {
        panel->ArrangeMe(1);
        state().m_Geometry.editorScale = c.saved;
        panel->showFlash(&group(0, 2));
        ASSERT_TRUE(panel->m_FlashOpen);
        finishAnimation();
        panel->hideFlash();
        EXPECT_FALSE(panel->m_FlashOpen);
        EXPECT_FLOAT_EQ(group(0, 2).m_Scale, c.after) << c.saved;
        EXPECT_FLOAT_EQ(state().m_Geometry.editorScale, c.after) << c.saved;
        panel->ScaleMe(1.0f);
    }
}
