/*
 * Renders several kinds of parameter control at a few values each, then buttons, a label, LED
 * switches, the velocity fader, caption icons and the menu button, all at scale 1.0 and 1.5, into
 * the cells of one Sheet image. It writes the image as a PNG beside the test binary. Sheet keeps a
 * drawing cursor: add advances it one cell at a time and newRow moves it down, so the rows of the
 * picture follow the order of the add calls. The test checks only that the file was written and is
 * larger than 1000 bytes; the picture itself is judged by eye.
 */
#include <gtest/gtest.h>

#include "support/ControlFixture.h"
#include "support/PanelMouse.h"
#include "resources/ImageSet.h"
#include "widgets/AppSetBarBut.h"
#include "widgets/HmsBut.h"
#include "widgets/HmsFont.h"
#include "widgets/HmsLabel.h"
#include "widgets/SwitchLED.h"
#include "widgets/VelIndClass.h"
#include "widgets/WinMovCan.h"

#include <iostream>

// Draws every widget of the panel kit, at scale 1.0 and 1.5, onto one sheet and writes it next to
// the test binary as widget-contact-sheet.png, for a person to look at.

namespace
{
// Canvas that lays out captioned cells from left to right and wraps to a new row when a cell would
// pass the right edge.
class Sheet
{
public:
    Sheet() : m_Image(juce::Image::ARGB, 1240, 1010, true), m_G(m_Image)
    {
        m_G.fillAll(juce::Colour(0xFF23272B));
    }

    // Places the next cell; a new row when the row is full.
    void add(const juce::String& title, const juce::Image& picture)
    {
        // Cell width is the picture's width but at least 110, plus 16 for the frame and the gap: a
        // 61 px knob gets 126, a 200 px picture 216.
        const int w = juce::jmax(picture.getWidth(), 110) + 16;
        // Wraps before drawing; a cell wider than the whole sheet still lands at x 10 and is
        // clipped at the image edge.
        if (m_X + w > m_Image.getWidth())
            newRow();
        m_G.setColour(juce::Colour(0xFF8E969C));
        m_G.setFont(HmsFont::get("Arial", 11.0f));
        // The title takes the top 14 px of the cell, w - 8 wide, and is shortened with an ellipsis
        // if it does not fit.
        m_G.drawText(title, m_X, m_Y, w - 8, 14, juce::Justification::left, true);
        // Each widget over the panel colour of the editor's section groups.
        m_G.setColour(juce::Colour(0xFF15181A));
        // The backing starts 16 px down and is 4 px larger than the picture, which is drawn 2 px
        // inside it, leaving a 2 px border on every side.
        m_G.fillRect(m_X, m_Y + 16, picture.getWidth() + 4, picture.getHeight() + 4);
        m_G.drawImageAt(picture, m_X + 2, m_Y + 18);
        m_X += w;
        // The row is as tall as its tallest cell: 16 px above the picture, 4 px of border and 8 px
        // spare, hence the 28.
        m_RowHeight = juce::jmax(m_RowHeight, picture.getHeight() + 28);
    }

    void newRow()
    {
        m_X = 10;
        // Moves below the tallest cell of the finished row with a 6 px gap; on an empty row it
        // still advances by 6.
        m_Y += m_RowHeight + 6;
        m_RowHeight = 0;
    }

    bool write(const juce::File& file) const
    {
        // Deletes any old sheet first, because a juce::FileOutputStream on an existing file writes
        // after the old contents.
        file.deleteFile();
        juce::FileOutputStream out(file);
        // False when the file could not be opened or the PNG encoder failed; the test asserts on
        // this result.
        return out.openedOk() && juce::PNGImageFormat().writeImageToStream(m_Image, out);
    }

private:
    // Declared before m_G, which the initialiser list builds on it; members are constructed in
    // declaration order, so swapping the two would hand the Graphics an unconstructed image.
    juce::Image m_Image;
    juce::Graphics m_G;
    int m_X = 10;
    int m_Y = 10;
    int m_RowHeight = 0;
};

void loadKnobImages(MidiCntrState& state)
{
    const char* const names[] = { "knobDialX", "knob_indicators_blank", "knob_indicators_minus_zero_plus",
                                  "knob_indicators_shapes" };
    // Loads only slots that are still invalid, so any image a fixture placed there earlier is
    // kept.
    for (int i = 0; i < 4; ++i)
        if (! state.m_KnobImages[i].isValid())
            state.m_KnobImages[i] = ImageSet::get(names[i]);
}
} // namespace

