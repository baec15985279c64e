// Our own lettering for the logos, and the About picture.
#include "ImageTable.h"
#include "Lettering.h"
#include "Painters.h"

namespace
{
using Rect = juce::Rectangle<float>;
using juce::Colour;
// kLetters is the light colour for the lettering, rings and rules of every logo, the splash and
// the icon, and kRed is the accent, so all of them share one pair of colours.
const Colour kLetters(0xfff2f2f2);
const Colour kRed(0xffc23a48);

// `text` stroked in `colour`, centred horizontally on cx with its cap top at `top`.
void lettering(juce::Graphics& g, const juce::String& text, float cx, float top, float height, float tracking,
               float stroke, Colour colour)
{
    // Lettering::width gives the full width that the outline will take, so starting half of it
    // left of cx centres the text: for a width of 200 and cx 137.5 the text starts at x 37.5.
    const float x = cx - Lettering::width(text, height, tracking) * 0.5f;
    g.setColour(colour);
    g.fillPath(Lettering::outline(text, x, top, height, tracking, stroke));
}
} // namespace

void Art::prophetLogoWhite(juce::Image& image)
{
    juce::Graphics g(image);
    // Tracking is in units of the cap height, so 0.42 of 31 puts about 13 px between letters.
    lettering(g, "PROPHET", 137.5f, 6.0f, 31.0f, 0.42f, 3.6f, kLetters);
}

void Art::p12Logo(juce::Image& image)
{
    juce::Graphics g(image);
    g.setColour(kLetters.withAlpha(0.85f));
    // The 2.4 px stroke is centred on the rectangle's edge, so the 1.5 inset keeps its outer 1.2
    // px right of x 0 and below y 0.
    g.drawRoundedRectangle(Rect(1.5f, 1.5f, 110.0f, 53.0f), 9.0f, 2.4f);
    // 56.5 is the rectangle's centre, 1.5 + 110 / 2, so the digits sit in the middle of the frame.
    lettering(g, "12", 56.5f, 9.0f, 38.0f, 0.1f, 5.5f, kLetters);
}

