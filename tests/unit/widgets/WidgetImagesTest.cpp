#include <gtest/gtest.h>

#include "support/ControlFixture.h"
#include "support/PanelMouse.h"
#include "resources/ImageSet.h"
#include "widgets/SwitchLED.h"
#include "widgets/VelIndClass.h"
#include "widgets/WinMovCan.h"

// The widgets drawn from the compiled-in image set: where a source pixel is opaque, the widget
// shows exactly that pixel at the place its layout gives.

namespace
{
struct Match
{
    int opaque = 0;
    int wrong = 0;
};

// Compares the drawn region at (dx, dy) with the source region (sx, sy, w, h) of image, 1:1.
Match compare(const juce::Image& drawn, int dx, int dy, const juce::Image& image, int sx, int sy, int w, int h)
{
    Match m;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            if (sx + x >= image.getWidth() || sy + y >= image.getHeight())
                continue;
            if (dx + x >= drawn.getWidth() || dy + y >= drawn.getHeight())
                continue;
            const auto source = image.getPixelAt(sx + x, sy + y);
            if (source.getAlpha() != 255)
                continue;
            ++m.opaque;
            if (drawn.getPixelAt(dx + x, dy + y) != source)
                ++m.wrong;
        }
    return m;
}

void loadKnobImages(MidiCntrState& state)
{
    const char* const names[] = { "knobDialX", "knob_indicators_blank", "knob_indicators_minus_zero_plus",
                                  "knob_indicators_shapes" };
    for (int i = 0; i < 4; ++i)
        state.m_KnobImages[i] = ImageSet::get(names[i]);
}
} // namespace

TEST_F(ControlFixture, KnobShowsTheFilmStripFrameOfItsValue)
{
    loadKnobImages(state());
    const auto strip = state().m_KnobImages[0];
    ASSERT_EQ(strip.getWidth(), 3655);
    auto knob = control(0, 8, 0, 120, HmsCont::kindKnob, 0, 100, 72);
    knob->m_KnobStyle = 3;
    const int c = (100 - 38) / 2;
    for (const int frame : { 0, 7, 30, 55, 60 })
    {
        knob->ValueChanged(frame * 2, "");
        const auto drawn = Snapshot(*knob);
        const auto m = compare(drawn, c, 8, strip, HmsCont::FrameX(frame), 0, HmsCont::kFrameSize, 55);
        EXPECT_GT(m.opaque, 500) << "frame " << frame << " has a body";
        EXPECT_EQ(m.wrong, 0) << "frame " << frame;
    }
    // The pointer turns: the last frame is not the first.
    EXPECT_GT(compare(Snapshot(*knob), c, 8, strip, HmsCont::FrameX(0), 0, 56, 55).wrong, 50);
}

TEST_F(ControlFixture, LedControlsShowTheLitOrUnlitHalfOfTheLedImage)
{
    const auto led = ImageSet::get("p8_led");
    ASSERT_EQ(led.getWidth(), 40);
    for (const int value : { 0, 1 })
    {
        auto sw = control(0, 52, 0, 1, HmsCont::kindLedSwitch, value, 95, 20);
        const auto drawn = Snapshot(*sw);
        // Unlit: the LED image alone. Lit: under the translucent glow, so only brighter red.
        if (value == 0)
        {
            const auto m = compare(drawn, 4, 4, led, 0, 0, 20, 12);
            EXPECT_GT(m.opaque, 20);
            EXPECT_EQ(m.wrong, 0);
        }
        else
        {
            const auto centre = drawn.getPixelAt(14, 10);
            const auto unlit = led.getPixelAt(10, 6);
            EXPECT_GT(centre.getRed(), unlit.getRed() + 40) << "lit is clearly brighter";
            EXPECT_GT(centre.getRed(), centre.getBlue());
        }
    }

    // Three-state at value 2, scale 1.5: the right LED lit, the left one unlit.
    auto three = control(0, 300, 0, 2, HmsCont::kindThreeState, 2, 64, 20);
    three->m_Scale = 1.5f;
    three->setSize(96, 30);
    const auto drawn = Snapshot(*three);
    EXPECT_GT(drawn.getPixelAt(75, 9).getRed(), drawn.getPixelAt(15, 9).getRed() + 40);
}

