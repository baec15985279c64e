#include <gtest/gtest.h>

#include "widgets/ScaledImageCache.h"

namespace
{
// A source with detail in both directions, partly transparent.
juce::Image gradientSource()
{
    juce::Image image(juce::Image::ARGB, 120, 55, true);
    for (int y = 0; y < 55; ++y)
        for (int x = 0; x < 120; ++x)
            image.setPixelAt(x, y, juce::Colour(static_cast<juce::uint8>(x * 2), static_cast<juce::uint8>(y * 4),
                                                static_cast<juce::uint8>((x * y) & 0xFF),
                                                static_cast<juce::uint8>(x < 10 ? 0 : 255)));
    return image;
}

juce::Image drawn(bool cached, const juce::Image& source, float opacity)
{
    juce::Image out(juce::Image::ARGB, 120, 100, true);
    juce::Graphics g(out);
    g.fillAll(juce::Colour(0xFF203040));
    g.setColour(juce::Colours::black.withAlpha(opacity));
    // The film-strip case: a 56 x 56 region of a 55-row image, drawn at 1.5.
    if (cached)
        ScaledImageCache::draw(g, source, 7, 12, 84, 84, 60, 0, 56, 56);
    else
        g.drawImage(source, 7, 12, 84, 84, 60, 0, 56, 56);
    return out;
}
} // namespace

TEST(ScaledImageCache, DrawsWhatTheDirectResampleDrawsAndKeepsOneEntry)
{
    ScaledImageCache::clear();
    const auto source = gradientSource();
    for (const float opacity : { 1.0f, 0.73f })
    {
        const auto direct = drawn(false, source, opacity);
        const auto viaCache = drawn(true, source, opacity);
        int worst = 0;
        for (int y = 0; y < direct.getHeight(); ++y)
            for (int x = 0; x < direct.getWidth(); ++x)
            {
                const auto a = direct.getPixelAt(x, y), b = viaCache.getPixelAt(x, y);
                worst = juce::jmax(worst, std::abs(a.getRed() - b.getRed()), std::abs(a.getGreen() - b.getGreen()),
                                   std::abs(a.getBlue() - b.getBlue()));
            }
        EXPECT_LE(worst, 3) << "opacity " << opacity;
    }
    EXPECT_EQ(ScaledImageCache::size(), 1);

    // 1:1 draws and null images add nothing.
    juce::Image out(juce::Image::ARGB, 60, 60, true);
    juce::Graphics g(out);
    ScaledImageCache::draw(g, source, 0, 0, 56, 56, 0, 0, 56, 56);
    ScaledImageCache::draw(g, juce::Image(), 0, 0, 84, 84, 0, 0, 56, 56);
    ScaledImageCache::draw(g, source, 0, 0, 0, 84, 0, 0, 56, 56);
    EXPECT_EQ(ScaledImageCache::size(), 1);

    // Bounded: it starts afresh rather than growing without end.
    for (int w = 1; w <= ScaledImageCache::kMaxEntries + 5; ++w)
        ScaledImageCache::get(source, w, 3, 0, 0, 10, 10);
    EXPECT_LE(ScaledImageCache::size(), ScaledImageCache::kMaxEntries);
    ScaledImageCache::clear();
}
