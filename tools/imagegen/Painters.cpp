/*
 * Draws the shared looks: knobs, their tick scales and film strips, LEDs, raised and sunken
 * bodies, glass sheen, gradients, brushed streaks and piano keys. All angles go through polar(),
 * where 0 points up and positive turns clockwise. knobScale and knobStrip both spread their index
 * evenly over ±kTravel, so tick i of n ticks and frame i of n frames point the same way. Each
 * helper sets the colour or fill of the Graphics it is given and leaves it set; only knobStrip
 * saves and restores state, once per frame. Streaks in brushed() depend only on the seed and the
 * area, so every run repeats them.
 */
#include "Painters.h"

#include <cmath>
#include <cstdint>

namespace
{
constexpr float kPi = 3.14159265f;
// kTravel is 135 degrees, about 2.356 rad.
constexpr float kTravel = 135.0f * kPi / 180.0f;   // half the knob's travel

juce::Point<float> polar(juce::Point<float> centre, float radius, float angle)
{
    // JUCE's y grows downward, hence the minus on the cosine. Angle 0 gives (cx, cy - r), straight
    // up, and π/2 gives (cx + r, cy), so positive angles turn clockwise.
    return {centre.x + radius * std::sin(angle), centre.y - radius * std::cos(angle)};
}

juce::Colour argb(std::uint32_t v) { return juce::Colour(v); }

// Small fixed-seed hash for textures: the same seed always gives the same streaks.
std::uint32_t hash(std::uint32_t x)
{
    // Alternating xor-shifts and multiplies mix every input bit into the output, so successive
    // states give streaks that look unrelated. hash(0) is 0, which is why brushed() adds a
    // constant before each call.
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}
} // namespace

void Painters::verticalGradient(juce::Graphics& g, Rect area, juce::Colour top, juce::Colour bottom)
{
    // Both ends of the gradient have x 0, so it varies only with y and does not depend on where
    // the area sits horizontally.
    g.setGradientFill(juce::ColourGradient(top, 0.0f, area.getY(), bottom, 0.0f, area.getBottom(), false));
    g.fillRect(area);
}

void Painters::knob(juce::Graphics& g, juce::Point<float> centre, float radius, float angle)
{
    const Rect skirt(centre.x - radius, centre.y - radius, 2.0f * radius, 2.0f * radius);
    // The diagonal gradient lights the skirt from its top-left and darkens it toward the
    // bottom-right.
    g.setGradientFill(juce::ColourGradient(argb(0xff62666f), skirt.getX(), skirt.getY(), argb(0xff141518),
                                           skirt.getRight(), skirt.getBottom(), false));
    g.fillEllipse(skirt);

    // Knurls on the skirt turn with the knob, so neighbouring frames differ all round.
    const int knurls = 30;
    for (int k = 0; k < knurls; ++k)
    {
        // Adding `angle` makes the 30 knurls, 12 degrees apart, turn with the pointer.
        const float a = angle + 2.0f * kPi * static_cast<float>(k) / knurls;
        g.setColour(argb(0x66000000));
        g.drawLine(juce::Line<float>(polar(centre, radius * 0.8f, a), polar(centre, radius * 0.98f, a)), 1.0f);
        // A faint light line sits halfway, 6 degrees on, between each pair of dark knurls. Both
        // kinds run from 0.8 to 0.98 of the radius.
        const float b = a + kPi / knurls;
        g.setColour(argb(0x1cffffff));
        g.drawLine(juce::Line<float>(polar(centre, radius * 0.8f, b), polar(centre, radius * 0.98f, b)), 0.8f);
    }
    g.setColour(argb(0xcc000000));
    g.drawEllipse(skirt.reduced(0.4f), 0.8f);
    // Light catching the skirt's upper edge lifts the knob off a dark panel.
    g.setGradientFill(juce::ColourGradient(argb(0x70ffffff), skirt.getX(), skirt.getY(), argb(0x00ffffff),
                                           skirt.getCentreX(), skirt.getCentreY(), false));
    g.drawEllipse(skirt.reduced(1.1f), 0.9f);

    // The cap is inset by a quarter of the radius on each side, so its radius is 0.75 r: 16.5 for
    // a knob of radius 22.
    const Rect cap = skirt.reduced(radius * 0.25f);
    g.setColour(argb(0x99000000));
    // The shadow is painted before the cap. It is 0.9 px larger and shifted (0.3, 0.6), so only a
    // dark rim shows below and to the right of the cap.
    g.fillEllipse(cap.expanded(0.9f).translated(0.3f, 0.6f));
    g.setGradientFill(juce::ColourGradient(argb(0xff4b4f57), cap.getX(), cap.getY(), argb(0xff1f2125), cap.getX(),
                                           cap.getBottom(), false));
    g.fillEllipse(cap);
    g.setGradientFill(juce::ColourGradient(argb(0x55ffffff), cap.getX(), cap.getY(), argb(0x00ffffff), cap.getX(),
                                           cap.getCentreY(), false));
    g.drawEllipse(cap.reduced(0.5f), 0.9f);

    // The pointer: a light line with a dark bed, from near the centre to the skirt's edge.
    const juce::Line<float> pointer(polar(centre, radius * 0.2f, angle), polar(centre, radius * 0.9f, angle));
    g.setColour(argb(0x99000000));
    // Negative shortening lengthens the line by 0.3 at each end. With a width of 0.24 r against
    // the pointer's 0.13 r, the dark bed shows all round the light line drawn over it.
    g.drawLine(pointer.withShortenedStart(-0.3f).withShortenedEnd(-0.3f), radius * 0.24f);
    g.setColour(argb(0xfff7f4ec));
    // jmax keeps small pointers visible: radius 22 gives 2.86 px, and any radius below about 12.3
    // gets 1.6 px.
    g.drawLine(pointer, juce::jmax(1.6f, radius * 0.13f));
}

