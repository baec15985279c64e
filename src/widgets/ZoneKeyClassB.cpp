#include "widgets/ZoneKeyClassB.h"

#include "resources/ImageSet.h"

#include <cmath>

const std::array<int, 11> ZoneKeyClassB::kOffsets { 5, 8, 12, 15, 19, 22, 29, 33, 36, 41, 43 };

namespace
{
float safeScale(float s) { return s > 0.0f && std::isfinite(s) ? s : 1.0f; }
bool isBlack(int key) { const int r = key % 12; return r == 1 || r == 3 || r == 6 || r == 8 || r == 10; }
} // namespace

ZoneKeyClassB::ZoneKeyClassB() : m_Image(ImageSet::get("uOct127_505x34"))
{
    setOpaque(true);
    setSize(505, 34);
}

int ZoneKeyClassB::KeyX(int key, float scale)
{
    const int k = juce::jlimit(0, 127, key);
    const int r = k % 12;
    const int offset = r == 0 ? 0 : kOffsets[static_cast<size_t>(r - 1)];
    return static_cast<int>(static_cast<float>(offset + (k / 12) * kOctaveWidth) * safeScale(scale));
}

int ZoneKeyClassB::KeyAt(int x) const
{
    // About 3.98 pixels per key across the 505-pixel strip; rounded down, so left of the strip
    // gives a negative key.
    const double perKey = 505.0 / static_cast<double>(juce::jmax(1, m_KeyCount)) * safeScale(m_Scale);
    return static_cast<int>(std::floor(static_cast<double>(x) / perKey));
}

void ZoneKeyClassB::pick(int x)
{
    // Only keys 0-127 are ever reported.
    m_Key = juce::jlimit(0, 127, KeyAt(x));
}

void ZoneKeyClassB::setSplitKey(int key)
{
    const int k = juce::jlimit(0, 127, key);
    if (! m_Dragging)
        m_Key = k;
    if (k != m_ShownKey)
    {
        m_ShownKey = k;
        repaint();
    }
}

void ZoneKeyClassB::mouseDown(const juce::MouseEvent& e)
{
    pick(e.x);
    m_ChangeCode = kPressOrRelease;
    sendChangeMessage();
    m_Dragging = true;
}

void ZoneKeyClassB::mouseDrag(const juce::MouseEvent& e)
{
    if (! m_Dragging)
        return;
    pick(e.x);
    m_ChangeCode = kDragged;
    sendChangeMessage();
}

void ZoneKeyClassB::mouseUp(const juce::MouseEvent& e)
{
    // The release reports the key under the pointer, whatever the owner wrote meanwhile.
    if (m_Dragging)
        pick(e.x);
    m_Dragging = false;
    m_ChangeCode = kPressOrRelease;
    sendChangeMessage();
}

void ZoneKeyClassB::paint(juce::Graphics& g)
{
    const float s = safeScale(m_Scale);
    const int w = static_cast<int>(505.0f * s), h = static_cast<int>(34.0f * s);
    g.fillAll(juce::Colour(0xff101010));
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
                g.fillRect(KeyX(k, s), 0, juce::jmax(1, static_cast<int>(3.0f * s)), h * 3 / 5);
    }
    g.setColour(juce::Colour(0x66000000));
    g.fillRect(0, 0, KeyX(m_ShownKey, s), h);
}
