#include <gtest/gtest.h>

#include "GroupFixture.h"
#include "resources/ImageSet.h"
#include "support/Artefacts.h"
#include "support/KnobImages.h"
#include "support/OnScreen.h"
#include "support/PanelMouse.h"
#include "widgets/HmsFont.h"

#include <iostream>

// What a section group draws: its panel, title bar and layer letter, the AB MODE bar in both
// looks; and one sheet of every section kind with a factory program, written as
// group-contact-sheet.png for a person to look at.

namespace
{
constexpr juce::uint32 kPanel = 0xff1a1b1e;
constexpr juce::uint32 kTitleBar = 0xff700010;
constexpr juce::uint32 kCollapsed = 0xff18191d;

juce::uint32 argb(const juce::Image& image, int x, int y) { return image.getPixelAt(x, y).getARGB(); }

// Pixels of the area whose colour is far from the title bar's: the letters drawn on it.
int lettersIn(const juce::Image& image, juce::Rectangle<int> area)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt(x, y).getBrightness() > 0.6f)
                ++n;
    return n;
}
} // namespace

// Out of view a group draws nothing; in view a dark panel under a red title bar, the layer
// letter only on the kinds that carry it, at every scale.
TEST_F(GroupFixture, PanelTitleBarAndLayerLetter)
{
    buildRows();
    for (const float s : { 0.5f, 1.0f, 1.5f })
        for (int layer = 0; layer < 2; ++layer)
            for (auto& gp : m_Rows[layer])
            {
                GroupClass& g = *gp;
                if (g.m_Kind == GroupLayout::G_abmode)
                    continue;
                SCOPED_TRACE("layer " + std::to_string(layer) + " kind " + std::to_string(g.m_Kind) + " scale "
                             + std::to_string(s));
                g.ScaleGroup(s);
                g.m_InView = false;
                g.repaint();
                auto image = Snapshot(g);
                // An opaque component's snapshot starts black.
                EXPECT_EQ(argb(image, g.getWidth() - 2, 1), 0xff000000u);

                g.m_InView = true;
                g.repaint();
                image = Snapshot(g);
                const int bar = (int) (16.0f * s);
                EXPECT_EQ(argb(image, g.getWidth() - 2, 1), kTitleBar);
                EXPECT_EQ(argb(image, g.getWidth() - 2, bar + 1), kPanel);
                EXPECT_EQ(argb(image, g.getWidth() - 2, g.getHeight() - 1), kPanel);
                const bool letter = GroupClass::ShowsLayerLetter(g.m_Kind);
                const int lit = lettersIn(image, { (int) (4 * s), 0, (int) (10 * s), bar });
                EXPECT_EQ(lit > 0, letter) << lit;
                // The title in the middle of the bar, for all but the spare kinds.
                const int titled = lettersIn(image, { 0, 0, g.getWidth(), bar }) - lit;
                EXPECT_EQ(titled > 0, ! GroupClass::Title(g.m_Kind).isEmpty()) << titled;
            }
}

// The collapsed AB MODE bar is a plain strip behind its keys and box; expanded, the panel with its
// title and labels.
TEST_F(GroupFixture, AbModeBarInBothLooks)
{
    LoadKnobImages(state());
    GroupClass g(m_Processor.get(), GroupLayout::G_abmode, 0);
    g.ScaleGroup(1.0f);
    g.m_InView = true;
    g.Set_AB_Mode_Controls(false);
    auto image = Snapshot(g);
    EXPECT_EQ(image.getWidth(), 260);
    EXPECT_EQ(argb(image, 212, 1), kCollapsed) << "between key strip and box";
    EXPECT_EQ(lettersIn(image, { 0, 0, 260, 2 }), 0) << "no title bar";

    g.Set_AB_Mode_Controls(true);
    image = Snapshot(g);
    EXPECT_EQ(image.getWidth(), 600);
    EXPECT_EQ(argb(image, 598, 1), kTitleBar);
    EXPECT_GT(lettersIn(image, { 250, 0, 100, 16 }), 0) << "AB MODE title";
    EXPECT_GT(lettersIn(image, { 510, 18, 90, 20 }), 0) << "Split Point";
    EXPECT_GT(lettersIn(image, { 20, 80, 70, 20 }), 0) << "A + B and A | B";
}

