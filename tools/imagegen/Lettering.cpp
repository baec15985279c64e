/*
 * Turns a small set of capital letters and digits into paths. Each glyph is a set of stroke centre
 * lines in a unit box one cap height tall, with its advance taken from glyphWidth. centreLines
 * places the glyphs left to right, advancing a pen by advance plus gap plus tracking, then scales
 * by height and moves to (x, top). width sums the same advances without a trailing gap, and
 * outline strokes the centre lines into a fillable shape. Characters without a case get the
 * default advance but no strokes, so they act as spaces.
 */
#include "Lettering.h"

#include <cmath>

namespace
{
constexpr float kPi = 3.14159265f;
// Counted between letters only, so a single letter's width is its advance alone.
constexpr float kSpace = 0.22f;   // gap between letters, in cap heights

// Advance of a glyph in cap heights.
float glyphWidth(juce::juce_wchar c)
{
    // Unlisted characters, including space and lower case, take 0.45.
    switch (c)
    {
        case 'A': return 0.72f;
        case 'E': return 0.52f;
        case 'H': return 0.62f;
        case 'L': return 0.50f;
        case 'M': return 0.80f;
        case 'O': return 0.82f;
        case 'P': return 0.58f;
        case 'R': return 0.60f;
        case 'T': return 0.62f;
        case 'W': return 0.98f;
        case '1': return 0.36f;
        case '2': return 0.58f;
        default: return 0.45f;
    }
}

// Glyph centre lines in a unit cap height, origin at the top left, y downwards.
void addGlyph(juce::Path& p, juce::juce_wchar c)
{
    const float w = glyphWidth(c);
    // Each call starts a new subpath at its first point and joins the rest with straight segments,
    // so separate calls give separate strokes.
    auto line = [&p](std::initializer_list<juce::Point<float>> points) {
        bool first = true;
        for (const auto& pt : points)
        {
            if (first)
                p.startNewSubPath(pt);
            else
                p.lineTo(pt);
            first = false;
        }
    };
    // The bowl of P and R: a half circle closing on the stem at mid height.
    auto bowl = [&p, w]() {
        const float r = 0.26f;
        p.startNewSubPath(0.0f, 1.0f);
        p.lineTo(0.0f, 0.0f);
        p.lineTo(w - r, 0.0f);
        // The arc runs clockwise from the top point (angle 0) to the bottom (pi) around (w - r,
        // r), ending at y 0.52, where the next line returns to the stem.
        p.addCentredArc(w - r, r, r, r, 0.0f, 0.0f, kPi);
        p.lineTo(0.0f, 2.0f * r);
    };
    switch (c)
    {
        case 'A':
            // The apex sits at half the advance; the crossbar at y 0.62 spans 20 to 80 percent of
            // the width.
            line({{0.0f, 1.0f}, {w * 0.5f, 0.0f}, {w, 1.0f}});
            line({{w * 0.2f, 0.62f}, {w * 0.8f, 0.62f}});
            break;
        case 'E':
            line({{w, 0.0f}, {0.0f, 0.0f}, {0.0f, 1.0f}, {w, 1.0f}});
            line({{0.0f, 0.5f}, {w * 0.82f, 0.5f}});
            break;
        case 'H':
            line({{0.0f, 0.0f}, {0.0f, 1.0f}});
            line({{w, 0.0f}, {w, 1.0f}});
            line({{0.0f, 0.5f}, {w, 0.5f}});
            break;
        case 'L': line({{0.0f, 0.0f}, {0.0f, 1.0f}, {w, 1.0f}}); break;
        case 'M': line({{0.0f, 1.0f}, {0.0f, 0.0f}, {w * 0.5f, 0.66f}, {w, 0.0f}, {w, 1.0f}}); break;
        case 'O': p.addEllipse(0.0f, 0.0f, w, 1.0f); break;
        case 'P': bowl(); break;
        case 'R':
            bowl();
            // The leg starts at 42 percent of the width, just under the bowl's closing line at
            // 0.52, and ends at the bottom right.
            line({{w * 0.42f, 0.52f}, {w, 1.0f}});
            break;
        case 'T':
            line({{0.0f, 0.0f}, {w, 0.0f}});
            line({{w * 0.5f, 0.0f}, {w * 0.5f, 1.0f}});
            break;
        case 'W': line({{0.0f, 0.0f}, {w * 0.25f, 1.0f}, {w * 0.5f, 0.3f}, {w * 0.75f, 1.0f}, {w, 0.0f}}); break;
        case '1': line({{0.0f, 0.2f}, {w * 0.75f, 0.0f}, {w * 0.75f, 1.0f}}); break;
        case '2':
        {
            // The top is a circle of radius w/2; the arc starts at 9 o'clock (-pi/2) and runs
            // clockwise over the top to 0.62 pi, then a diagonal reaches the bottom left.
            const float r = w * 0.5f;
            p.startNewSubPath(0.0f, r);
            p.addCentredArc(r, r, r, r, 0.0f, -0.5f * kPi, 0.62f * kPi);
            p.lineTo(0.0f, 1.0f);
            p.lineTo(w, 1.0f);
            break;
        }
        default: break;
    }
}
} // namespace

float Lettering::width(const juce::String& text, float height, float tracking)
{
    float total = 0.0f;
    // For "PH" with tracking 0: 0.58 + 0.22 + 0.62 = 1.42 cap heights, times height.
    for (int i = 0; i < text.length(); ++i)
        total += glyphWidth(text[i]) + (i + 1 < text.length() ? kSpace + tracking : 0.0f);
    return total * height;
}

juce::Path Lettering::centreLines(const juce::String& text, float x, float top, float height, float tracking)
{
    juce::Path all;
    float pen = 0.0f;
    for (int i = 0; i < text.length(); ++i)
    {
        juce::Path glyph;
        addGlyph(glyph, text[i]);
        // The translation comes before scaling, so pen and tracking are in cap heights and only x
        // and top are in pixels.
        all.addPath(glyph, juce::AffineTransform::translation(pen, 0.0f).scaled(height).translated(x, top));
        // The pen also advances after the last glyph, but nothing is drawn there, so the result
        // matches width().
        pen += glyphWidth(text[i]) + kSpace + tracking;
    }
    return all;
}

juce::Path Lettering::outline(const juce::String& text, float x, float top, float height, float tracking, float stroke)
{
    juce::Path filled;
    // stroke is in pixels because it applies after scaling; rounded caps reach stroke/2 past the
    // centre lines, which width() does not count.
    juce::PathStrokeType(stroke, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
        .createStrokedPath(filled, centreLines(text, x, top, height, tracking));
    return filled;
}
