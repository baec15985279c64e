// Boxes, displays, LEDs, buttons and the other panel parts.
#include "ImageTable.h"
#include "Painters.h"

namespace
{
using Rect = juce::Rectangle<float>;
using juce::Colour;

const Colour kLedRed(0xffe8392c);
const Colour kAccent(0xff76d8f8);           // light cyan of the value texts and marks
const Colour kDisplayTop(0xff081013);       // value-box and display glass, dark teal
const Colour kDisplayBottom(0xff13242b);
const Colour kGraphiteTop(0xff575c64);
const Colour kGraphiteBottom(0xff2a2d32);

Rect whole(const juce::Image& image) { return image.getBounds().toFloat(); }

// The value box is one long sunken display; its left image is the box cut open on the right and
// its right image is the box's closing end, so the two join wherever the end is placed.
void valueBoxPiece(juce::Image& image, float boxX)
{
    juce::Graphics g(image);
    Painters::sunkenBox(g, Rect(boxX, 0.0f, 240.0f, 18.0f), 4.0f, kDisplayTop, kDisplayBottom);
}

// A check box face: the box, and a tick or a pressed ring.
void checkBox(juce::Image& image, bool ticked, bool pressed)
{
    juce::Graphics g(image);
    const Rect box(5.0f, 0.5f, 10.0f, 10.0f);
    Painters::sunkenBox(g, box, 2.0f, Colour(pressed ? 0xff2c3238 : 0xff0c0d0f), Colour(pressed ? 0xff3a424a : 0xff1c1e22));
    g.setColour(pressed ? kAccent : Colour(0xff70757d));
    g.drawRoundedRectangle(box.reduced(0.5f), 2.0f, 1.0f);
    if (ticked)
    {
        juce::Path tick;
        tick.startNewSubPath(7.4f, 5.6f);
        tick.lineTo(9.4f, 7.8f);
        tick.lineTo(12.8f, 2.9f);
        g.setColour(kAccent);
        g.strokePath(tick, juce::PathStrokeType(1.7f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
}

void triangle(juce::Graphics& g, juce::Point<float> c, float size, bool pointsLeft, Colour colour)
{
    juce::Path p;
    const float d = pointsLeft ? -1.0f : 1.0f;
    p.addTriangle(c.x + d * size, c.y, c.x - d * size * 0.7f, c.y - size, c.x - d * size * 0.7f, c.y + size);
    g.setColour(colour);
    g.fillPath(p);
}

// The delay slider: arrow buttons at both ends and the lit bar between them.
void rateSlider(juce::Image& image, bool pressed)
{
    juce::Graphics g(image);
    g.fillAll(Colour(0xff141518));
    for (float x : {0.0f, 182.0f})
    {
        const Rect button(x, 0.0f, 18.0f, 18.0f);
        Painters::raisedBody(g, button, 3.0f, Colour(pressed ? 0xff3a8aa6 : 0xff4a4e56),
                             Colour(pressed ? 0xff1d4f60 : 0xff26292e));
        triangle(g, button.getCentre(), 4.0f, x < 1.0f, Colour(pressed ? 0xffffffff : 0xffc9ccd2));
    }
    const Rect bar(18.0f, 0.0f, 164.0f, 18.0f);
    g.setColour(Colour(0xff3a3c41));
    g.fillRect(bar);
    Painters::verticalGradient(g, bar.reduced(0.0f, 1.0f), Colour(0xff3a9bb8), Colour(0xff17495a));
    Painters::glassSheen(g, bar.reduced(0.0f, 1.0f), 0.0f, 0.18f);
}

// A rounded grip handle with three ridges across it.
void thumb(juce::Image& image, Rect body, float corner, Colour top, Colour bottom)
{
    juce::Graphics g(image);
    Painters::raisedBody(g, body, corner, top, bottom);
    for (int k = -1; k <= 1; ++k)
    {
        const float y = body.getCentreY() + 3.0f * static_cast<float>(k);
        g.setColour(Colour(0x70000000));
        g.fillRect(Rect(body.getX() + 3.0f, y, body.getWidth() - 6.0f, 1.0f));
        g.setColour(Colour(0x30ffffff));
        g.fillRect(Rect(body.getX() + 3.0f, y + 1.0f, body.getWidth() - 6.0f, 1.0f));
    }
}

// Caption icons: close, minimise and full screen, 16 px wide at x 0, 18 and 34.
void captionIcons(juce::Image& image, bool lit)
{
    juce::Graphics g(image);
    const float xs[3] = {0.0f, 18.0f, 34.0f};
    for (int i = 0; i < 3; ++i)
    {
        const Rect icon(xs[i] + 0.5f, 0.5f, 15.0f, 15.0f);
        if (!lit)
            Painters::raisedBody(g, icon, 4.0f, Colour(0xff3a3d43), Colour(0xff23252a));
        else if (i == 0)
            Painters::raisedBody(g, icon, 4.0f, Colour(0xffd8454e), Colour(0xff98222e));
        else
            Painters::raisedBody(g, icon, 4.0f, Colour(0xff6f757f), Colour(0xff454a52));
        g.setColour(lit ? Colour(0xffffffff) : Colour(0xff8d929a));
        const auto c = icon.getCentre();
        if (i == 0)
        {
            g.drawLine(c.x - 3.2f, c.y - 3.2f, c.x + 3.2f, c.y + 3.2f, 1.6f);
            g.drawLine(c.x - 3.2f, c.y + 3.2f, c.x + 3.2f, c.y - 3.2f, 1.6f);
        }
        else if (i == 1)
            g.drawLine(c.x - 3.8f, c.y + 0.5f, c.x + 3.8f, c.y + 0.5f, 1.8f);
        else
            g.drawRect(Rect(c.x - 3.8f, c.y - 3.3f, 7.6f, 6.6f), 1.4f);
    }
}

// The library button: a graphite body with rounded ends at double resolution; the left image is
// the whole body from its left end, the right image its last 10 columns.
void libButton(juce::Image& image, float bodyX)
{
    juce::Graphics g(image);
    Painters::raisedBody(g, Rect(bodyX, 3.0f, 198.0f, 42.0f), 8.0f, kGraphiteTop, kGraphiteBottom);
}
} // namespace

void Art::labelBoxL(juce::Image& image) { valueBoxPiece(image, 0.0f); }

void Art::labelBoxR(juce::Image& image) { valueBoxPiece(image, 14.0f - 240.0f); }

void Art::lableGlass(juce::Image& image)
{
    // Stretched from its left 100 columns over the whole box, so it runs on past the right edge.
    juce::Graphics g(image);
    Painters::glassSheen(g, Rect(1.5f, 1.0f, 140.0f, 15.0f), 3.0f, 0.16f);
}

void Art::p8Led(juce::Image& image) { Painters::ledPair(image, 20, 20, kLedRed); }

void Art::ledXx(juce::Image& image) { Painters::ledPair(image, 14, 15, kLedRed); }

void Art::lab(juce::Image& image)
{
    // The velocity fader's value window.
    juce::Graphics g(image);
    Painters::sunkenBox(g, whole(image), 3.0f, kDisplayTop, kDisplayBottom);
    Painters::glassSheen(g, whole(image).reduced(1.5f), 2.0f, 0.08f);
}

void Art::oLcd(juce::Image& image)
{
    juce::Graphics g(image);
    Painters::raisedBody(g, whole(image), 7.0f, Colour(0xff34373d), Colour(0xff141518));
    const Rect glass = whole(image).reduced(5.0f);
    Painters::sunkenBox(g, glass, 4.0f, kDisplayTop, kDisplayBottom);
    Painters::glassSheen(g, glass.reduced(2.0f), 3.0f, 0.07f);
}

void Art::envBk(juce::Image& image)
{
    juce::Graphics g(image);
    const Rect box = whole(image);
    Painters::sunkenBox(g, box, 4.0f, Colour(0xff0b0d0f), Colour(0xff171a1e));
    // The editor's envelope starts at x 12 of this image, peaks at y 11 and rests on y 65.
    g.setColour(Colour(0x14ffffff));
    for (float x = 12.0f + 19.0f; x < box.getRight() - 4.0f; x += 19.0f)
        g.fillRect(Rect(x, 5.0f, 1.0f, 60.0f));
    for (float y : {11.0f, 24.5f, 38.0f, 51.5f})
        g.fillRect(Rect(5.0f, y, box.getWidth() - 10.0f, 1.0f));
    g.setColour(Colour(0x38ffffff));
    g.fillRect(Rect(5.0f, 65.0f, box.getWidth() - 10.0f, 1.0f));
    g.fillRect(Rect(12.0f, 5.0f, 1.0f, 61.0f));
}

void Art::envGlass(juce::Image& image)
{
    // Drawn at a fifth of its strength over the envelope: a clear reflection on the upper half.
    juce::Graphics g(image);
    Painters::glassSheen(g, whole(image).reduced(1.0f), 4.0f, 0.9f);
}

void Art::shapeFrame(juce::Image& image)
{
    juce::Graphics g(image);
    Painters::raisedBody(g, whole(image), 3.0f, Colour(0xff4d5158), Colour(0xff1d1f23));
    g.setColour(Colour(0xff000000));
    g.fillRect(Rect(2.0f, 2.0f, 32.0f, 17.0f));
}

void Art::sliderP(juce::Image& image)
{
    juce::Graphics g(image);
    Painters::sunkenBox(g, whole(image), 5.0f, Colour(0xff0e0f12), Colour(0xff1b1d21));
    // Unlit cells under the two columns the slider lights: pressure at x 6, value at x 21.
    for (int j = 0; j < 9; ++j)
    {
        const float y = 9.0f + 13.0f * static_cast<float>(j);
        for (float x : {6.0f, 21.0f})
        {
            const bool value = x > 10.0f;
            g.setColour(Colour(value ? 0xff2e1414 : 0xff2a2b2f));
            g.fillRect(Rect(x, y, 8.0f, 8.0f));
            g.setColour(Colour(value ? 0xff4a2020 : 0xff3c3e43));
            g.drawRect(Rect(x, y, 8.0f, 8.0f), 1.0f);
        }
    }
    g.setColour(Colour(0x18ffffff));
    g.fillRect(Rect(17.5f, 9.0f, 1.0f, 112.0f));
}

void Art::slidPadP(juce::Image& image)
{
    juce::Graphics g(image);
    const Rect pad = whole(image);
    Painters::sunkenBox(g, pad, 4.0f, Colour(0xff101215), Colour(0xff1c1f24));
    g.setColour(Colour(0x12ffffff));
    for (int k = 1; k < 8; ++k)
    {
        const float p = 1.0f + 11.0f * static_cast<float>(k);
        g.fillRect(Rect(p, 3.0f, 1.0f, 84.0f));
        g.fillRect(Rect(3.0f, p, 84.0f, 1.0f));
    }
    g.setColour(Colour(0x28ffffff));
    g.fillRect(Rect(45.0f, 3.0f, 1.0f, 84.0f));
    g.fillRect(Rect(3.0f, 45.0f, 84.0f, 1.0f));
}

void Art::suvTmb(juce::Image& image) { thumb(image, Rect(1.0f, 0.0f, 12.0f, 31.0f), 4.0f, Colour(0xff9ca1a8), Colour(0xff5c6168)); }

void Art::suvGridTmb(juce::Image& image) { thumb(image, Rect(1.0f, 0.0f, 23.0f, 43.0f), 5.0f, Colour(0xff8a8f97), Colour(0xff50545b)); }

void Art::buttSlvL(juce::Image& image)
{
    // The scroll bar stretches the slice at x 5, rows 0-13, over its ends and its thumb.
    juce::Graphics g(image);
    Painters::raisedBody(g, Rect(0.0f, 0.0f, 153.0f, 14.0f), 3.0f, Colour(0xff5d626a), Colour(0xff2a2d32));
    Painters::verticalGradient(g, Rect(1.0f, 14.0f, 151.0f, 2.0f), Colour(0x60000000), Colour(0x00000000));
}

void Art::buttonSlv(juce::Image& image)
{
    juce::Graphics g(image);
    Painters::raisedBody(g, whole(image), 3.0f, Colour(0xffdcdee1), Colour(0xffa4a8ae));
    g.setColour(Colour(0x50000000));
    g.fillRect(Rect(38.0f, 2.0f, 1.0f, 10.0f));
    g.setColour(Colour(0x70ffffff));
    g.fillRect(Rect(39.0f, 2.0f, 1.0f, 10.0f));
    // Up-down grip of the resize handle.
    juce::Path arrows;
    arrows.addTriangle(44.5f, 2.5f, 41.5f, 5.8f, 47.5f, 5.8f);
    arrows.addTriangle(44.5f, 11.5f, 41.5f, 8.2f, 47.5f, 8.2f);
    g.setColour(Colour(0xff33363b));
    g.fillPath(arrows);
}

void Art::checkOff(juce::Image& image) { checkBox(image, false, false); }

void Art::checkOn(juce::Image& image) { checkBox(image, true, false); }

void Art::checkDown(juce::Image& image) { checkBox(image, false, true); }

void Art::rateSliderUp(juce::Image& image) { rateSlider(image, false); }

void Art::rateSliderDown(juce::Image& image) { rateSlider(image, true); }

void Art::bigX(juce::Image& image)
{
    juce::Graphics g(image);
    const Rect disc = whole(image).reduced(1.5f);
    g.setColour(Colour(0xff17212a));
    g.fillEllipse(disc);
    g.setColour(Colour(0xff5f8fae));
    g.drawEllipse(disc, 2.2f);
    g.setColour(Colour(0xffdce8f0));
    g.drawLine(10.0f, 10.0f, 20.0f, 20.0f, 2.8f);
    g.drawLine(10.0f, 20.0f, 20.0f, 10.0f, 2.8f);
}

void Art::captionIconsOff(juce::Image& image) { captionIcons(image, false); }

void Art::captionIconsOn(juce::Image& image) { captionIcons(image, true); }

void Art::buttonGray18(juce::Image& image)
{
    // The category buttons stretch the top half (rows 0-8) to their height: columns 0-1 are the
    // left edge, 2-11 the face, 98-99 the right edge. The lower half is the face's darker lower part.
    juce::Graphics g(image);
    Painters::verticalGradient(g, Rect(0.0f, 0.0f, 100.0f, 9.0f), Colour(0xffc6c9cd), Colour(0xff989ba0));
    Painters::verticalGradient(g, Rect(0.0f, 9.0f, 100.0f, 9.0f), Colour(0xff92959a), Colour(0xff7a7d82));
    g.setColour(Colour(0xffe2e4e7));
    g.fillRect(Rect(1.0f, 0.0f, 98.0f, 1.0f));
    g.setColour(Colour(0xff6c6f74));
    g.fillRect(Rect(0.0f, 8.0f, 100.0f, 1.0f));
    g.fillRect(Rect(0.0f, 17.0f, 100.0f, 1.0f));
    g.setColour(Colour(0xff4a4c50));
    g.fillRect(Rect(0.0f, 0.0f, 1.0f, 18.0f));
    g.fillRect(Rect(99.0f, 0.0f, 1.0f, 18.0f));
    g.setColour(Colour(0xffe2e4e7));
    g.fillRect(Rect(1.0f, 1.0f, 1.0f, 7.0f));
    g.setColour(Colour(0xff8c8f94));
    g.fillRect(Rect(98.0f, 1.0f, 1.0f, 7.0f));
}

void Art::libButLeft(juce::Image& image) { libButton(image, 1.0f); }

void Art::libButRight(juce::Image& image) { libButton(image, 1.0f - 190.0f); }

void Art::topSide(juce::Image& image)
{
    juce::Graphics g(image);
    Painters::verticalGradient(g, whole(image), Colour(0xff33363b), Colour(0xff1a1b1e));
    Painters::brushed(g, image.getBounds(), 0.05f, 11u);
    g.setColour(Colour(0xff5c6066));
    g.fillRect(Rect(0.0f, 0.0f, 100.0f, 1.0f));
    g.setColour(Colour(0xff050506));
    g.fillRect(Rect(0.0f, 19.0f, 100.0f, 1.0f));
}

void Art::wheelShadowBevel(juce::Image& image)
{
    // The drawer draws the wheel so that it lies over x 2-60 of this well; the ticks on the
    // right mark the wheel's travel with its centre.
    juce::Graphics g(image);
    const Rect slot(2.0f, 3.0f, 58.0f, 200.0f);
    g.setGradientFill(juce::ColourGradient(Colour(0x90000000), 0.0f, 0.0f, Colour(0x40ffffff), 0.0f, 206.0f, false));
    g.drawRoundedRectangle(slot.expanded(1.5f), 10.0f, 1.5f);
    Painters::sunkenBox(g, slot, 9.0f, Colour(0xff020203), Colour(0xff0e0f10));
    for (int k = -4; k <= 4; ++k)
    {
        const float y = 103.0f + 18.0f * static_cast<float>(k);
        const bool centre = k == 0;
        g.setColour(Colour(centre ? 0xffb4b8be : 0xff50545a));
        g.fillRect(Rect(65.0f, y - (centre ? 1.0f : 0.5f), centre ? 13.0f : 8.0f, centre ? 2.0f : 1.0f));
    }
}
