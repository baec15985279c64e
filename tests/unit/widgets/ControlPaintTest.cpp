/*
 * Paints the parameter control over made-up images whose colours encode their own position, so a
 * pixel read from a snapshot tells which frame or image was drawn and where. The helpers build
 * these images: a film strip with one flat colour per frame and magenta gaps, flat backgrounds,
 * and a blue and red LED pair. ledAt reads a pixel back as an LED state. Each test places its
 * images in the fixture's state or in the control, resizes the control with scaleTo for 1.0 and
 * 1.5, takes a snapshot, and checks pixels at the unscaled layout positions times the scale.
 */
#include <gtest/gtest.h>

#include "support/ControlFixture.h"
#include "support/PanelMouse.h"

// Paint tests of the parameter control with our own stand-in images, so that every pixel checked
// says which part of which image was drawn where.

namespace
{
// Frame f gets red f * 4 with fixed green and blue, so the frames 0 to 60 used here stay distinct
// and fit in a byte: frame 60 has red 240.
juce::Colour frameColour(int f) { return juce::Colour(static_cast<juce::uint8>(f * 4), 200, 60); }
const juce::Colour kGap(0xFFFF00FF);

// A film strip of the knob layout: frame f is one flat colour, the gaps between frames magenta.
juce::Image codedFilmStrip()
{
    // The strip's size is fixed here; FrameX and kFrameSize decide where each frame lies within
    // it, and anything they leave uncovered stays magenta.
    juce::Image strip(juce::Image::ARGB, 3655, 55, true);
    juce::Graphics g(strip);
    g.fillAll(kGap);
    for (int f = 0; f < HmsCont::kFrames; ++f)
    {
        g.setColour(frameColour(f));
        g.fillRect(HmsCont::FrameX(f), 0, HmsCont::kFrameSize, 55);
    }
    return strip;
}

// A solid image, used for the knob backgrounds so that the colour shows which one was drawn.
juce::Image flat(int w, int h, juce::Colour c)
{
    juce::Image image(juce::Image::ARGB, w, h, true);
    juce::Graphics(image).fillAll(c);
    return image;
}

// The LED pair of "p8_led": unlit blue at x 0, lit red at x 20, 20 x 12 each.
juce::Image codedLed()
{
    juce::Image image(juce::Image::ARGB, 40, 12, true);
    juce::Graphics g(image);
    g.setColour(juce::Colour(0xFF0000FF));
    g.fillRect(0, 0, 20, 12);
    g.setColour(juce::Colour(0xFFFF0000));
    g.fillRect(20, 0, 20, 12);
    return image;
}

enum class Led { none, unlit, lit };

// The thresholds are loose so that pixels smoothed by scaling still read as the right LED; a
// translucent or mixed pixel counts as none.
Led ledAt(const juce::Image& image, int x, int y)
{
    const auto p = image.getPixelAt(x, y);
    if (p.getAlpha() < 128)
        return Led::none;
    if (p.getBlue() > 200 && p.getRed() < 80)
        return Led::unlit;
    if (p.getRed() > 150 && p.getBlue() < 100)
        return Led::lit;
    return Led::none;
}

// Scales m_Bounds rather than the current size, so a later call with 1.0 does not compound: bounds
// of 100 x 72 at 1.5 give 150 x 108.
void scaleTo(HmsCont& c, float scale)
{
    c.m_Scale = scale;
    c.setBounds(static_cast<int>(c.m_Bounds[0] * scale), static_cast<int>(c.m_Bounds[1] * scale),
                static_cast<int>(c.m_Bounds[2] * scale), static_cast<int>(c.m_Bounds[3] * scale));
}
} // namespace

