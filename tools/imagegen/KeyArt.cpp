// Piano keys, the key strips and the wheels of the keyboard drawer.
#include <cmath>

#include "ImageTable.h"
#include "Painters.h"

namespace
{
using Rect = juce::Rectangle<float>;
using juce::Colour;
constexpr float kPi = 3.14159265f;

// A white key: ivory face, shaded under the key rail, a front lip that is shorter when pressed.
// A pressed key is tinted red, so a key lit by a sounding note is seen at a glance.
void whiteKey(juce::Image& image, bool down)
{
    juce::Graphics g(image);
    const Rect key(0.0f, 0.0f, 24.0f, 152.0f);
    const float lip = down ? 5.0f : 10.0f;
    juce::ColourGradient face(Colour(down ? 0xffc27a73 : 0xffd8d5ce), 0.0f, 0.0f,
                              Colour(down ? 0xffeab2ab : 0xfffbfaf6), 0.0f, key.getBottom() - lip, false);
    face.addColour(0.12, Colour(down ? 0xffd9948c : 0xfff1efe9));
    g.setGradientFill(face);
    g.fillRoundedRectangle(key.withTrimmedBottom(lip - 3.0f), 2.0f);
    g.setGradientFill(juce::ColourGradient(Colour(down ? 0xffd3968f : 0xffe6e3dc), 0.0f, key.getBottom() - lip,
                                           Colour(0xffa9a59d), 0.0f, key.getBottom(), false));
    g.fillRoundedRectangle(key.withTop(key.getBottom() - lip), 2.5f);
    g.setColour(Colour(0x60ffffff));
    g.fillRect(Rect(0.0f, 0.0f, 1.0f, key.getBottom() - lip));
    g.setColour(Colour(0x30000000));
    g.fillRect(Rect(23.0f, 0.0f, 1.0f, key.getBottom() - lip));
    if (down)
    {
        // The rail's shadow falls further onto a pressed key.
        Painters::verticalGradient(g, Rect(0.0f, 0.0f, 24.0f, 14.0f), Colour(0x60000000), Colour(0x00000000));
    }
}

// A black key: dark body with a lighter top surface and a front bevel, short when pressed.
void blackKey(juce::Image& image, bool down)
{
    juce::Graphics g(image);
    const Rect key(0.0f, 0.0f, 16.0f, 100.0f);
    g.setColour(Colour(0xff050506));
    g.fillRoundedRectangle(key, 2.0f);
    const float front = down ? 4.0f : 11.0f;
    const Rect top(1.5f, 0.0f, 13.0f, key.getBottom() - front);
    g.setGradientFill(juce::ColourGradient(Colour(down ? 0xff3c0f12 : 0xff18191c), 0.0f, 0.0f,
                                           Colour(down ? 0xff7a1e24 : 0xff34363b), 0.0f, top.getBottom(), false));
    g.fillRoundedRectangle(top, 1.5f);
    g.setGradientFill(juce::ColourGradient(Colour(down ? 0xff5c171c : 0xff4a4c52), 0.0f, top.getBottom(),
                                           Colour(0xff0c0c0e), 0.0f, key.getBottom(), false));
    g.fillRoundedRectangle(Rect(1.0f, top.getBottom(), 14.0f, front - 1.0f), 1.5f);
    if (!down)
    {
        g.setColour(Colour(0x28ffffff));
        g.fillRect(Rect(2.5f, 2.0f, 1.0f, top.getHeight() - 4.0f));
    }
}

// One wheel frame: a ribbed rubber cylinder turned by `turn` radians, with a light marker line
// at its centre line, so the marker climbs as the frame number rises.
void wheelFrame(juce::Graphics& g, float turn)
{
    const Rect body(4.0f, 6.0f, 46.0f, 188.0f);
    const float cy = body.getCentreY(), radius = body.getHeight() * 0.5f;
    juce::ColourGradient shade(Colour(0xff08080a), 0.0f, body.getY(), Colour(0xff08080a), 0.0f, body.getBottom(), false);
    shade.addColour(0.25, Colour(0xff2a2c31));
    shade.addColour(0.5, Colour(0xff3b3e44));
    shade.addColour(0.75, Colour(0xff2a2c31));
    g.setGradientFill(shade);
    g.fillRoundedRectangle(body, 4.0f);

    auto yOf = [cy, radius](float a) { return cy - radius * std::sin(a); };
    const float step = 9.0f * kPi / 180.0f;
    for (int k = -12; k <= 12; ++k)
    {
        const float a = turn + step * (static_cast<float>(k) + 0.5f);
        if (std::abs(a) > 0.47f * kPi)
            continue;
        const float facing = std::cos(a);
        const float y = yOf(a);
        g.setColour(Colour(0xff000000).withAlpha(0.65f * facing));
        g.fillRect(Rect(body.getX() + 1.0f, y - 1.2f * facing, body.getWidth() - 2.0f, 2.0f * facing + 0.4f));
        g.setColour(Colour(0xffffffff).withAlpha(0.14f * facing));
        g.fillRect(Rect(body.getX() + 1.0f, y + 1.0f * facing, body.getWidth() - 2.0f, 0.8f * facing + 0.3f));
    }
    const float facing = std::cos(turn);
    const float y = yOf(turn);
    g.setColour(Colour(0xaa000000));
    g.fillRect(Rect(body.getX() + 1.0f, y - 2.6f * facing, body.getWidth() - 2.0f, 5.2f * facing + 0.5f));
    g.setColour(Colour(0xffece6d8));
    g.fillRect(Rect(body.getX() + 1.0f, y - 1.6f * facing, body.getWidth() - 2.0f, 3.2f * facing + 0.3f));

    // The cylinder's rounded sides.
    g.setGradientFill(juce::ColourGradient(Colour(0x90000000), body.getX(), 0.0f, Colour(0x00000000), body.getX() + 9.0f, 0.0f, false));
    g.fillRect(body.withWidth(9.0f));
    g.setGradientFill(juce::ColourGradient(Colour(0x00000000), body.getRight() - 9.0f, 0.0f, Colour(0x90000000), body.getRight(), 0.0f, false));
    g.fillRect(body.withLeft(body.getRight() - 9.0f));
    g.setColour(Colour(0xff000000));
    g.drawRoundedRectangle(body.reduced(0.5f), 4.0f, 1.0f);
}
} // namespace

