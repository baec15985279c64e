#include "widgets/ScaledImageCache.h"

#include <map>
#include <tuple>

namespace
{
using Key = std::tuple<const juce::ImagePixelData*, int, int, int, int, int, int>;

struct Entry
{
    juce::Image source;   // keeps the key's pixel data alive, so its address is never reused
    juce::Image scaled;
};

std::map<Key, Entry>& entries()
{
    static std::map<Key, Entry> cache;
    return cache;
}
} // namespace

juce::Image ScaledImageCache::get(const juce::Image& source, int dw, int dh, int sx, int sy, int sw, int sh)
{
    if (! source.isValid() || dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0)
        return {};
    auto& cache = entries();
    const Key key { source.getPixelData(), dw, dh, sx, sy, sw, sh };
    const auto found = cache.find(key);
    if (found != cache.end())
        return found->second.scaled;

    if (static_cast<int>(cache.size()) >= kMaxEntries)
        cache.clear();
    juce::Image scaled(juce::Image::ARGB, dw, dh, true);
    {
        juce::Graphics g(scaled);
        g.setImageResamplingQuality(juce::Graphics::mediumResamplingQuality);
        g.drawImage(source, 0, 0, dw, dh, sx, sy, sw, sh);
    }
    cache.emplace(key, Entry { source, scaled });
    return scaled;
}

void ScaledImageCache::draw(juce::Graphics& g, const juce::Image& source, int dx, int dy, int dw, int dh, int sx,
                            int sy, int sw, int sh)
{
    if (! source.isValid() || dw <= 0 || dh <= 0)
        return;
    if (dw == sw && dh == sh)
    {
        g.drawImage(source, dx, dy, dw, dh, sx, sy, sw, sh);
        return;
    }
    g.drawImageAt(get(source, dw, dh, sx, sy, sw, sh), dx, dy);
}

int ScaledImageCache::size() { return static_cast<int>(entries().size()); }

void ScaledImageCache::clear() { entries().clear(); }