TEST_F(ControlFixture, KnobCutsItsFrameFromTheFilmStrip)
{
    // Slot 0 holds the knob film strip; style 3 draws no background, so only the frame reaches the
    // image.
    state().m_KnobImages[0] = codedFilmStrip();
    // Wide enough that the whole 56 px frame lies inside the control.
    auto knob = control(0, 8, 0, 120, HmsCont::kindKnob, 0, 100, 72);
    knob->m_KnobStyle = 3;
    // Left edge of the 56 px frame in the 100 px control: (100 - 38) / 2 = 31, so the frame covers
    // columns 31 to 86.
    const int c = (100 - 38) / 2;
    // Value f * 2 over the range 0 to 120 must select frame f; the list covers both ends,
    // neighbouring pairs and the middle.
    const int frames[] = { 0, 6, 7, 18, 19, 43, 54, 55, 60 };
    for (const int f : frames)
    {
        knob->ValueChanged(f * 2, juce::String(f * 2));
        ASSERT_EQ(knob->m_Frame, f);
        const auto image = Snapshot(*knob);
        // First and last column of the frame, then its middle: a wrong x offset shows the gap.
        EXPECT_EQ(image.getPixelAt(c, 10), frameColour(f)) << "frame " << f;
        EXPECT_EQ(image.getPixelAt(c + 55, 10), frameColour(f)) << "frame " << f;
        EXPECT_EQ(image.getPixelAt(c + 28, 14), frameColour(f)) << "frame " << f;
        // Column 30 must stay empty; a frame drawn one column too far left would put ink there.
        EXPECT_EQ(image.getPixelAt(c - 1, 10).getAlpha(), 0) << "nothing left of the frame";
    }

    // At 1.5 the frame is stretched: its middle keeps the frame's colour.
    scaleTo(*knob, 1.5f);
    knob->ValueChanged(60, "60");
    const auto image = Snapshot(*knob);
    // Value 60 is frame 30; the middle point (59, 14) maps to (88, 21) at 1.5.
    EXPECT_EQ(image.getPixelAt(static_cast<int>((c + 28) * 1.5f), static_cast<int>(14 * 1.5f)), frameColour(30));
    EXPECT_EQ(image.getPixelAt(static_cast<int>((c + 2) * 1.5f), static_cast<int>(10 * 1.5f)), frameColour(30));

    // A frame outside the strip's table draws the nearest end.
    scaleTo(*knob, 1.0f);
    // Sets the frame directly, past both ends, without going through ValueChanged.
    knob->m_Frame = 999;
    EXPECT_EQ(Snapshot(*knob).getPixelAt(c + 28, 14), frameColour(60));
    knob->m_Frame = -7;
    EXPECT_EQ(Snapshot(*knob).getPixelAt(c + 28, 14), frameColour(0));
}

TEST_F(ControlFixture, KnobStyleChoosesTheBackgroundDrawnAtItsOpacity)
{
    state().m_KnobImages[1] = flat(80, 80, juce::Colour(0xFFFF0000));
    state().m_KnobImages[2] = flat(80, 80, juce::Colour(0xFF00FF00));
    state().m_KnobImages[3] = flat(80, 80, juce::Colour(0xFF0000FF));
    auto knob = control(0, 8, 0, 127, HmsCont::kindKnob, 64, 90, 72);
    // Style 0 must draw slot 1 (red), style 1 slot 2 (green) and style 2 slot 3 (blue). left is
    // each background's first column when centred in the 90 px control: 50 px wide starts at 20,
    // 70 px at 10. Style 3 draws nothing.
    const struct { int style; int left; juce::uint32 rgb; } cases[] = {
        { 0, (90 - 50) / 2, 0xFF0000 }, { 1, (90 - 50) / 2, 0x00FF00 }, { 2, (90 - 70) / 2, 0x0000FF }, { 3, -1, 0 },
    };
    for (const float scale : { 1.0f, 1.5f })
    {
        scaleTo(*knob, scale);
        for (const auto& cs : cases)
        {
            knob->m_KnobStyle = cs.style;
            const auto image = Snapshot(*knob);
            const int y = static_cast<int>(3 * scale);
            if (cs.left < 0)
            {
                EXPECT_EQ(image.getPixelAt(static_cast<int>(25 * scale), y).getAlpha(), 0);
                continue;
            }
            // One column inside the background and 3 rows down: for style 2 at 1.5 this reads (16,
            // 4).
            const auto p = image.getPixelAt(static_cast<int>((cs.left + 1) * scale), y);
            // The background must be drawn at about 0xBB alpha while keeping the exact source
            // colour.
            EXPECT_NEAR(p.getAlpha(), 0xBB, 2) << cs.style << " at " << scale;
            EXPECT_EQ(p.getARGB() & 0xFFFFFF, cs.rgb) << cs.style << " at " << scale;
            // The column just left of the background stays empty, so a wider draw fails here.
            EXPECT_EQ(image.getPixelAt(static_cast<int>((cs.left - 1) * scale), y).getAlpha(), 0) << cs.style;
        }
    }
}

