#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A two-state LED switch with its caption to the right; a press on the LED toggles the state and
// sends a change message, and the owner reads m_State.
class SwitchLED : public juce::Component, public juce::ChangeBroadcaster
{
public:
    // led: the unlit LED at x 0 and the lit one at x 15, 14 x 9 each (the "ledXx" image).
    SwitchLED(juce::String text, juce::Colour textColour, float fontHeight, juce::Image led);
    ~SwitchLED() override;

    void mouseDown(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;

    juce::String m_Text;
    bool m_State = false;
    juce::Colour m_TextColour;
    float m_FontHeight;
    juce::Image m_Led;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SwitchLED)
};
