#include "widgets/ZoneKeyClass.h"

#include "resources/ImageSet.h"

#include <cmath>

const std::array<int, 11> ZoneKeyClass::kOffsets { 4, 6, 9, 10, 11, 14, 16, 20, 22, 23, 26 };

namespace
{
float safeScale(float s) { return s > 0.0f && std::isfinite(s) ? s : 1.0f; }
bool isBlack(int key) { const int r = key % 12; return r == 1 || r == 3 || r == 6 || r == 8 || r == 10; }
} // namespace

ZoneKeyClass::ZoneKeyClass() : m_Image(ImageSet::get("uOct127"))
{
    setSize(269, 18);
}

int ZoneKeyClass::KeyX(int key, float scale)
{
    const int k = juce::jlimit(0, 127, key);
    const int r = k % 12;
    const int offset = r == 0 ? 0 : kOffsets[static_cast<size_t>(r - 1)];
    return static_cast<int>(static_cast<float>(offset + (k / 12) * kOctaveWidth) * safeScale(scale));
}

void ZoneKeyClass::mouseUp(const juce::MouseEvent& e)
{
    if (e.x < 0 || e.x > getWidth() || e.y < 0 || e.y > getHeight())
        return;
    m_ChangeCode = 0;
    sendChangeMessage();
}

void ZoneKeyClass::paint(juce::Graphics& g)
{
    const float s = safeScale(m_Scale);
    const int w = static_cast<int>(269.0f * s), h = static_cast<int>(18.0f * s);
    if (m_Image.isValid())
    {
        g.drawImage(m_Image, 0, 0, w, h, 0, 0, m_Image.getWidth(), m_Image.getHeight());
    }
    else
    {
        // Plain keys until the strip image is there.
        g.setColour(juce::Colour(0xffe6e6e6));
        g.fillRect(0, 0, w, h);
        g.setColour(juce::Colour(0xff202020));
        for (int k = 0; k < 128; ++k)
            if (isBlack(k))
                g.fillRect(KeyX(k, s), 0, juce::jmax(1, static_cast<int>(2.0f * s)), h * 3 / 5);
    }
    const int x = KeyX(m_SplitKey, s);
    g.setColour(juce::Colour(0x66000000));
    g.fillRect(x, 0, getWidth() - x, h);
}
