#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Holder of the images every editor of one instance draws from, kept with the device state so
// they outlive the editor.
class HmsResor : public juce::Component
{
public:
    HmsResor() = default;
    ~HmsResor() override = default;

    juce::Image m_KnobImages[4];   // film strip, blank, minus/zero/plus, shapes
    juce::Image m_KeyImages[4];    // white up, white down, black up, black down

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(HmsResor)
};
