#pragma once

#include <juce_graphics/juce_graphics.h>

// Image regions drawn by the panel widgets, prepared once and then only copied: resampled to the
// size a zoomed panel draws them at, and cut to their non-transparent part (a knob's film-strip
// frame is mostly empty), so a repaint blends only pixels that show. Message thread only; the
// cache is shared by every panel of the process and lives only while a user holds it: when the
// last window that draws with it closes, everything in it is freed, so nothing the plug-in made
// outlives its windows.
class ScaledImageCache
{
public:
    // A prepared region: draw image at the destination position plus offset.
    struct Piece
    {
        juce::Image image;
        juce::Point<int> offset;
    };

    // As juce::Graphics::drawImage(source, dx, dy, dw, dh, sx, sy, sw, sh), with the current
    // opacity; a null source draws nothing.
    static void draw(juce::Graphics& g, const juce::Image& source, int dx, int dy, int dw, int dh, int sx, int sy,
                     int sw, int sh);

    // The region (sx, sy, sw, sh) of source as drawn at size dw x dh, made on first use.
    static Piece get(const juce::Image& source, int dw, int dh, int sx, int sy, int sw, int sh);

    // Entries kept at most (some megabytes at 1.5); the cache starts afresh beyond it, so a zoom
    // drag through many scales cannot grow it without end.
    static constexpr int kMaxEntries = 512;
    static int size();
    static void clear();

    // A disc of diameter filled with colour, made once and then shared (a knob's shadow).
    static juce::Image disc(int diameter, juce::Colour colour);
    static int discCount();

    // Held by each window whose widgets draw through the cache; the last one to go frees it.
    class User
    {
    public:
        User();
        ~User();
        User(const User&) = delete;
        User& operator=(const User&) = delete;
    };
    static int users();
};