void Painters::knobScale(juce::Graphics& g, juce::Point<float> centre, float inner, float outer, int count,
                         juce::Colour colour, const std::function<bool(int)>& skip)
{
    for (int i = 0; i < count; ++i)
    {
        // An empty std::function tests false, so with no `skip` every tick is drawn.
        if (skip && skip(i))
            continue;
        // For count 11 the ticks are 27 degrees apart, and tick 5 points straight up.
        const float a = -kTravel + 2.0f * kTravel * static_cast<float>(i) / static_cast<float>(count - 1);
        // Major ticks are the first and the last, plus the middle one when count is odd. For 11
        // they are 0, 5 and 10; an even count has no middle.
        const bool major = i == 0 || i == count - 1 || 2 * i == count - 1;
        g.setColour(major ? colour : colour.withMultipliedAlpha(0.7f));
        g.drawLine(juce::Line<float>(polar(centre, major ? inner - 1.0f : inner, a), polar(centre, outer, a)),
                   major ? 1.5f : 1.1f);
    }
}

void Painters::knobStrip(juce::Image& image, int frames, const std::function<int(int)>& frameX, int frameSize,
                         const std::function<void(juce::Graphics&, float)>& paintFrame)
{
    juce::Graphics g(image);
    for (int f = 0; f < frames; ++f)
    {
        // setOrigin is relative and reduceClipRegion only narrows the clip. Without the per-frame
        // restore, origins would add up and each clip would be cut by the previous one.
        juce::Graphics::ScopedSaveState state(g);
        g.reduceClipRegion(frameX(f), 0, frameSize, frameSize);
        g.setOrigin(frameX(f), 0);
        // Frame 0 gets -kTravel and the last frame +kTravel: with 101 frames, frame 50 points
        // straight up.
        paintFrame(g, -kTravel + 2.0f * kTravel * static_cast<float>(f) / static_cast<float>(frames - 1));
    }
}

void Painters::led(juce::Graphics& g, Rect area, juce::Colour lit, bool on)
{
    // The corner radius is 30% of the shorter side.
    const float corner = juce::jmin(area.getWidth(), area.getHeight()) * 0.3f;
    g.setColour(argb(0xff050506));
    g.fillRoundedRectangle(area, corner);
    // The lens is inset 1.2 px, leaving a black bezel from the fill above.
    const Rect lens = area.reduced(1.2f);
    if (on)
    {
        // The final `true` makes the gradient radial: bright at the lens centre, falling to the
        // darker hue at the lens's top-left corner.
        g.setGradientFill(juce::ColourGradient(lit.brighter(0.5f), lens.getCentreX(), lens.getCentreY(),
                                               lit.darker(0.35f), lens.getX(), lens.getY(), true));
        g.fillRoundedRectangle(lens, corner * 0.8f);
        g.setColour(juce::Colours::white.withAlpha(0.55f));
        // The white hotspot is an ellipse 45% as wide and 35% as tall as the lens, centred on it.
        g.fillEllipse(lens.withSizeKeepingCentre(lens.getWidth() * 0.45f, lens.getHeight() * 0.35f));
    }
    else
    {
        // Unlit, the lens shows the same hue dimmed, from 0.3 of its brightness at the top to 0.16
        // at the bottom.
        g.setGradientFill(juce::ColourGradient(lit.withMultipliedBrightness(0.3f), 0.0f, lens.getY(),
                                               lit.withMultipliedBrightness(0.16f), 0.0f, lens.getBottom(), false));
        g.fillRoundedRectangle(lens, corner * 0.8f);
    }
    // The lens's glassy top edge.
    g.setGradientFill(juce::ColourGradient(juce::Colours::white.withAlpha(on ? 0.45f : 0.16f), 0.0f, lens.getY(),
                                           juce::Colours::transparentWhite, 0.0f, lens.getCentreY(), false));
    // The top-edge highlight covers the lens's upper half and is inset 1 px at the sides. It is
    // 0.45 strong when lit and 0.16 when dark.
    g.fillRoundedRectangle(lens.withHeight(lens.getHeight() * 0.5f).reduced(1.0f, 0.0f), corner * 0.6f);
}

