#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class PianoKey;

// The transparent layer over the piano keys that takes every press and drag: black keys win over
// the white keys beneath them, and a drag plays a glissando, each key released before the next
// one sounds.
class KeyOverlay : public juce::Component
{
public:
    KeyOverlay();
    ~KeyOverlay() override;

    // The key at (x, y) in the overlay's pixels, or -1 for none.
    int KeyAt(int x, int y) const;

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

    // Releases every key that is down.
    void ReleaseAll();

    juce::Array<PianoKey*> m_Keys;   // not owned, in index order
    int m_KeyCount = 0;
    int m_DragKey = -1;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(KeyOverlay)
};
