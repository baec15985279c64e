#pragma once

// What a window would show of a component that is buffered to an image: its cached image, brought
// up to date only where repaint() was asked for since the last look. A widget that changes what it
// draws without asking for a repaint keeps showing the old picture here, as it does on screen.

#include <juce_gui_basics/juce_gui_basics.h>

inline juce::Image OnScreen(juce::Component& buffered)
{
    jassert(buffered.getCachedComponentImage() != nullptr);
    juce::Image image(juce::Image::ARGB, juce::jmax(1, buffered.getWidth()), juce::jmax(1, buffered.getHeight()), true);
    juce::Graphics g(image);
    if (auto* cache = buffered.getCachedComponentImage())
        cache->paint(g);
    return image;
}

// A visible parent buffered to an image, for widgets that are not buffered themselves.
struct BufferedHolder : juce::Component
{
    explicit BufferedHolder(juce::Component& child)
    {
        setBufferedToImage(true);
        setBounds(child.getLocalBounds());
        addAndMakeVisible(child);
        child.setTopLeftPosition(0, 0);
        setVisible(true);
    }
    ~BufferedHolder() override { removeAllChildren(); }
};

// Two images of the same size with the same pixels; never true for an image that failed to be made.
inline bool SameImage(const juce::Image& a, const juce::Image& b)
{
    if (! a.isValid() || ! b.isValid() || a.getBounds() != b.getBounds())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                return false;
    return true;
}
