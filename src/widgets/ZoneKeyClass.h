#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

// The small key strip of the collapsed AB MODE bar: the keys above the split point are shaded;
// a release inside it reports change code 0 so that the section opens.
class ZoneKeyClass : public juce::Component, public juce::ChangeBroadcaster
{
public:
    ZoneKeyClass();
    ~ZoneKeyClass() override = default;

    // x of key k (clamped to 0-127) at the given scale, in pixels of the strip.
    static int KeyX(int key, float scale);

    void mouseDown(const juce::MouseEvent&) override {}
    void mouseDrag(const juce::MouseEvent&) override {}
    void mouseUp(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    void resized() override {}

    static constexpr int kOctaveWidth = 25;
    static const std::array<int, 11> kOffsets;

    int m_ChangeCode = 0;
    float m_Scale = 1.0f;
    int m_SplitKey = 0;

private:
    juce::Image m_Image;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ZoneKeyClass)
};