TEST_F(ControlFixture, ValueBoxSitsOnItsBoxImages)
{
    auto box = control(0, 12, 0, 19, HmsCont::kindValueBox, 5, 70, 36, 14);
    ASSERT_TRUE(box->m_LabelBoxL.isValid() && box->m_LabelBoxR.isValid() && box->m_LableGlass.isValid());
    const auto drawn = Snapshot(*box);
    // The box's left edge is the left image's edge, under the glass stretched over it: the column
    // is not empty and the area below the box (caption rows, between glyphs) is.
    EXPECT_GT(drawn.getPixelAt(0, 9).getAlpha(), 200);
    EXPECT_GT(drawn.getPixelAt(69, 9).getAlpha(), 200);
    EXPECT_EQ(drawn.getPixelAt(1, 33).getAlpha(), 0);
}

TEST(WidgetImages, SmallWidgetsDrawTheirOwnImages)
{
    // Caption icons: the unlit strip with the hovered icon from the lit one.
    WinMovCan strip(true, true, true);
    PanelMouse(strip).move(25, 8);
    auto drawn = Snapshot(strip);
    auto m = compare(drawn, 18, 2, strip.m_ImageOn, 18, 0, 16, 17);
    EXPECT_GT(m.opaque, 50);
    EXPECT_EQ(m.wrong, 0);
    m = compare(drawn, 0, 2, strip.m_ImageOff, 0, 0, 16, 17);
    EXPECT_GT(m.opaque, 50);
    EXPECT_EQ(m.wrong, 0);
    EXPECT_NE(compare(drawn, 18, 2, strip.m_ImageOff, 18, 0, 16, 17).wrong, 0) << "lit differs from unlit";

    // "Use Loaded Data": lit half of ledXx at (0, 5).
    SwitchLED led("Use Loaded Data", juce::Colour(0xFFFEFEFE), 10.0f, ImageSet::get("ledXx"));
    led.setBounds(0, 0, 100, 15);
    led.m_State = true;
    drawn = Snapshot(led);
    m = compare(drawn, 0, 5, led.m_Led, 15, 0, 13, 9);
    EXPECT_GT(m.opaque, 20);
    EXPECT_EQ(m.wrong, 0);
}

TEST_F(ControlFixture, VelocityFaderDrawsItsValueLabelImage)
{
    VelIndClass fader(&state());
    fader.setBounds(0, 0, 70, 118);
    fader.setValue(100);
    ASSERT_TRUE(fader.m_Lab.isValid());
    const auto drawn = Snapshot(fader);
    // Away from the digits: the label's left and right ends.
    const auto m = compare(drawn, 26, 16, fader.m_Lab, 0, 0, 4, 13);
    EXPECT_GT(m.opaque, 10);
    EXPECT_EQ(m.wrong, 0);
}

// An image is decoded once and shared by every widget that asks for it, and kept out of JUCE's
// image cache: that cache's purge timer runs while any of its images is held, so the plug-in's
// last instance would leave it running, to be destroyed on the host's thread at JUCE's shutdown.
TEST(WidgetImages, EachImageIsDecodedOnceAndKeptOutOfJucesImageCache)
{
    for (const char* name : { "knobDialX", "p8_led", "keyWhiteUp" })
    {
        SCOPED_TRACE(name);
        const auto image = ImageSet::get(name);
        ASSERT_TRUE(image.isValid());
        EXPECT_TRUE(ImageSet::get(name) == image) << "the same pixels, not decoded again";
        int size = 0;
        const auto* bytes = ImageSet::data(name, size);
        ASSERT_NE(bytes, nullptr);
        EXPECT_FALSE(juce::ImageCache::getFromHashCode((juce::int64) (juce::pointer_sized_int) bytes).isValid());
    }
    EXPECT_FALSE(ImageSet::get("no such image").isValid());
}