void Art::hmLogo(juce::Image& image)
{
    juce::Graphics g(image);
    // Emblem: a wave in a ring, above the name.
    const Rect ring(164.5f, 6.0f, 60.0f, 60.0f);
    g.setColour(kRed);
    g.drawEllipse(ring, 3.0f);
    juce::Path wave;
    // The ring's centre is (194.5, 36). The name, the grey rule and the red bar below are all
    // centred on x 194.5 as well.
    const float cx = ring.getCentreX(), cy = ring.getCentreY();
    wave.startNewSubPath(cx - 20.0f, cy);
    // The two cubics make an S: the first half rises 22 px above the centre line and the second
    // dips 22 px below it. Its ends at cx ± 20 stay inside the ring's radius of 30.
    wave.cubicTo(cx - 12.0f, cy - 22.0f, cx - 8.0f, cy - 22.0f, cx, cy);
    wave.cubicTo(cx + 8.0f, cy + 22.0f, cx + 12.0f, cy + 22.0f, cx + 20.0f, cy);
    g.setColour(kLetters);
    g.strokePath(wave, juce::PathStrokeType(3.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    lettering(g, "HARLOWMERE", 194.5f, 86.0f, 30.0f, 0.3f, 3.4f, kLetters);
    g.setColour(kLetters.withAlpha(0.5f));
    // The rule spans 40 to 349, centred on 194.5. The red bar drawn next spans the ring's width,
    // 164.5 to 224.5.
    g.fillRect(Rect(40.0f, 134.0f, 309.0f, 1.5f));
    g.setColour(kRed);
    g.fillRect(Rect(164.5f, 141.0f, 60.0f, 3.0f));
}

void Art::p12Splash(juce::Image& image)
{
    // Shown at 460 x 260 with the version line at (36, 100) of the shown size: that band of the
    // picture stays empty.
    juce::Graphics g(image);
    const Rect all = image.getBounds().toFloat();
    Painters::verticalGradient(g, all, Colour(0xff24262b), Colour(0xff0a0b0d));
    g.setColour(Colour(0xff700010));
    g.fillRect(all.withHeight(5.0f));
    g.setColour(Colour(0x40ffffff));
    g.fillRect(Rect(0.0f, 5.0f, all.getWidth(), 1.0f));

    const float left = 38.0f;
    g.setColour(kLetters);
    g.fillPath(Lettering::outline("PROPHET", left, 36.0f, 38.0f, 0.38f, 4.2f));
    // "12" starts 22 px after the measured end of "PROPHET", so it follows the word whatever the
    // letters' widths are.
    const float after = left + Lettering::width("PROPHET", 38.0f, 0.38f) + 22.0f;
    g.setColour(kRed);
    g.fillPath(Lettering::outline("12", after, 36.0f, 38.0f, 0.1f, 4.2f));
    g.setColour(kLetters.withAlpha(0.55f));
    g.fillPath(Lettering::outline("HARLOWMERE", left + 1.0f, 88.0f, 10.0f, 0.5f, 1.4f));

    g.setColour(Colour(0x30ffffff));
    // The separator leaves the same margin, `left`, at both ends.
    g.fillRect(Rect(left, 182.0f, all.getWidth() - 2.0f * left, 1.0f));
    // A row of knobs along the bottom, turned to different settings.
    const float angles[5] = {-1.8f, -0.6f, 0.4f, 1.2f, 2.0f};
    for (int k = 0; k < 5; ++k)
    {
        // The knobs are 78 px apart. Their centres are at x 77, 155, 233, 311 and 389 for k = 0 to
        // 4.
        const juce::Point<float> c(left + 39.0f + 78.0f * static_cast<float>(k), 240.0f);
        Painters::knobScale(g, c, 27.0f, 32.0f, 11, Colour(0xff9da2aa));
        g.setColour(Colour(0x88000000));
        // The shadow disc has a radius of 23 and is centred at (c.x + 2, c.y + 4). It lies one
        // pixel wider than the 22 px knob, down and to the right, so it shows as a cast shadow.
        g.fillEllipse(c.x - 21.0f, c.y - 19.0f, 46.0f, 46.0f);
        Painters::knob(g, c, 22.0f, angles[k]);
    }
}

void Art::appIcon(juce::Image& image)
{
    // The splash's colours on a rounded tile: "P12" over a knob, readable down to 32 x 32.
    juce::Graphics g(image);
    const Rect tile = image.getBounds().toFloat().reduced(8.0f);
    juce::Path shape;
    shape.addRoundedRectangle(tile, 36.0f);
    // The clip to the rounded shape gives the gradient and the top band rounded corners. Restoring
    // it before the outline is stroked keeps the stroke's outer half from being cut off.
    g.saveState();
    g.reduceClipRegion(shape);
    Painters::verticalGradient(g, tile, Colour(0xff2c2e34), Colour(0xff0a0b0d));
    g.setColour(Colour(0xff700010));
    g.fillRect(tile.withHeight(22.0f));
    g.restoreState();
    g.setColour(kLetters.withAlpha(0.35f));
    g.strokePath(shape, juce::PathStrokeType(3.0f));

    const float cx = tile.getCentreX();
    const float top = 52.0f, height = 70.0f, tracking = 0.16f, stroke = 10.0f;
    const float whole = Lettering::width("P12", height, tracking);
    const float x = cx - whole * 0.5f;
    // The width of "P12" minus that of "12" is used as P's advance. Drawing "12" there in red puts
    // it where it would stand in the whole string.
    const float pAdvance = whole - Lettering::width("12", height, tracking);
    g.setColour(kLetters);
    g.fillPath(Lettering::outline("P", x, top, height, tracking, stroke));
    g.setColour(kRed);
    g.fillPath(Lettering::outline("12", x + pAdvance, top, height, tracking, stroke));

    Painters::knobScale(g, { cx, 190.0f }, 34.0f, 44.0f, 11, kLetters.withAlpha(0.6f));
    Painters::knob(g, { cx, 190.0f }, 28.0f, 0.6f);
}
