/*
 * Computes key positions from an octave's offset table and draws a key strip. It stretches the
 * strip image, or paints plain keys at those positions while there is none.
 */
#include "widgets/KeyStrip.h"

#include <cmath>

namespace KeyStrip
{
// NaN also fails the test and gives 1.
float SafeScale(float scale) { return scale > 0.0f && std::isfinite(scale) ? scale : 1.0f; }

bool IsBlack(int key)
{
    const int r = key % 12;
    return r == 1 || r == 3 || r == 6 || r == 8 || r == 10;
}

int KeyX(const Offsets& offsets, int octaveWidth, int key, float scale)
{
    const int k = juce::jlimit(0, 127, key);
    const int r = k % 12;
    const int offset = r == 0 ? 0 : offsets[static_cast<size_t>(r - 1)];
    // Key 61 is octave 5, remainder 1, so x is (offsets[0] + 5 × octaveWidth) × scale, truncated.
    return static_cast<int>(static_cast<float>(offset + (k / 12) * octaveWidth) * SafeScale(scale));
}

void PaintKeys(juce::Graphics& g, const juce::Image& image, int w, int h, float scale, const Offsets& offsets,
               int octaveWidth, float blackKeyWidth)
{
    if (image.isValid())
    {
        g.drawImage(image, 0, 0, w, h, 0, 0, image.getWidth(), image.getHeight());
        return;
    }
    // Plain keys until the strip image is there.
    g.setColour(juce::Colour(0xffe6e6e6));
    g.fillRect(0, 0, w, h);
    g.setColour(juce::Colour(0xff202020));
    for (int k = 0; k < 128; ++k)
        if (IsBlack(k))
            g.fillRect(KeyX(offsets, octaveWidth, k, scale), 0,
                       juce::jmax(1, static_cast<int>(blackKeyWidth * scale)), h * 3 / 5);
}
} // namespace KeyStrip