// At scale 1.0 every control's caption is drawn whole inside the control, and every title fits its
// bar, clear of the layer letter.
TEST_F(GroupFixture, EveryCaptionAndTitleIsWholeAtFullScale)
{
    LoadKnobImages(state());
    buildRows();
    for (int layer = 0; layer < 2; ++layer)
        for (auto& gp : m_Rows[layer])
        {
            GroupClass& g = *gp;
            g.ScaleGroup(1.0f);
            g.m_InView = true;
            if (g.m_Kind == GroupLayout::G_abmode)
                g.Set_AB_Mode_Controls(true);
            Snapshot(g);
            for (auto* c : g.m_Controls)
            {
                // Three-state switches carry no caption of their own (the group labels them), nor do
                // LED switches no wider than their LED (the value box beside them names them).
                const bool captioned = c->m_Kind == HmsCont::kindKnob || c->m_Kind == HmsCont::kindValueBox
                                       || (c->m_Kind == HmsCont::kindLedSwitch && c->getWidth() > 32)
                                       || c->m_Kind == HmsCont::kindCentredLed;
                if (! captioned || ! c->isVisible() || c->m_Name.isEmpty() || c->getBottom() > g.getHeight())
                    continue;
                auto glyphs = c->CaptionGlyphs();
                juce::String drawn;
                for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
                    drawn += juce::String::charToString(glyphs.getGlyph(i).getCharacter());
                EXPECT_EQ(drawn, c->m_Name) << "kind " << g.m_Kind << " parameter " << c->m_ParNumber;
                const auto box = glyphs.getBoundingBox(0, -1, true);
                EXPECT_GE(box.getX(), -0.5f) << c->m_Name;
                EXPECT_LE(box.getRight(), (float) c->getWidth() + 0.5f) << c->m_Name;
            }

            const auto title = g.m_Kind == GroupLayout::G_abmode ? juce::String("AB MODE") : GroupClass::Title(g.m_Kind);
            const auto font = HmsFont::get("Arial", 12.0f, juce::Font::bold);
            const float titleWidth = font.getStringWidthFloat(title);
            EXPECT_LE(titleWidth, (float) g.getWidth()) << title;
            if (GroupClass::ShowsLayerLetter(g.m_Kind))
            {
                EXPECT_LT(4.0f + font.getStringWidthFloat("B") + 4.0f, ((float) g.getWidth() - titleWidth) / 2.0f) << title;
            }
        }
}

// Every section kind of layer A (the AB MODE bar expanded) with a factory program, at scale 1.0,
// and OSCILLATORS at 0.5 to show the flash-view size.
TEST_F(GroupFixture, ContactSheetOfEverySection)
{
    LoadKnobImages(state());
    buildRows();
    const auto block = state().m_Banks[4]->GetDataM(3);
    const auto* bytes = static_cast<const juce::uint8*>(block.getData());

    juce::Image sheet(juce::Image::ARGB, 2000, 1720, true);
    {
        juce::Graphics g(sheet);
        g.fillAll(juce::Colour(0xff3a3d42));
    }
    int x = 10, y = 10, rowHeight = 0;
    const auto place = [&](GroupClass& grp, const juce::String& label) {
        const auto picture = Snapshot(grp);
        if (x + picture.getWidth() + 10 > sheet.getWidth())
        {
            x = 10;
            y += rowHeight + 26;
            rowHeight = 0;
        }
        juce::Graphics g(sheet);
        g.setColour(juce::Colours::white);
        g.setFont(HmsFont::get("Arial", 12.0f));
        g.drawText(label, x, y, picture.getWidth(), 14, juce::Justification::left, true);
        g.drawImageAt(picture, x, y + 16);
        x += picture.getWidth() + 10;
        rowHeight = juce::jmax(rowHeight, picture.getHeight() + 16);
    };

    const int order[] = { 1, 11, 7, 8, 3, 5, 9, 10, 2, 4, 12, 6, 13, 14, 0, 15 };
    for (int kind : order)
    {
        GroupClass& grp = group(0, kind);
        for (auto* c : grp.m_Controls)
            if (c->m_ParNumber < 512)
                force(grp, *c, bytes[c->m_ParNumber]);
        grp.ScaleGroup(1.0f);
        if (kind == GroupLayout::G_abmode)
            grp.Set_AB_Mode_Controls(true);
        grp.m_InView = true;
        grp.repaint();
        place(grp, juce::String(kind) + " " + (kind == 15 ? juce::String("AB MODE") : GroupClass::Title(kind)));
    }
    GroupClass& small = group(1, GroupLayout::G_osc);
    small.ScaleGroup(0.5f);
    small.m_InView = true;
    small.repaint();
    place(small, "1 OSCILLATORS, layer B, 0.5");

    const auto file = ArtefactFolder().getChildFile("group-contact-sheet.png");
    ASSERT_TRUE(WritePng(sheet, file));
    std::cout << "wrote " << file.getFullPathName() << std::endl;
    EXPECT_TRUE(changes().empty());
}

// A switch value from beyond the range lights the LED as its nearest end does; a knob value beyond
// the range draws the last frame.
TEST_F(GroupFixture, OutOfRangeValuesDrawAsTheirNearestEnd)
{
    LoadKnobImages(state());
    buildRows();
    const struct
    {
        int layer, kind, parameter, outside, end, other;
    } cases[] = {
        { 0, 1, 52, 7, 1, 0 },       // LED switch
        { 1, 3, 88, 200, 1, 0 },     // centred LED switch
        { 0, 15, 425, 9, 2, 1 },     // three-state switch
        { 1, 7, 96, 999, 255, 0 },   // knob
        { 0, 13, 260, 77, 5, 0 },    // value box
    };
    for (const auto& c : cases)
    {
        GroupClass& g = group(c.layer, c.kind);
        g.ScaleGroup(1.0f);
        HmsCont& control = *g.FindControl(c.parameter);
        SCOPED_TRACE(control.m_Name.toStdString());
        force(g, control, c.end);
        const auto atEnd = Snapshot(control);
        force(g, control, c.other);
        const auto atOther = Snapshot(control);
        force(g, control, c.outside);
        const auto outside = Snapshot(control);
        EXPECT_TRUE(SameImage(outside, atEnd));
        EXPECT_FALSE(SameImage(outside, atOther));
    }
}
