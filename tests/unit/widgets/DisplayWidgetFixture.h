#pragma once

// Shared by the display-widget tests: synthesized mouse gestures (PanelMouse), change-message
// logs and rendering into images.

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "support/PanelMouse.h"
#include "support/Wait.h"

#include <functional>
#include <vector>

// The change codes a widget reports, delivered on demand instead of by the message loop.
class ChangeLog : public juce::ChangeListener
{
public:
    template <class Widget>
    explicit ChangeLog(Widget& widget) : m_Broadcaster(widget), m_Read([&widget] { return widget.m_ChangeCode; })
    {
        widget.addChangeListener(this);
    }
    ~ChangeLog() override { m_Broadcaster.removeChangeListener(this); }

    void changeListenerCallback(juce::ChangeBroadcaster*) override { m_Codes.push_back(m_Read()); }

    // Delivers what is pending (several messages since the last call coalesce into one, as in the
    // product) and returns the codes seen since the last call.
    std::vector<int> take()
    {
        m_Broadcaster.dispatchPendingMessages();
        std::vector<int> codes;
        codes.swap(m_Codes);
        return codes;
    }

    // Runs the message loop until a message arrives or timeoutMs passes.
    std::vector<int> waitForMessage(int timeoutMs = 10000)
    {
        Wait::until([this] { return ! m_Codes.empty(); }, timeoutMs, true);
        return take();
    }

private:
    juce::ChangeBroadcaster& m_Broadcaster;
    std::function<int()> m_Read;
    std::vector<int> m_Codes;
};

// The component drawn into an image the size of its bounds, at an extra rendering scale.
inline juce::Image render(juce::Component& component, float renderScale = 1.0f)
{
    return component.createComponentSnapshot(component.getLocalBounds(), true, renderScale);
}

inline juce::uint32 argbAt(const juce::Image& image, int x, int y) { return image.getPixelAt(x, y).getARGB(); }

// True when each channel lies within tolerance of the expected colour.
inline bool near(juce::Colour actual, juce::Colour expected, int tolerance = 8)
{
    auto close = [tolerance](juce::uint8 a, juce::uint8 b) { return std::abs(int(a) - int(b)) <= tolerance; };
    return close(actual.getAlpha(), expected.getAlpha()) && close(actual.getRed(), expected.getRed())
        && close(actual.getGreen(), expected.getGreen()) && close(actual.getBlue(), expected.getBlue());
}

inline float brightness(juce::Colour c) { return (c.getFloatRed() + c.getFloatGreen() + c.getFloatBlue()) / 3.0f; }

// The colour a 0xAARRGGBB fill over an opaque base gives.
inline juce::Colour over(juce::Colour base, juce::uint32 fill) { return base.overlaidWith(juce::Colour(fill)); }
