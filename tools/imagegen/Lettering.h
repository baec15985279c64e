#pragma once

#include <juce_graphics/juce_graphics.h>

// The logos' lettering: a small geometric stroke alphabet of our own (the capitals and digits the
// logos need), so the images do not depend on which fonts the build machine has.
namespace Lettering
{
// Centre lines of `text` with its cap height `height`, starting at (x, baseline - height);
// `tracking` is the extra space between letters in units of the height. Unknown characters
// leave a space.
juce::Path centreLines(const juce::String& text, float x, float top, float height, float tracking);

// Width that centreLines takes for the same text, height and tracking.
float width(const juce::String& text, float height, float tracking);

// The text stroked with round ends, ready to fill.
juce::Path outline(const juce::String& text, float x, float top, float height, float tracking, float stroke);
} // namespace Lettering
