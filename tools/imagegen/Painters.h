#pragma once

#include <functional>

#include <juce_graphics/juce_graphics.h>

// Drawing helpers shared by the images: one per kind of drawing, so every image of a kind has
// the same look and every look is written once.
namespace Painters
{
using Rect = juce::Rectangle<float>;

// A knob seen from above, centred at `centre`: knurled skirt, cap and pointer. `angle` in radians,
// 0 pointing up, clockwise positive (frame 0 at -135 degrees, the last frame at +135).
void knob(juce::Graphics& g, juce::Point<float> centre, float radius, float angle);

// The tick marks of a knob's travel (-135 to +135 degrees), `count` ticks between two radii;
// `skip` leaves out the ticks for which it answers true (where a sign stands instead).
void knobScale(juce::Graphics& g, juce::Point<float> centre, float inner, float outer, int count, juce::Colour colour,
               const std::function<bool(int)>& skip = {});

// A film strip of knob frames: frame f of `frames` is painted with its left edge at frameX(f),
// clipped to its frame, its pointer at the frame's share of the travel.
void knobStrip(juce::Image& image, int frames, const std::function<int(int)>& frameX, int frameSize,
               const std::function<void(juce::Graphics&, float angle)>& paintFrame);

// An LED lens in `area`, lit or dark, of the hue `lit` (its dark look is derived from it).
void led(juce::Graphics& g, Rect area, juce::Colour lit, bool on);

// The usual LED pair image: the unlit LED at x 0 and the lit one at `litX`, each cell w x h.
void ledPair(juce::Image& image, int cellWidth, int litX, juce::Colour hue);

// A raised body (button, handle, cap): vertical gradient from `top` to `bottom`, a light top
// edge, a dark outline; `corner` rounds it.
void raisedBody(juce::Graphics& g, Rect area, float corner, juce::Colour top, juce::Colour bottom);

// A sunken box (display, well, window): dark fill from `top` to `bottom`, shadowed at the top,
// lit at the bottom edge, so it reads as set into the panel.
void sunkenBox(juce::Graphics& g, Rect area, float corner, juce::Colour top, juce::Colour bottom);

// A soft light reflection over the top part of `area` (glass over displays), `strength` its alpha.
void glassSheen(juce::Graphics& g, Rect area, float corner, float strength);

// A vertical gradient fill of `area`.
void verticalGradient(juce::Graphics& g, Rect area, juce::Colour top, juce::Colour bottom);

// Fine horizontal brushed-metal streaks over `area`, the same for every build (fixed seed).
void brushed(juce::Graphics& g, juce::Rectangle<int> area, float strength, unsigned seed);

// Piano keys of a keyboard strip: `keys` chromatic keys from C, `octaveWidth` pixels per octave,
// black keys `blackDepth` of the height; C keys get a small mark.
void keyboardStrip(juce::Graphics& g, Rect area, float octaveWidth, int keys, float blackDepth);
} // namespace Painters
