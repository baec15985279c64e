#pragma once

#include <juce_graphics/juce_graphics.h>

// Image regions resampled once to the size a zoomed panel draws them at, then only copied: a panel
// of knobs at 1.5 would otherwise resample every film-strip frame on every repaint. Message thread
// only; the cache is shared by every panel of the process.
class ScaledImageCache
{
public:
    // As juce::Graphics::drawImage(source, dx, dy, dw, dh, sx, sy, sw, sh), with the current
    // opacity; a null source draws nothing.
    static void draw(juce::Graphics& g, const juce::Image& source, int dx, int dy, int dw, int dh, int sx, int sy,
                     int sw, int sh);

    // The region (sx, sy, sw, sh) of source resampled to dw x dh, made on first use.
    static juce::Image get(const juce::Image& source, int dw, int dh, int sx, int sy, int sw, int sh);

    // Entries kept at most (some megabytes at 1.5); the cache starts afresh beyond it, so a zoom
    // drag through many scales cannot grow it without end.
    static constexpr int kMaxEntries = 512;
    static int size();
    static void clear();
};
