#include "resources/ImageSet.h"

#include "resources/ImageSetData.h"

const void* ImageSet::data(const juce::String& resourceName, int& size)
{
    for (int i = 0; i < imageSetEntryCount; ++i)
        if (resourceName == imageSetEntries[i].name)
        {
            size = imageSetEntries[i].size;
            return imageSetEntries[i].bytes;
        }
    size = 0;
    return nullptr;
}

juce::Image ImageSet::get(const juce::String& resourceName)
{
    int size = 0;
    const void* bytes = data(resourceName, size);
    return bytes != nullptr ? juce::ImageCache::getFromMemory(bytes, size) : juce::Image();
}