void Painters::ledPair(juce::Image& image, int cellWidth, int litX, juce::Colour hue)
{
    juce::Graphics g(image);
    const float h = static_cast<float>(image.getHeight());
    // Both cells take the image's full height and are inset half a pixel on every side.
    led(g, Rect(0.0f, 0.0f, static_cast<float>(cellWidth), h).reduced(0.5f), hue, false);
    led(g, Rect(static_cast<float>(litX), 0.0f, static_cast<float>(cellWidth), h).reduced(0.5f), hue, true);
}

void Painters::raisedBody(juce::Graphics& g, Rect area, float corner, juce::Colour top, juce::Colour bottom)
{
    g.setGradientFill(juce::ColourGradient(top, 0.0f, area.getY(), bottom, 0.0f, area.getBottom(), false));
    g.fillRoundedRectangle(area, corner);
    g.setGradientFill(juce::ColourGradient(juce::Colours::white.withAlpha(0.4f), 0.0f, area.getY(),
                                           juce::Colours::transparentWhite, 0.0f, area.getCentreY(), false));
    // The highlight fades to clear at the centre, so only the upper rim is lit. The inner radius
    // is clamped at 0 for corners under 1.
    g.drawRoundedRectangle(area.reduced(1.0f), juce::jmax(0.0f, corner - 1.0f), 1.0f);
    g.setColour(argb(0xd0000000));
    // The dark outline is drawn last, over the highlight's edge.
    g.drawRoundedRectangle(area.reduced(0.5f), corner, 1.0f);
}

void Painters::sunkenBox(juce::Graphics& g, Rect area, float corner, juce::Colour top, juce::Colour bottom)
{
    g.setGradientFill(juce::ColourGradient(top, 0.0f, area.getY(), bottom, 0.0f, area.getBottom(), false));
    g.fillRoundedRectangle(area, corner);
    // Shadow cast by the panel's edge into the box, and light on the box's lower rim.
    g.setGradientFill(juce::ColourGradient(argb(0xa0000000), 0.0f, area.getY(), argb(0x00000000), 0.0f,
                                           area.getY() + juce::jmin(6.0f, area.getHeight() * 0.3f), false));
    g.drawRoundedRectangle(area.reduced(1.5f), juce::jmax(0.0f, corner - 1.5f), 2.0f);
    // The rim gradient runs from opaque black at the top to faint white at the bottom, so the
    // box's outline reads dark above and light below.
    g.setGradientFill(juce::ColourGradient(argb(0xff000000), 0.0f, area.getY(), argb(0x40ffffff), 0.0f,
                                           area.getBottom(), false));
    g.drawRoundedRectangle(area.reduced(0.5f), corner, 1.0f);
}

void Painters::glassSheen(juce::Graphics& g, Rect area, float corner, float strength)
{
    juce::Path sheen;
    // `bend` is where the sheen's lower edge meets the left side, 42% of the way down.
    const float bend = area.getY() + area.getHeight() * 0.42f;
    sheen.startNewSubPath(area.getX(), area.getY() + corner);
    sheen.quadraticTo(area.getX(), area.getY(), area.getX() + corner, area.getY());
    sheen.lineTo(area.getRight() - corner, area.getY());
    sheen.quadraticTo(area.getRight(), area.getY(), area.getRight(), area.getY() + corner);
    // The right side goes down to 30% of the height. The curve back to the left edge ends at 42%,
    // its control point at 50% under the centre, so the lower edge sags and rises to the left.
    sheen.lineTo(area.getRight(), bend - area.getHeight() * 0.12f);
    sheen.quadraticTo(area.getCentreX(), bend + area.getHeight() * 0.08f, area.getX(), bend);
    sheen.closeSubPath();
    g.setGradientFill(juce::ColourGradient(juce::Colours::white.withAlpha(strength), 0.0f, area.getY(),
                                           juce::Colours::white.withAlpha(strength * 0.15f), 0.0f, bend, false));
    g.fillPath(sheen);
}

