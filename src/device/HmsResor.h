#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Holder of the images every editor of one instance draws from, kept with the device state so
// they outlive the editor. Loaded once, when the processor is built: an editor opened later, and
// every editor after it, draws from the same images.
class HmsResor : public juce::Component
{
public:
    HmsResor();
    ~HmsResor() override = default;

    // Resource names, in the order of the arrays below.
    static const char* const kKnobImageNames[4];
    static const char* const kKeyImageNames[4];

    juce::Image m_KnobImages[4];   // film strip, blank, minus/zero/plus, shapes
    juce::Image m_KeyImages[4];    // white up, white down, black up, black down

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(HmsResor)
};
