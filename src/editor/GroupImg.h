#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A plain colour panel of the flash view: the transparent frame over the enlarged group's strip
// place, the four dark curtains around it and the flash mark that darkens its target while the
// group travels there. A press sends a change message (the panel listens to the curtains only);
// the timer parks the panel out of sight.
class GroupImg : public juce::Component, public juce::ChangeBroadcaster, public juce::Timer
{
public:
    explicit GroupImg(juce::uint32 colour);
    ~GroupImg() override;

    void mouseDown(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    void timerCallback() override;

    // Inactive, hidden, at (-100, -100, 2, 2).
    void Park();

    bool m_Active = false;
    juce::uint32 m_Colour;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(GroupImg)
};
