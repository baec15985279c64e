#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The delay slider of the latency panel, 200 x 18: a left arrow (x 0-17), the bar (x 18-181) and
// a right arrow (x 182-199). A drag on the bar sets the delay; a held arrow steps it by 1 ms every
// 100 ms. Every change sends a change message; the owner reads m_Value (0-1000 ms).
class RateSlider : public juce::Component, public juce::ChangeBroadcaster, private juce::Timer
{
public:
    RateSlider();
    ~RateSlider() override;

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    bool m_LeftPressed = false;
    bool m_RightPressed = false;
    bool m_Dragging = false;
    float m_Value = 0.0f;
    float m_Max = 1000.0f;
    float m_PixelsPerMs = 164.0f / 1000.0f;
    int m_Step = 1;
    int m_PressX = 0;
    juce::Image m_Down;
    juce::Image m_Up;

private:
    void timerCallback() override;
    void SetValue(float value);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(RateSlider)
};
