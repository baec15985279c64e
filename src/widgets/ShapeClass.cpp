/*
 * Draws an oscillator's wave shape, bent by its Shape Mod value, into a small black image, and
 * paints that image inside a frame. setValue draws the shape held in m_Shape at the moment of the
 * call. paint only scales the frame and copies the image, so a repaint never recomputes the wave.
 */
#include "widgets/ShapeClass.h"

#include "resources/ImageSet.h"

#include <cmath>

// Rows 5 to 13. With a bend of at most 1.27 and marks two pixels high, every mark stays inside the
// 17-row image.
const std::array<int, ShapeClass::kWaveWidth> ShapeClass::kWaveTable { 9,  8,  7,  7,  8,  8,  9,  9,  8,  7, 6,
                                                                       5,  5,  6,  7,  8,  9,  10, 11, 12, 13, 13,
                                                                       12, 11, 10, 9,  9,  10, 10, 11, 11, 10 };

ShapeClass::ShapeClass(int y, int)
    : m_Y(y), m_Frame(ImageSet::get("shape")), m_Wave(juce::Image::ARGB, kWaveWidth, kWaveHeight, true)
{
    setSize(36, 21);
    // Black until the first setValue, so a paint before it shows an empty wave.
    m_Wave.clear(m_Wave.getBounds(), juce::Colour(0xff000000));
}

void ShapeClass::setValue(int value)
{
    // Shape and Shape Mod come from the device state: outside their ranges the nearest end is drawn.
    const int shape = juce::jlimit(0, kLastShape, m_Shape);
    const float v = static_cast<float>(juce::jlimit(0, 127, value));
    // Maps 0-127 onto the 32-pixel width: 127 gives about 32, and 64 about 16.1.
    const float w = v * 0.2519685f;

    m_Wave.clear(m_Wave.getBounds(), juce::Colour(0xff000000));
    juce::Graphics g(m_Wave);
    g.setColour(juce::Colour(0xffe1e1e1));
    auto line = [&g](float x1, float y1, float x2, float y2) { g.drawLine(x1, y1, x2, y2, 2.0f); };

    if (shape == 0)
    {
        line(0.0f, 8.0f, 32.0f, 8.0f);
    }
    else if (shape == 1)
    {
        // The ramp's peak moves from the left edge to about x 16 at 127.
        const float p = v * 0.125f;
        line(0.0f, 17.0f, p, 0.0f);
        line(p, 0.0f, p, 17.0f);
        line(p, 17.0f, 32.0f, 0.0f);
        line(32.0f, 0.0f, 32.0f, 17.0f);
    }
    else if (shape == 2)
    {
        line(0.0f, 0.0f, 0.0f, 8.0f);
        line(0.0f, 0.0f, w, 0.0f);
        line(w, 0.0f, w, 17.0f);
        line(w, 17.0f, 32.0f, 17.0f);
        line(32.0f, 8.0f, 32.0f, 17.0f);
    }
    else if (shape == 3)
    {
        const float h = w / 2.0f;
        // The trough's x, truncated. At 64, w is about 16.1, so m is int(7.94 + 16.13) = 24.
        const float m = static_cast<float>(static_cast<int>((32.0f - w) / 2.0f + w));
        line(0.0f, 8.0f, h, 0.0f);
        line(h, 0.0f, w, 8.0f);
        line(w, 8.0f, m, 17.0f);
        line(m, 17.0f, 32.0f, 8.0f);
    }
    else if (shape <= 16)
    {
        // At most 1.27 rows. The left half is raised by it and the right half lowered.
        const double bend = static_cast<double>(v) * 0.01;
        for (int i = 0; i < kWaveWidth; ++i)
        {
            const double row = kWaveTable[static_cast<size_t>(i)] + (i < 16 ? -bend : bend);
            g.fillRect(i, static_cast<int>(row), 1, 2);
        }
    }
    else
    {
        float a, b;
        if (v <= 64.0f)
        {
            // The ends meet at row 9 for 0, spread to 5 and 13 at 64, and cross back to about 12.9
            // and 5.1 at 127.
            a = 9.0f - v / 16.0f;
            b = 9.0f + v / 16.0f;
        }
        else
        {
            a = 5.0f + (v - 64.0f) / 8.0f;
            b = 13.0f - (v - 64.0f) / 8.0f;
        }
        juce::Path block;
        block.startNewSubPath(0.0f, 16.0f);
        block.lineTo(0.0f, a);
        block.lineTo(31.0f, b);
        block.lineTo(31.0f, 16.0f);
        block.closeSubPath();
        g.fillPath(block);
    }
    repaint();
}

void ShapeClass::paint(juce::Graphics& g)
{
    // A zero, negative or non-finite scale falls back to 1.
    const float s = m_Scale > 0.0f && std::isfinite(m_Scale) ? m_Scale : 1.0f;
    g.setColour(juce::Colour(0xff000000));
    if (m_Frame.isValid())
        g.drawImage(m_Frame, 0, 0, static_cast<int>(36.0f * s), static_cast<int>(21.0f * s), 0, 0,
                    m_Frame.getWidth(), m_Frame.getHeight());
    else
        g.fillRect(0, 0, static_cast<int>(36.0f * s), static_cast<int>(21.0f * s));
    g.drawImage(m_Wave, 2, 2, static_cast<int>(32.0f * s), static_cast<int>(17.0f * s), 0, 0, kWaveWidth, kWaveHeight);
}
