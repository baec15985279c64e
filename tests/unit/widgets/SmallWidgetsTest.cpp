/*
 * Tests three small panel widgets by driving them with PanelMouse clicks and drags and by reading
 * pixels from Snapshot images at scales 1 and 1.5. HmsLabel is checked for which presses send a
 * change message and for how its frame mode picks fill and outline. SwitchLED is checked for
 * toggling on a press and for drawing one half of its LED image. VelIndClass is checked for
 * turning drag rows into the velocity in the fixture's shared state and for drawing that value on
 * its track.
 */
#include <gtest/gtest.h>

#include "support/ChangeCount.h"
#include "support/ControlFixture.h"
#include "support/PanelMouse.h"
#include "widgets/HmsLabel.h"
#include "widgets/SwitchLED.h"
#include "widgets/VelIndClass.h"

namespace
{

// Two halves of 14 x 9 as the "ledXx" layout: unlit at x 0, lit at x 15.
juce::Image twoStateLed(juce::Colour unlit, juce::Colour lit)
{
    // The image is cleared to transparent, so column 14 stays empty between the unlit columns 0-13
    // and the lit columns 15-27.
    juce::Image image(juce::Image::ARGB, 28, 9, true);
    juce::Graphics g(image);
    g.setColour(unlit);
    g.fillRect(0, 0, 14, 9);
    g.setColour(lit);
    g.fillRect(15, 0, 13, 9);
    return image;
}
} // namespace

TEST(HmsLabel, PressStrictlyInsideSendsAChangeMessage)
{
    HmsLabel label;
    label.setBounds(0, 0, 56, 15);
    ChangeCount count;
    label.addChangeListener(&count);
    PanelMouse mouse(label);
    // On a 56 x 15 label only points with 0 < x < 56 and 0 < y < 15 send a message. (1, 1) and
    // (55, 14) count, while a point on column 0 or row 0, or at x 56 or y 15, sends none.
    const struct { int x, y, messages; } cases[] = {
        { 28, 7, 1 }, { 1, 1, 1 }, { 55, 14, 1 }, { 0, 7, 0 }, { 56, 7, 0 }, { 28, 0, 0 }, { 28, 15, 0 },
    };
    for (const auto& c : cases)
    {
        mouse.click(c.x, c.y);
        EXPECT_EQ(messagesFrom(label, count), c.messages) << c.x << "," << c.y;
    }
    label.removeChangeListener(&count);
}

TEST(HmsLabel, FrameModeChoosesFillAndOutline)
{
    for (const float scale : { 1.0f, 1.5f })
    {
        for (const int mode : { 0, 1, 2 })
        {
            HmsLabel label;
            label.setBounds(0, 0, 56, 15);
            // Mode 0 leaves the corner and the inside transparent. Mode 1 fills both. Mode 2 fills
            // and draws the outline colour on the edge, so the corner takes the outline.
            label.m_FrameMode = mode;
            label.m_FontName = "Arial";
            label.m_Text = "Chan: 1";
            label.m_FillColour = juce::Colour(0xFF203040);
            label.m_OutlineColour = juce::Colour(0xFF9F9F9F);
            const auto image = Snapshot(label, scale);
            const auto corner = image.getPixelAt(0, 0);
            const auto inside = image.getPixelAt(static_cast<int>(3 * scale), static_cast<int>(3 * scale));
            const juce::uint32 expectedCorner[] = { 0u, 0xFF203040u, 0xFF9F9F9Fu };
            const juce::uint32 expectedInside[] = { 0u, 0xFF203040u, 0xFF203040u };
            EXPECT_EQ(corner.getARGB(), expectedCorner[mode]) << mode;
            EXPECT_EQ(inside.getARGB(), expectedInside[mode]) << mode;
            // White text is somewhere in the middle.
            bool text = false;
            // Neither the fill nor the outline passes this test: 0x9F of 255 is a brightness near
            // 0.62. A pixel above 0.7 on row 7 must therefore be text.
            for (int x = 10; x < 46 && ! text; ++x)
                text = image.getPixelAt(static_cast<int>(x * scale), static_cast<int>(7 * scale)).getBrightness() > 0.7f;
            EXPECT_TRUE(text) << mode << " at " << scale;
        }
    }
}

