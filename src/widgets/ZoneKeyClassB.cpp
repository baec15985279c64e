#include "widgets/ZoneKeyClassB.h"

#include "resources/ImageSet.h"
#include "widgets/KeyStrip.h"

#include <cmath>

const std::array<int, 11> ZoneKeyClassB::kOffsets { 5, 8, 12, 15, 19, 22, 29, 33, 36, 41, 43 };

ZoneKeyClassB::ZoneKeyClassB() : m_Image(ImageSet::get("uOct127_505x34"))
{
    setOpaque(true);
    setSize(505, 34);
}

int ZoneKeyClassB::KeyX(int key, float scale)
{
    return KeyStrip::KeyX(kOffsets, kOctaveWidth, key, scale);
}

int ZoneKeyClassB::KeyAt(int x) const
{
    // About 3.98 pixels per key across the 505-pixel strip; rounded down, so left of the strip
    // gives a negative key.
    const double perKey = 505.0 / static_cast<double>(juce::jmax(1, m_KeyCount)) * KeyStrip::SafeScale(m_Scale);
    return static_cast<int>(std::floor(static_cast<double>(x) / perKey));
}

void ZoneKeyClassB::pick(int x)
{
    // Only keys 0-127 are ever reported. The shading follows the pick at once.
    const int key = juce::jlimit(0, 127, KeyAt(x));
    if (key == m_Key && key == m_ShownKey)
        return;
    m_Key = key;
    m_ShownKey = key;
    repaint();
}

void ZoneKeyClassB::setSplitKey(int key)
{
    const int k = juce::jlimit(0, 127, key);
    const int before = m_Key;
    if (! m_Dragging)
        m_Key = k;
    if (k != m_ShownKey || m_Key != before)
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
    const float s = KeyStrip::SafeScale(m_Scale);
    const int w = static_cast<int>(505.0f * s), h = static_cast<int>(34.0f * s);
    g.fillAll(juce::Colour(0xff101010));
    KeyStrip::PaintKeys(g, m_Image, w, h, s, kOffsets, kOctaveWidth, 3.0f);
    g.setColour(juce::Colour(0x66000000));
    g.fillRect(0, 0, KeyX(m_Key, s), h);
}
