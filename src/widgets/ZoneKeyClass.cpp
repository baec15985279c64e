/*
 * A collapsed split-key strip. paint draws the keyboard through KeyStrip and darkens everything
 * right of m_SplitKey. A release inside the strip sets change code 0 and notifies listeners.
 */
#include "widgets/ZoneKeyClass.h"

#include "resources/ImageSet.h"
#include "widgets/KeyStrip.h"

const std::array<int, 11> ZoneKeyClass::kOffsets { 4, 6, 9, 10, 11, 14, 16, 20, 22, 23, 26 };

ZoneKeyClass::ZoneKeyClass() : m_Image(ImageSet::get("uOct127"))
{
    setSize(269, 18);
}

int ZoneKeyClass::KeyX(int key, float scale)
{
    return KeyStrip::KeyX(kOffsets, kOctaveWidth, key, scale);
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
    const float s = KeyStrip::SafeScale(m_Scale);
    const int w = static_cast<int>(269.0f * s), h = static_cast<int>(18.0f * s);
    KeyStrip::PaintKeys(g, m_Image, w, h, s, kOffsets, kOctaveWidth, 2.0f);
    const int x = KeyX(m_SplitKey, s);
    g.setColour(juce::Colour(0x66000000));
    // Shades from the split key to the component's right edge, in 40% black.
    g.fillRect(x, 0, getWidth() - x, h);
}
