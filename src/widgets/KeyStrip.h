#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

// Geometry and drawing shared by the two key strips (ZoneKeyClass, ZoneKeyClassB), which differ
// only in their octave layout and size.
namespace KeyStrip
{
// Offsets of keys 1-11 of an octave from its first key, in unscaled pixels.
using Offsets = std::array<int, 11>;

// The scale, or 1 when it is not a positive finite number.
float SafeScale(float scale);

bool IsBlack(int key);

// x of key (clamped to 0-127) at the given scale.
int KeyX(const Offsets& offsets, int octaveWidth, int key, float scale);

// The strip image stretched to w x h, or plain keys (black keys blackKeyWidth unscaled pixels
// wide) while the image is missing.
void PaintKeys(juce::Graphics& g, const juce::Image& image, int w, int h, float scale, const Offsets& offsets,
               int octaveWidth, float blackKeyWidth);
} // namespace KeyStrip
