#pragma once

#include <juce_graphics/juce_graphics.h>

// The user interface's images, drawn at build time by tools/imagegen and compiled in as PNG data.
// Every image is fetched by its resource name and decoded once, on first use.
class ImageSet
{
public:
    // The image of that resource name ("knobDialX", "p8_led", ...); a null image for an unknown name.
    static juce::Image get(const juce::String& resourceName);

    // The compiled-in PNG bytes of a resource, or nullptr (size 0) for an unknown name.
    static const void* data(const juce::String& resourceName, int& size);
};
