/*
 * Maps pointer positions over the piano to key indices, then presses and releases the PianoKey
 * objects found. It keeps at most one dragged key at a time.
 */
#include "widgets/KeyOverlay.h"

#include "widgets/PianoKey.h"

KeyOverlay::KeyOverlay() = default;

KeyOverlay::~KeyOverlay() = default;

int KeyOverlay::KeyAt(int x, int y) const
{
    const int count = juce::jmin(m_KeyCount, m_Keys.size());
    if (count <= 0)
        return -1;
    const float fx = static_cast<float>(x);
    // The first black key's height marks the zone where black keys lie between the white ones.
    const bool upper = count > 1 && static_cast<float>(y) < m_Keys.getUnchecked(1)->m_HitRect[3];
    int found = -1;
    // Keeps the highest index whose left edge is at or left of x. Below the zone, only type-0 keys
    // count.
    for (int i = 0; i < count; ++i)
    {
        const auto* key = m_Keys.getUnchecked(i);
        if (upper)
        {
            if (key->m_HitLeft <= fx)
                found = i;
        }
        else if (key->m_Type == 0 && key->m_HitRect[0] <= fx)
        {
            found = i;
        }
    }
    // A point left of every key in the upper zone still gives key 0.
    if (upper && found < 0)
        return 0;
    return found;
}

void KeyOverlay::mouseDown(const juce::MouseEvent& e)
{
    const int key = KeyAt(e.x, e.y);
    if (key < 0)
        return;
    m_Keys.getUnchecked(key)->NoteON(e.y);
    // The pressed key is the one a glissando releases first.
    m_DragKey = key;
}

void KeyOverlay::mouseDrag(const juce::MouseEvent& e)
{
    const int key = KeyAt(e.x, e.y);
    if (key < 0 || key == m_DragKey)
        return;
    if (m_DragKey < 0)
    {
        m_DragKey = key;
        m_Keys.getUnchecked(key)->NoteON(e.y);
    }
    else
    {
        if (m_DragKey < m_Keys.size())
            m_Keys.getUnchecked(m_DragKey)->NoteOFF();
        m_DragKey = -1;
    }
}

void KeyOverlay::mouseUp(const juce::MouseEvent&) { ReleaseAll(); }

void KeyOverlay::ReleaseAll()
{
    m_DragKey = -1;
    for (auto* key : m_Keys)
        key->NoteOFF();
}