TEST_F(ControlFixture, LedsShowTheirStatesAndNothingForAnUnknownValue)
{
    struct Case
    {
        int kind, width, value;
        Led first, second;   // LEDs at the kind's places
    };
    const Case cases[] = {
        { HmsCont::kindLedSwitch, 95, 0, Led::unlit, Led::none },
        { HmsCont::kindLedSwitch, 95, 1, Led::lit, Led::none },
        { HmsCont::kindLedSwitch, 95, -1, Led::none, Led::none },
        { HmsCont::kindThreeState, 64, 0, Led::unlit, Led::unlit },
        { HmsCont::kindThreeState, 64, 1, Led::lit, Led::unlit },
        { HmsCont::kindThreeState, 64, 2, Led::unlit, Led::lit },
        { HmsCont::kindThreeState, 64, 3, Led::none, Led::none },
        { HmsCont::kindCentredLed, 40, 0, Led::unlit, Led::none },
        { HmsCont::kindCentredLed, 40, 1, Led::lit, Led::none },
    };
    for (const float scale : { 1.0f, 1.5f })
    {
        for (const auto& c : cases)
        {
            // Range 0 to 2 for the three-state kind, 0 to 1 for the others; the height is 32 for
            // all.
            auto sw = control(0, 52, 0, c.kind == HmsCont::kindThreeState ? 2 : 1, c.kind, 0, c.width, 32);
            sw->m_Led = codedLed();
            scaleTo(*sw, scale);
            sw->m_Value = c.value;   // as an owner forcing a refresh may leave it
            const auto image = Snapshot(*sw);
            const auto s = [scale](int v) { return static_cast<int>(v * scale); };
            // LED centres: kind 1 sits at the unscaled (4, 4); the others scale with the control.
            juce::Point<int> first, second;
            if (c.kind == HmsCont::kindLedSwitch)
                first = { 4 + s(10), 4 + s(6) };
            else if (c.kind == HmsCont::kindThreeState)
            {
                // Three-state LEDs are centred at x 10 and x 50 of the unscaled layout; the
                // centred LED's 20 px starts at (40 - 20) / 2 = 10, so its centre is x 20.
                first = { s(10), s(6) };
                second = { s(50), s(6) };
            }
            else
                first = { s((40 - 20) / 2 + 10), s(6) };
            EXPECT_EQ(ledAt(image, first.x, first.y), c.first) << c.kind << "/" << c.value << " at " << scale;
            // Only the three-state kind has a second LED; an out-of-range value such as 3 or -1
            // must light neither.
            if (c.kind == HmsCont::kindThreeState)
            {
                EXPECT_EQ(ledAt(image, second.x, second.y), c.second) << c.kind << "/" << c.value << " at " << scale;
            }
        }
    }
}

TEST_F(ControlFixture, ValueBoxDrawsItsValueTextInTheBoxAndTheCaptionBelow)
{
    for (const float scale : { 1.0f, 1.5f })
    {
        auto box = control(0, 12, 0, 19, HmsCont::kindValueBox, 5, 70, 36, 14);
        scaleTo(*box, scale);
        const auto image = Snapshot(*box);
        // Counts value-coloured pixels in the rows above 18 and value- or white-coloured pixels
        // from row 20 down, all scaled; rows 18 and 19 are a margin checked by neither.
        int valueInk = 0, captionInk = 0, valueInkBelow = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto p = image.getPixelAt(x, y);
                // The value's colour 0xFFB6FFFD: cyan, never in the caption.
                const bool cyan = p.getAlpha() > 200 && p.getGreen() > 200 && p.getBlue() > 200 && p.getRed() < 200
                                  && p.getRed() > 100;
                // White stands for the caption text.
                const bool white = p.getAlpha() > 200 && p.getRed() > 230 && p.getGreen() > 230 && p.getBlue() > 230;
                if (cyan && y < static_cast<int>(18 * scale))
                    ++valueInk;
                if (cyan && y >= static_cast<int>(20 * scale))
                    ++valueInkBelow;
                if (white && y >= static_cast<int>(20 * scale))
                    ++captionInk;
            }
        EXPECT_GT(valueInk, 5) << scale;
        EXPECT_EQ(valueInkBelow, 0) << scale;
        EXPECT_GT(captionInk, 5) << scale;
        // The value text must be the same at both scales.
        EXPECT_EQ(box->m_ValueText, "Tines");
    }
}
