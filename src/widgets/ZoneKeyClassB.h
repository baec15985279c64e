#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

// The key strip of the opened AB MODE section: a press or a drag picks a key (m_Key), reported
// with change code 65 on press and release and 68 on every drag event. The shading runs to the
// picked key: it follows the press and the drag, and the split point the owner gives back
// afterwards.
class ZoneKeyClassB : public juce::Component, public juce::ChangeBroadcaster
{
public:
    ZoneKeyClassB();
    ~ZoneKeyClassB() override = default;

    // x of key k (clamped to 0-127) at the given scale, in pixels of the strip.
    static int KeyX(int key, float scale);
    // The key under pointer x: negative left of the strip, past 127 right of it (not clamped).
    int KeyAt(int x) const;

    // The owner's split point: taken as the picked key (and shown) unless a drag runs, whose pick
    // it would otherwise overwrite before the release reports it.
    void setSplitKey(int key);

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    void resized() override {}

    static constexpr int kOctaveWidth = 49;
    static const std::array<int, 11> kOffsets;
    static constexpr int kPressOrRelease = 65;
    static constexpr int kDragged = 68;

    bool m_Dragging = false;
    float m_Scale = 1.0f;
    int m_ChangeCode = 0;
    int m_KeyCount = 127;
    int m_Key = 0;
    int m_ShownKey = 0;

private:
    void pick(int x);

    juce::Image m_Image;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ZoneKeyClassB)
};
