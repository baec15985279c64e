// Knob film strips and the scales drawn behind the knobs.
#include <cmath>

#include "ImageTable.h"
#include "Painters.h"

namespace
{
constexpr float kPi = 3.14159265f;
const juce::Colour kScaleColour(0xffc4c8cf);

// The parameter controls draw the background with its centre, the shadow disc and the frame so
// that a knob centred at (19, 17) in its frame stands on the scale centred at (41, 39) of the
// 80 x 80 backgrounds, with the shadow disc showing below and right of it.
const juce::Point<float> kFrameCentre(19.0f, 17.0f);
const juce::Point<float> kScaleCentre(41.0f, 39.0f);
constexpr float kKnobRadius = 15.0f;

// Frames stand about 60 px apart: a pixel less after each of the thresholds 6, 18, 30 and 42,
// and one more from frame 55 on.
int knobFrameX(int f)
{
    int n = 0;
    for (int threshold : {6, 18, 30, 42})
        n += f > threshold ? 1 : 0;
    return 60 * f - n - (f >= 55 ? 1 : 0);
}

juce::Point<float> polar(juce::Point<float> centre, float radius, float degrees)
{
    const float a = degrees * kPi / 180.0f;
    return {centre.x + radius * std::sin(a), centre.y - radius * std::cos(a)};
}

void scaleTicks(juce::Graphics& g, const std::function<bool(int)>& skip = {})
{
    Painters::knobScale(g, kScaleCentre, 18.5f, 22.0f, 11, kScaleColour, skip);
}

// A small wave sign (0 saw, 1 square, 2 triangle, 3 sine) centred at c.
void waveSign(juce::Graphics& g, juce::Point<float> c, int kind)
{
    const float w = 4.5f, h = 3.0f;
    juce::Path p;
    switch (kind)
    {
        case 0:
            p.startNewSubPath(c.x - w, c.y + h);
            p.lineTo(c.x, c.y - h);
            p.lineTo(c.x, c.y + h);
            p.lineTo(c.x + w, c.y - h);
            break;
        case 1:
            p.startNewSubPath(c.x - w, c.y + h);
            p.lineTo(c.x - w, c.y - h);
            p.lineTo(c.x, c.y - h);
            p.lineTo(c.x, c.y + h);
            p.lineTo(c.x + w, c.y + h);
            p.lineTo(c.x + w, c.y - h);
            break;
        case 2:
            p.startNewSubPath(c.x - w, c.y + h);
            p.lineTo(c.x - w * 0.5f, c.y - h);
            p.lineTo(c.x + w * 0.5f, c.y + h);
            p.lineTo(c.x + w, c.y - h);
            break;
        default:
            p.startNewSubPath(c.x - w, c.y);
            p.cubicTo(c.x - w * 0.6f, c.y - 2.0f * h, c.x - w * 0.4f, c.y - 2.0f * h, c.x, c.y);
            p.cubicTo(c.x + w * 0.4f, c.y + 2.0f * h, c.x + w * 0.6f, c.y + 2.0f * h, c.x + w, c.y);
            break;
    }
    g.setColour(kScaleColour);
    g.strokePath(p, juce::PathStrokeType(1.1f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
} // namespace

void Art::knobDialX(juce::Image& image)
{
    Painters::knobStrip(image, 61, knobFrameX, 56,
                        [](juce::Graphics& g, float angle) { Painters::knob(g, kFrameCentre, kKnobRadius, angle); });
}

void Art::knobDialXGlobal(juce::Image& image)
{
    // Drawn without a background or shadow disc by its rows, so the frame carries both; the
    // knob is centred where the row's 50 x 50 placement puts the middle of the row.
    const juce::Point<float> centre(17.5f, 19.0f);
    Painters::knobStrip(image, 55, [](int k) { return 58 * k; }, 56, [centre](juce::Graphics& g, float angle) {
        Painters::knobScale(g, centre, 14.0f, 16.8f, 11, kScaleColour);
        g.setColour(juce::Colour(0x88000000));
        g.fillEllipse(centre.x - 11.5f, centre.y - 10.5f, 25.0f, 25.0f);
        Painters::knob(g, centre, 12.0f, angle);
    });
}

void Art::knobIndicatorsBlank(juce::Image& image)
{
    juce::Graphics g(image);
    scaleTicks(g);
}

void Art::knobIndicatorsMinusZeroPlus(juce::Image& image)
{
    juce::Graphics g(image);
    scaleTicks(g, [](int i) { return i == 0 || i == 5 || i == 10; });
    g.setColour(kScaleColour);
    const auto minus = polar(kScaleCentre, 20.0f, -135.0f);
    const auto plus = polar(kScaleCentre, 20.0f, 135.0f);
    const float s = 2.8f;
    g.drawLine(minus.x - s, minus.y, minus.x + s, minus.y, 1.5f);
    g.drawLine(plus.x - s, plus.y, plus.x + s, plus.y, 1.5f);
    g.drawLine(plus.x, plus.y - s, plus.x, plus.y + s, 1.5f);
    const auto zero = polar(kScaleCentre, 20.5f, 0.0f);
    g.drawEllipse(zero.x - 2.0f, zero.y - 2.8f, 4.0f, 5.6f, 1.3f);
}

void Art::knobIndicatorsShapes(juce::Image& image)
{
    juce::Graphics g(image);
    scaleTicks(g);
    // Between the ticks, outside the scale.
    const float angles[4] = {-121.5f, -67.5f, 67.5f, 121.5f};
    for (int k = 0; k < 4; ++k)
        waveSign(g, polar(kScaleCentre, 30.0f, angles[k]), k);
}
