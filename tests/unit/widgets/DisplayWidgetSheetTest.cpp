// Draws every display widget at scale 1.0 and 1.5 onto one contact sheet PNG, to be looked at.

#include "DisplayWidgetFixture.h"

#include "support/Artefacts.h"
#include "support/ProcessorFixture.h"
#include "support/SampleEnvelope.h"
#include "widgets/Envel.h"
#include "widgets/HmsFont.h"
#include "widgets/LCD_Comp.h"
#include "widgets/P_Pad.h"
#include "widgets/P_Slider.h"
#include "widgets/ShapeClass.h"
#include "widgets/ZoneKeyClass.h"
#include "widgets/ZoneKeyClassB.h"

#include <iostream>

namespace
{
// Lays rendered widgets out in rows on a 1500 x 1000 image, each with a caption, moving right and
// wrapping to a new row before the right margin of 10.
class Sheet
{
public:
    // m_G draws into m_Image, so m_Image must stay declared before it. Members are built in
    // declaration order. The true argument clears the image before the fill.
    Sheet() : m_Image(juce::Image::ARGB, 1500, 1000, true), m_G(m_Image)
    {
        m_G.fillAll(juce::Colour(0xff3a3d42));
    }

    // Places the widget, rendered at renderScale, at the cursor with a caption above it.
    void add(const juce::String& caption, juce::Component& widget, float renderScale = 1.0f)
    {
        const auto shot = render(widget, renderScale);
        // Each slot is at least 160 wide so the caption fits. A 36-pixel slider still takes 160 +
        // 20 pixels of the row.
        if (m_X + juce::jmax(shot.getWidth(), 160) > m_Image.getWidth() - 10)
            newRow();
        m_G.setColour(juce::Colours::white.withAlpha(0.8f));
        m_G.setFont(HmsFont::get("Arial", 12.0f));
        m_G.drawText(caption, m_X, m_Y, juce::jmax(shot.getWidth(), 160), 14, juce::Justification::left, true);
        // The caption is 14 high and the image starts 16 below its top, leaving a 2-pixel gap.
        m_G.drawImageAt(shot, m_X, m_Y + 16);
        m_X += juce::jmax(shot.getWidth(), 160) + 20;
        // Row height includes the 16-pixel caption band, and newRow adds a further 14 between
        // rows.
        m_RowHeight = juce::jmax(m_RowHeight, shot.getHeight() + 16);
        // A widget that renders with zero width is flagged but still placed.
        EXPECT_GT(shot.getWidth(), 0) << caption;
    }

    void newRow()
    {
        m_X = 10;
        m_Y += m_RowHeight + 14;
        m_RowHeight = 0;
    }

    // The file is returned even when writing failed, so the caller checks that it exists.
    juce::File write(const juce::String& name)
    {
        const auto file = ArtefactFolder().getChildFile(name);
        EXPECT_TRUE(WritePng(m_Image, file)) << file.getFullPathName();
        return file;
    }

private:
    juce::Image m_Image;
    juce::Graphics m_G;
    int m_X = 10, m_Y = 10, m_RowHeight = 0;
};

class DisplayWidgetSheet : public ProcessorFixture
{
};
} // namespace

TEST_F(DisplayWidgetSheet, WritesTheContactSheet)
{
    Sheet sheet;
    // Set before the sliders and pad are built on state(), so they show lit values.
    state().m_Slider1 = 90;
    state().m_SliderPress = 30;
    state().m_Slider2 = 40;

    for (const float s : { 1.0f, 1.5f })
    {
        // One decimal, giving captions ending " @1.0" and " @1.5".
        const juce::String at = " @" + juce::String(s, 1);
        LCD_Comp lcd;
        lcd.Set_LCD(5, 41, 3, "Analog Dreams", "Pads", "A + B", "(A)");
        // The LCD is enlarged by the render scale. The other widgets get m_Scale and a scaled size
        // and render at 1.
        sheet.add("LCD_Comp" + at, lcd, s);

        Envel env(nullptr);
        ShowSampleEnvelope(env, s);
        sheet.add("Envel" + at, env);

        for (const int shape : { 1, 2, 3, 4, 17 })
        {
            // A new view for each shape, each sized 36 x 21 times the scale.
            ShapeClass view(30, 0);
            view.m_Scale = s;
            view.setSize(static_cast<int>(36 * s), static_cast<int>(21 * s));
            view.m_Shape = shape;
            view.setValue(40);
            sheet.add("Shape " + juce::String(shape) + at, view);
        }
        sheet.newRow();

        P_Slider slider(state(), 1);
        slider.m_Scale = s;
        slider.setSize(static_cast<int>(36 * s), static_cast<int>(130 * s));
        sheet.add("P_Slider 1" + at, slider);
        P_Slider slider2(state(), 2);
        slider2.m_Scale = s;
        slider2.setSize(static_cast<int>(36 * s), static_cast<int>(130 * s));
        sheet.add("P_Slider 2" + at, slider2);
        P_Pad pad(state());
        pad.m_Scale = s;
        pad.setSize(static_cast<int>(90 * s), static_cast<int>(90 * s));
        sheet.add("P_Pad" + at, pad);

        ZoneKeyClass zone;
        zone.m_Scale = s;
        zone.m_SplitKey = 60;
        zone.setSize(static_cast<int>(269 * s), static_cast<int>(18 * s));
        sheet.add("ZoneKeyClass split 60" + at, zone);
        sheet.newRow();

        ZoneKeyClassB zoneB;
        zoneB.m_Scale = s;
        zoneB.setSplitKey(50);
        zoneB.setSize(static_cast<int>(505 * s), static_cast<int>(34 * s));
        sheet.add("ZoneKeyClassB split 50" + at, zoneB);
        sheet.newRow();
    }

    // The small strip enlarged, to judge its shading.
    ZoneKeyClass zone;
    zone.m_SplitKey = 60;
    // A render scale of 3 turns the unscaled 269 x 18 strip into 807 x 54 pixels.
    sheet.add("ZoneKeyClass split 60, enlarged x3", zone, 3.0f);

    const auto file = sheet.write("display-widgets-sheet.png");
    std::cout << "contact sheet: " << file.getFullPathName() << std::endl;
    EXPECT_TRUE(file.existsAsFile());
}
