#include "resources/ImageSet.h"

// Placeholder until the generated image set is compiled in: every name is unknown.
const void* ImageSet::data(const juce::String&, int& size)
{
    size = 0;
    return nullptr;
}

juce::Image ImageSet::get(const juce::String& resourceName)
{
    int size = 0;
    const void* bytes = data(resourceName, size);
    return bytes != nullptr ? juce::ImageCache::getFromMemory(bytes, size) : juce::Image();
}