TEST_F(ControlFixture, ContactSheetOfEveryWidget)
{
    // The parameter controls draw from the state's knob images, so these are loaded before any
    // control is built.
    loadKnobImages(state());
    Sheet sheet;

    struct Row
    {
        const char* title;
        // The InitializeCnt arguments plus the knob style; each entry of values gets its own cell,
        // so the first row gives three knobs.
        int par, min, max, kind, displayType, w, h, style;
        std::vector<int> values;
    };
    const Row rows[] = {
        { "knob, blank", 8, 0, 127, HmsCont::kindKnob, 0, 61, 72, 0, { 0, 64, 127 } },
        { "knob, -0+", 4, 0, 100, HmsCont::kindKnob, 22, 65, 72, 1, { 0, 50, 100 } },
        { "knob, no background", 0, 0, 120, HmsCont::kindKnob, 13, 65, 72, 3, { 60 } },
        { "value box", 12, 0, 19, HmsCont::kindValueBox, 14, 70, 36, 0, { 5, 17 } },
        { "LED switch", 52, 0, 1, HmsCont::kindLedSwitch, 12, 95, 20, 0, { 0, 1 } },
        { "centred LED", 1028, 0, 1, HmsCont::kindCentredLed, 0, 40, 32, 0, { 0, 1 } },
        { "three-state", 300, 0, 2, HmsCont::kindThreeState, 0, 64, 20, 0, { 0, 1, 2 } },
    };
    // One caption per row, indexed by r; the list must stay as long as rows, and the three-state
    // row gets an empty caption.
    const char* captions[] = { "Level", "Fine", "Pitch", "Shape", "Sync", "Latch", "" };
    for (const float scale : { 1.0f, 1.5f })
    {
        int r = 0;
        for (const auto& row : rows)
        {
            for (const int v : row.values)
            {
                // A fresh control for each value, so no state carries over from one cell to the
                // next.
                HmsCont c(m_Processor.get(), 0);
                c.InitializeCnt(row.par, captions[r], 0, 16, row.w, row.h, row.min, row.max, row.kind, row.displayType);
                c.m_KnobStyle = row.style;
                c.m_Value = -1;
                c.ValueChanged(v, ParDes::SndParDes(row.displayType, v));
                // The scale is set after initialisation and the size is scaled by hand: 65 x 72 at
                // 1.5 becomes 97 x 108.
                c.m_Scale = scale;
                c.setSize(static_cast<int>(row.w * scale), static_cast<int>(row.h * scale));
                sheet.add(juce::String(row.title) + " " + juce::String(v) + " x" + juce::String(scale, 1), Snapshot(c));
            }
            ++r;
        }
        // Each scale starts on a row of its own.
        sheet.newRow();
    }

    for (const float scale : { 1.0f, 1.5f })
    {
        const juce::String at = " x" + juce::String(scale, 1);
        for (const auto& b : { std::make_tuple("FILE", 130, 46, 16), std::make_tuple("OSC", 135, 59, 16),
                               std::make_tuple("OK", 140, 60, 20) })
        {
            HmsBut but(std::get<0>(b), 1, std::get<1>(b));
            but.InitializeMe(0, 0, std::get<2>(b), std::get<3>(b), true);
            // Every button except the one with id 140 gets an 11 px font.
            if (std::get<1>(b) != 140)
                but.m_FontHeight = 11.0f;
            // These widgets pass the scale to Snapshot; only the parameter controls and the fader
            // below take it through m_Scale and a scaled size.
            sheet.add("button " + juce::String(std::get<1>(b)) + at, Snapshot(but, scale));
        }

        HmsLabel label;
        label.setBounds(0, 0, 56, 15);
        label.m_FrameMode = 2;
        label.m_FontName = "Arial";
        label.m_Text = "Chan: 1";
        label.m_Justification = 36;
        sheet.add("label" + at, Snapshot(label, scale));

        for (const bool on : { false, true })
        {
            SwitchLED led("Use Loaded Data", juce::Colour(0xFFFEFEFE), 10.0f, ImageSet::get("ledXx"));
            led.setBounds(0, 0, 100, 15);
            led.m_State = on;
            sheet.add(juce::String("LED switch ") + (on ? "on" : "off") + at, Snapshot(led, scale));
        }

        VelIndClass fader(&state());
        fader.m_Scale = scale;
        fader.setBounds(0, 0, static_cast<int>(70 * scale), static_cast<int>(120 * scale));
        fader.setValue(100);
        sheet.add("velocity" + at, Snapshot(fader));

        WinMovCan three(true, true, true);
        // The snapshot is taken with the synthesized pointer resting at this point, so the lit
        // state named in the titles appears.
        PanelMouse(three).move(25, 8);
        sheet.add("caption icons" + at, Snapshot(three, scale));
        WinMovCan one(false, false, true);
        PanelMouse(one).move(5, 8);
        sheet.add("close icon, lit" + at, Snapshot(one, scale));

        AppSetBarBut menu;
        menu.setBounds(0, 0, 36, 36);
        sheet.add("menu button" + at, Snapshot(menu, scale));
        sheet.newRow();
    }

    // Written beside the test executable, so each build directory keeps its own sheet.
    const auto file = juce::File::getSpecialLocation(juce::File::currentExecutableFile)
                          .getSiblingFile("widget-contact-sheet.png");
    ASSERT_TRUE(sheet.write(file));
    // Only a size check; the contents are left to the person viewing the sheet.
    EXPECT_GT(file.getSize(), 1000);
    std::cout << "contact sheet: " << file.getFullPathName() << std::endl;
}
