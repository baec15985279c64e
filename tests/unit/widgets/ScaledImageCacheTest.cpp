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

    // A 1:1 draw is the plain draw too, cut to what shows; null images and empty sizes add nothing.
    {
        juce::Image a(juce::Image::ARGB, 70, 70, true), b(juce::Image::ARGB, 70, 70, true);
        juce::Graphics ga(a), gb(b);
        ga.drawImage(source, 3, 4, 56, 56, 60, 0, 56, 56);
        ScaledImageCache::draw(gb, source, 3, 4, 56, 56, 60, 0, 56, 56);
        for (int y = 0; y < 70; ++y)
            for (int x = 0; x < 70; ++x)
                ASSERT_EQ(a.getPixelAt(x, y), b.getPixelAt(x, y)) << x << "," << y;
        // The transparent columns at the source's left are not part of the piece.
        const auto piece = ScaledImageCache::get(source, 20, 20, 0, 0, 20, 20);
        EXPECT_EQ(piece.offset, juce::Point<int>(10, 0));
        EXPECT_EQ(piece.image.getWidth(), 10);
    }
    const int before = ScaledImageCache::size();
    juce::Image out(juce::Image::ARGB, 60, 60, true);
    juce::Graphics g(out);
    ScaledImageCache::draw(g, juce::Image(), 0, 0, 84, 84, 0, 0, 56, 56);
    ScaledImageCache::draw(g, source, 0, 0, 0, 84, 0, 0, 56, 56);
    EXPECT_EQ(ScaledImageCache::size(), before);

    // Bounded: it starts afresh rather than growing without end.
    for (int w = 1; w <= ScaledImageCache::kMaxEntries + 5; ++w)
        ScaledImageCache::get(source, w, 3, 0, 0, 10, 10);
    EXPECT_LE(ScaledImageCache::size(), ScaledImageCache::kMaxEntries);
    ScaledImageCache::clear();
}