TEST(SwitchLED, PressOnTheLedTogglesAndTellsTheOwner)
{
    SwitchLED led("Use Loaded Data", juce::Colour(0xFFFEFEFE), 10.0f,
                  twoStateLed(juce::Colour(0xFF0000FF), juce::Colour(0xFFFF0000)));
    led.setBounds(54, 21, 100, 15);
    ChangeCount count;
    led.addChangeListener(&count);
    PanelMouse mouse(led);
    // A click at x 19 toggles on and one at x 20 does nothing, so x 19 is the last column of the
    // press area. The later click at (0, 0) toggles back off.
    mouse.click(19, 7);
    EXPECT_TRUE(led.m_State);
    EXPECT_EQ(messagesFrom(led, count), 1);
    mouse.click(20, 7);
    EXPECT_TRUE(led.m_State);
    EXPECT_EQ(messagesFrom(led, count), 0);
    mouse.click(0, 0);
    EXPECT_FALSE(led.m_State);
    EXPECT_EQ(messagesFrom(led, count), 1);
    led.removeChangeListener(&count);

    // The LED sits at (0, 5): lit shows the right half of the image, unlit the left.
    for (const float scale : { 1.0f, 1.5f })
        for (const bool state : { false, true })
        {
            led.m_State = state;
            const auto image = Snapshot(led, scale);
            const auto at = [&](int x, int y) { return image.getPixelAt(static_cast<int>(x * scale), static_cast<int>(y * scale)); };
            // Row 9 is 4 rows into the LED, and column 7 lies inside either 14-pixel half. Row 3
            // is above the LED and stays transparent.
            EXPECT_EQ(at(7, 9).getARGB(), state ? 0xFFFF0000u : 0xFF0000FFu) << scale;
            EXPECT_EQ(at(7, 3).getAlpha(), 0) << scale;
        }
}

TEST(SwitchLED, DrawsAPlainLedWithoutItsImage)
{
    SwitchLED led("Use Loaded Data", juce::Colour(0xFFFEFEFE), 10.0f, juce::Image());
    led.setBounds(0, 0, 100, 15);
    const auto off = Snapshot(led);
    led.m_State = true;
    const auto on = Snapshot(led);
    EXPECT_NE(off.getPixelAt(7, 9).getARGB(), on.getPixelAt(7, 9).getARGB());
}

TEST_F(ControlFixture, VelocityFaderFollowsTheDragInUnscaledPixels)
{
    VelIndClass fader(&state());
    fader.setBounds(35, 38, 70, 118);
    // An offset of 500 is clamped to 127, in the fader and in the shared state alike.
    fader.setValue(state().m_Velocity + 500);
    EXPECT_EQ(fader.m_Value, 127);
    EXPECT_EQ(state().m_Velocity, 127);

    PanelMouse mouse(fader);
    // The velocity is 127 minus the drag row, clamped to 0-127. Row 27 gives 100, row -40 gives
    // 127, and rows 127 and 400 give 0.
    const struct { int y, velocity; } drags[] = { { 27, 100 }, { -40, 127 }, { 127, 0 }, { 400, 0 }, { 0, 127 } };
    mouse.press(10, 60);
    for (const auto& d : drags)
    {
        mouse.dragTo(10, d.y);
        EXPECT_EQ(state().m_Velocity, d.velocity) << d.y;
        EXPECT_EQ(fader.m_Value, d.velocity);
    }

    // A press right of the track disarms until the next press on it.
    mouse.press(45, 60);
    // The press at x 45 disarms the gesture, so even a drag back over the track at x 10 leaves
    // 127.
    mouse.dragTo(10, 27);
    EXPECT_EQ(state().m_Velocity, 127);
    // At scale 1.5 the same x 45 arms, and row 27 still gives 100, as it does at scale 1.
    fader.m_Scale = 1.5f;
    mouse.press(45, 60);
    mouse.dragTo(45, 27);
    EXPECT_EQ(state().m_Velocity, 100) << "the arming width follows the scale";
}

TEST_F(ControlFixture, VelocityFaderDrawsTheValueOnItsTrack)
{
    VelIndClass fader(&state());
    for (const float scale : { 1.0f, 1.5f })
    {
        fader.m_Scale = scale;
        fader.setBounds(0, 0, static_cast<int>(70 * scale), static_cast<int>(118 * scale));
        const auto trackAt = [&](const juce::Image& image, int y) {
            return image.getPixelAt(static_cast<int>(7 * scale), static_cast<int>(y * scale));
        };
        fader.setValue(0);
        const auto empty = Snapshot(fader);
        fader.setValue(127);
        const auto full = Snapshot(fader);
        fader.setValue(64);
        const auto half = Snapshot(fader);
        // The part above the value is near black; the lit part below is the translucent track.
        EXPECT_EQ(trackAt(empty, 100).getARGB(), 0xFF101010u) << scale;
        EXPECT_NE(trackAt(full, 100).getARGB(), 0xFF101010u) << scale;
        // At 64, row 40 lies above the value and row 100 in the lit part.
        EXPECT_EQ(trackAt(half, 40).getARGB(), 0xFF101010u) << scale;
        EXPECT_NE(trackAt(half, 100).getARGB(), 0xFF101010u) << scale;
        // An out-of-table value is drawn as the nearest end.
        fader.m_Value = 900;
        EXPECT_EQ(Snapshot(fader).getPixelAt(static_cast<int>(7 * scale), static_cast<int>(30 * scale)).getARGB(),
                  trackAt(full, 30).getARGB());
    }
}