void Painters::brushed(juce::Graphics& g, juce::Rectangle<int> area, float strength, unsigned seed)
{
    std::uint32_t state = seed;
    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        for (int streak = 0; streak < 3; ++streak)
        {
            // Each step hashes the previous state. One 32-bit value then feeds four fields:
            // position, length, light or dark, and alpha.
            state = hash(state + 0x9e3779b9U);
            const int x0 = area.getX() + static_cast<int>(state % static_cast<std::uint32_t>(area.getWidth()));
            // Lengths run from 8 to 47 px.
            const int length = 8 + static_cast<int>((state >> 8) % 40U);
            const bool light = ((state >> 20) & 1U) != 0;
            // The top byte maps to 0.3 + 0..255/365, so alpha runs from 0.3 to nearly 1.0 times
            // `strength`.
            const float alpha = strength * (0.3f + static_cast<float>((state >> 24) & 0xffU) / 365.0f);
            g.setColour((light ? juce::Colours::white : juce::Colours::black).withAlpha(alpha));
            // The intersection trims streaks that start near the right edge so they stay inside
            // `area`.
            g.fillRect(juce::Rectangle<int>(x0, y, length, 1).getIntersection(area));
        }
    }
}

void Painters::keyboardStrip(juce::Graphics& g, Rect area, float octaveWidth, int keys, float blackDepth)
{
    // whiteOf gives each semitone's white-key index within its octave, or -1 for a black key.
    static const int whiteOf[12] = {0, -1, 1, -1, 2, 3, -1, 4, -1, 5, -1, 6};
    // Black keys sit over the gap right of white key `gapAfter`, shifted a little as on a real keyboard.
    static const float blackShift[12] = {0, -0.12f, 0, 0.12f, 0, 0, -0.14f, 0, 0.0f, 0, 0.14f, 0};
    const float whiteWidth = octaveWidth / 7.0f;
    g.setColour(argb(0xff0b0b0c));
    g.fillRect(area);
    // Rounding to whole pixels gives the keys crisp edges.
    auto snap = [](float v) { return std::round(v); };
    for (int k = 0; k < keys; ++k)
    {
        const int semitone = k % 12;
        if (whiteOf[semitone] < 0)
            continue;
        // A white key's index is octave × 7 + whiteOf. For k 16, the E of the second octave, that
        // is 7 + 2 = 9, so the key starts 9 white widths in.
        const float left = snap(area.getX() + (k / 12 * 7 + whiteOf[semitone]) * whiteWidth);
        // One pixel is taken off the right so a 1 px line of the dark background shows between
        // white keys.
        const float right = snap(area.getX() + (k / 12 * 7 + whiteOf[semitone] + 1) * whiteWidth) - 1.0f;
        // A key that rounds to no width is skipped.
        if (right <= left)
            continue;
        const Rect key(left, area.getY(), right - left, area.getHeight() - 1.0f);
        g.setGradientFill(juce::ColourGradient(argb(0xffcfccc4), 0.0f, key.getY(), argb(0xfff4f2ec), 0.0f,
                                               key.getY() + key.getHeight() * 0.8f, false));
        g.fillRect(key);
        g.setColour(argb(0xffb9b6ae));
        g.fillRect(key.withTop(key.getBottom() - juce::jmax(1.0f, key.getHeight() * 0.08f)));
        if (semitone == 0)
        {
            // Octave mark on every C.
            const float mark = juce::jmax(1.0f, key.getWidth() * 0.4f);
            g.setColour(argb(0xff8a8780));
            g.fillRect(Rect(key.getCentreX() - mark * 0.5f, key.getBottom() - key.getHeight() * 0.22f, mark,
                            juce::jmax(1.0f, key.getHeight() * 0.08f)));
        }
    }
    // Black keys are drawn in a second pass so they lie over the white keys.
    for (int k = 0; k < keys; ++k)
    {
        const int semitone = k % 12;
        if (whiteOf[semitone] >= 0)
            continue;
        // A black semitone is always preceded by a white one. whiteOf[semitone - 1] + 1 is the
        // boundary right of that white key: for C#, k 1, it is 1 - 0.12 = 0.88 white widths from
        // the octave's start.
        const float gap = area.getX() + (k / 12 * 7 + whiteOf[semitone - 1] + 1 + blackShift[semitone]) * whiteWidth;
        // A black key is 60% of a white key's width, at least 2 px.
        const float width = juce::jmax(2.0f, snap(whiteWidth * 0.6f));
        const float left = snap(gap - width * 0.5f);
        const Rect key(left, area.getY(), width, snap(area.getHeight() * blackDepth));
        g.setGradientFill(juce::ColourGradient(argb(0xff0e0e10), 0.0f, key.getY(), argb(0xff303136), 0.0f,
                                               key.getBottom(), false));
        g.fillRect(key);
        g.setColour(argb(0xff050506));
        g.drawRect(key, 0.6f);
    }
}
