#include "resources/ImageSet.h"

#include "resources/ImageSetData.h"

#include <vector>

namespace
{
// The decoded images, each decoded on first use and kept until JUCE shuts down. Not JUCE's image
// cache: its purge timer runs for as long as any image is held (the processor holds some), so it
// is still running when the plug-in's last instance goes, and is then destroyed on the host's
// thread after the plug-in's message thread has stopped.
class DecodedImages : private juce::DeletedAtShutdown
{
public:
    ~DecodedImages() override { clearSingletonInstance(); }

    juce::Image get(int index)
    {
        const juce::ScopedLock sl(m_Lock);
        auto& image = m_Images[(size_t) index];
        if (! image.isValid())
            image = juce::ImageFileFormat::loadFrom(imageSetEntries[index].bytes, (size_t) imageSetEntries[index].size);
        return image;
    }

    JUCE_DECLARE_SINGLETON(DecodedImages, false)

private:
    juce::CriticalSection m_Lock;
    std::vector<juce::Image> m_Images = std::vector<juce::Image>((size_t) imageSetEntryCount);
};

JUCE_IMPLEMENT_SINGLETON(DecodedImages)

int indexOf(const juce::String& resourceName)
{
    for (int i = 0; i < imageSetEntryCount; ++i)
        if (resourceName == imageSetEntries[i].name)
            return i;
    return -1;
}
} // namespace

const void* ImageSet::data(const juce::String& resourceName, int& size)
{
    const int index = indexOf(resourceName);
    size = index >= 0 ? imageSetEntries[index].size : 0;
    return index >= 0 ? imageSetEntries[index].bytes : nullptr;
}

juce::Image ImageSet::get(const juce::String& resourceName)
{
    const int index = indexOf(resourceName);
    return index >= 0 ? DecodedImages::getInstance()->get(index) : juce::Image();
}
