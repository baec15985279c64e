#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A category button of the category selector: a grey band with a caption, darkened while hovered
// and pressed. A release inside the button sends a change message.
class HmBut : public juce::Component, public juce::ChangeBroadcaster
{
public:
    HmBut(juce::String caption, int index, int style);
    ~HmBut() override;

    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;

    bool isPressed() const { return m_Pressed; }
    bool isHovered() const { return m_Hover; }

    juce::String m_Caption;
    int m_Index;
    int m_Style;
    int m_BandHeight = 18;
    float m_FontHeight = 12.0f;
    juce::Colour m_TextColour { 0xff000000 };
    juce::Colour m_PressedTextColour { 0xffffffff };
    juce::Image m_Image;

private:
    bool m_Pressed = false;
    bool m_Hover = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(HmBut)
};
