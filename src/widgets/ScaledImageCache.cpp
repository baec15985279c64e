#include "widgets/ScaledImageCache.h"

#include <map>
#include <tuple>

namespace
{
using Key = std::tuple<const juce::ImagePixelData*, int, int, int, int, int, int>;

struct Entry
{
    juce::Image source;   // keeps the key's pixel data alive, so its address is never reused
    ScaledImageCache::Piece piece;
};

// Freed when the last user goes, or at the latest when JUCE shuts down (the plug-in is unloaded),
// before static destruction: the images must be gone while JUCE's leak counters still exist.
struct Entries : public juce::DeletedAtShutdown
{
    ~Entries() override { clearSingletonInstance(); }
    std::map<Key, Entry> cache;
    std::map<std::pair<int, juce::uint32>, juce::Image> discs;
    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL(Entries)
};
JUCE_IMPLEMENT_SINGLETON(Entries)

std::map<Key, Entry>& entries() { return Entries::getInstance()->cache; }

int userCount = 0;

// The smallest rectangle of image holding every pixel that is not fully transparent.
juce::Rectangle<int> visibleBounds(const juce::Image& image)
{
    const juce::Image::BitmapData data(image, juce::Image::BitmapData::readOnly);
    int x0 = image.getWidth(), y0 = image.getHeight(), x1 = -1, y1 = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (data.getPixelColour(x, y).getAlpha() != 0)
            {
                x0 = juce::jmin(x0, x);
                y0 = juce::jmin(y0, y);
                x1 = juce::jmax(x1, x);
                y1 = juce::jmax(y1, y);
            }
    return x1 < 0 ? juce::Rectangle<int>() : juce::Rectangle<int>(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
}

ScaledImageCache::Piece trimmed(const juce::Image& image)
{
    const auto bounds = visibleBounds(image);
    if (bounds.isEmpty())
        return {};
    // Shares the pixels of image.
    return { image.getClippedImage(bounds), bounds.getPosition() };
}
} // namespace

ScaledImageCache::Piece ScaledImageCache::get(const juce::Image& source, int dw, int dh, int sx, int sy, int sw, int sh)
{
    if (! source.isValid() || dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0)
        return {};
    auto& cache = entries();
    const Key key { source.getPixelData(), dw, dh, sx, sy, sw, sh };
    const auto found = cache.find(key);
    if (found != cache.end())
        return found->second.piece;

    if (static_cast<int>(cache.size()) >= kMaxEntries)
        cache.clear();
    Piece piece;
    if (dw == sw && dh == sh)
    {
        // Drawn 1:1: the part of the region inside the image, without a copy.
        const auto region = juce::Rectangle<int>(sx, sy, sw, sh).getIntersection(source.getBounds());
        if (! region.isEmpty())
        {
            piece = trimmed(source.getClippedImage(region));
            piece.offset += region.getPosition() - juce::Point<int>(sx, sy);
        }
    }
    else
    {
        juce::Image scaled(juce::Image::ARGB, dw, dh, true);
        {
            juce::Graphics g(scaled);
            g.setImageResamplingQuality(juce::Graphics::mediumResamplingQuality);
            g.drawImage(source, 0, 0, dw, dh, sx, sy, sw, sh);
        }
        piece = trimmed(scaled);
    }
    cache.emplace(key, Entry { source, piece });
    return piece;
}

void ScaledImageCache::draw(juce::Graphics& g, const juce::Image& source, int dx, int dy, int dw, int dh, int sx,
                            int sy, int sw, int sh)
{
    if (! source.isValid() || dw <= 0 || dh <= 0)
        return;
    const auto piece = get(source, dw, dh, sx, sy, sw, sh);
    if (piece.image.isValid())
        g.drawImageAt(piece.image, dx + piece.offset.x, dy + piece.offset.y);
}

int ScaledImageCache::size()
{
    auto* e = Entries::getInstanceWithoutCreating();
    return e != nullptr ? static_cast<int>(e->cache.size()) : 0;
}

void ScaledImageCache::clear()
{
    if (auto* e = Entries::getInstanceWithoutCreating())
        e->cache.clear();
}

juce::Image ScaledImageCache::disc(int diameter, juce::Colour colour)
{
    const int d = juce::jlimit(0, 1000, diameter);
    if (d <= 0)
        return {};
    auto& disc = Entries::getInstance()->discs[{ d, colour.getARGB() }];
    if (disc.isNull())
    {
        // The same pixels as filling the ellipse at an integer position.
        disc = juce::Image(juce::Image::ARGB, d, d, true);
        juce::Graphics g(disc);
        g.setColour(colour);
        g.fillEllipse(0.0f, 0.0f, static_cast<float>(d), static_cast<float>(d));
    }
    return disc;
}

int ScaledImageCache::discCount()
{
    auto* e = Entries::getInstanceWithoutCreating();
    return e != nullptr ? static_cast<int>(e->discs.size()) : 0;
}

ScaledImageCache::User::User() { ++userCount; }

ScaledImageCache::User::~User()
{
    if (--userCount == 0)
        Entries::deleteInstance();
}

int ScaledImageCache::users() { return userCount; }
