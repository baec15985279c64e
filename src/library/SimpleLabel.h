#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A one-line text on a plain background, cut with an ellipsis when too long. The owner writes
// m_Text and repaints.
class SimpleLabel : public juce::Component
{
public:
    // style: 0 plain, 1 bold; justification: JUCE flags.
    SimpleLabel(juce::Colour background, juce::Colour textColour, float fontHeight, int style, int justification);
    ~SimpleLabel() override;

    void paint(juce::Graphics& g) override;

    juce::String m_Text;
    juce::Colour m_Background;
    juce::Colour m_TextColour;
    float m_FontHeight;
    int m_Style;
    int m_Justification;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SimpleLabel)
};
