#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A text label with an optional filled and outlined background; a press inside it sends a change
// message. The owner sets its look field by field.
class HmsLabel : public juce::Component, public juce::ChangeBroadcaster
{
public:
    HmsLabel();
    ~HmsLabel() override;

    // The dialogs' look: white centred "Arial" text of fontHeight, in a frame of frameMode.
    void SetLook(float fontHeight, int frameMode, juce::Colour fill = juce::Colour(0xFF000000),
                 juce::Colour outline = juce::Colour(0xFF9F9F9F));

    void mouseDown(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;

    int m_FrameMode = 0;   // 0 text only, 1 filled, 2 or more filled and outlined
    float m_FontHeight = 12.0f;
    juce::Colour m_TextColour { 0xFFFFFFFF };
    juce::String m_FontName;
    juce::String m_Text;
    int m_Justification = juce::Justification::centred;
    int m_FontStyle = juce::Font::plain;
    juce::Colour m_FillColour { 0xFF000000 };
    juce::Colour m_OutlineColour { 0xFF9F9F9F };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(HmsLabel)
};