void Art::keyWhiteUp(juce::Image& image) { whiteKey(image, false); }

void Art::keyWhiteDn(juce::Image& image) { whiteKey(image, true); }

void Art::keyBlackUp(juce::Image& image) { blackKey(image, false); }

void Art::keyBlackDn(juce::Image& image) { blackKey(image, true); }

void Art::uOct127(juce::Image& image)
{
    juce::Graphics g(image);
    Painters::keyboardStrip(g, image.getBounds().toFloat(), 25.0f, 128, 0.6f);
}

void Art::uOct127Wide(juce::Image& image)
{
    juce::Graphics g(image);
    Painters::keyboardStrip(g, image.getBounds().toFloat(), 49.0f, 128, 0.62f);
}

void Art::modWheelFilmstrip(juce::Image& image)
{
    // 35 frames of 55 x 200, 54 px apart: neighbouring frames share a column, so each frame
    // keeps its art inside columns 4-50; frame 17 is the centre (marker level).
    juce::Graphics g(image);
    for (int f = 0; f < 35; ++f)
    {
        juce::Graphics::ScopedSaveState state(g);
        g.reduceClipRegion(54 * f + 1, 0, 53, 200);
        g.setOrigin(54 * f, 0);
        wheelFrame(g, static_cast<float>(f - 17) * 3.4f * kPi / 180.0f);
    }
}
