#pragma once

#include <juce_graphics/juce_graphics.h>

// The interface's fonts by the names the look uses ("Arial", "Calibri"). Where a family is not
// installed, its metric-compatible stand-in is used, since JUCE matches family names exactly.
class HmsFont
{
public:
    static juce::Font get(const juce::String& family, float height, int styleFlags = juce::Font::plain);

    // The installed family that stands for a requested one.
    static juce::String family(const juce::String& requested);
};
