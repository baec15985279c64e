#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A check box with its caption to the right. Each press toggles m_State and sends a change
// message; the owner reads m_State in its change callback. The owner may draw the caption itself
// (m_LabelInside false) by calling PrintOver from its own paint.
class Check_But : public juce::Component, public juce::ChangeBroadcaster
{
public:
    Check_But();
    ~Check_But() override;

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    // Draws the caption into the owner's graphics beside the box, when the box does not draw it.
    void PrintOver(juce::Graphics& g);

    bool m_State = false;
    juce::Colour m_TextColour { 0xff000000 };
    float m_FontHeight = 14.0f;
    bool m_LabelInside = true;
    juce::String m_Label;
    bool m_Pressed = false;
    juce::Image m_On;
    juce::Image m_Off;
    juce::Image m_Down;

private:
    void DrawLabel(juce::Graphics& g, int x, int y) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Check_But)
};
