#pragma once

// Synthesized mouse gestures on one component, delivered by calling its mouse handlers directly,
// as JUCE would after hit-testing: press, drag by pixels, release, context click, double click and
// wheel. Positions are in the component's own coordinates.

#include <juce_gui_basics/juce_gui_basics.h>

class PanelMouse
{
public:
    explicit PanelMouse(juce::Component& target) : m_Target(target) {}

    static juce::ModifierKeys left() { return juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier); }
    static juce::ModifierKeys right() { return juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier); }
    static juce::ModifierKeys ctrlLeft()
    {
        return juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
    }

    void press(int x, int y, juce::ModifierKeys mods = left(), int clicks = 1)
    {
        m_Down = { x, y };
        m_At = m_Down;
        m_Mods = mods;
        m_Dragged = false;
        m_Target.mouseDown(event(m_At, clicks));
    }

    // Moves the held pointer by (dx, dy) from where it is now.
    void dragBy(int dx, int dy)
    {
        m_At += juce::Point<int>(dx, dy);
        m_Dragged = true;
        m_Target.mouseDrag(event(m_At, 1));
    }

    void dragTo(int x, int y) { dragBy(x - m_At.x, y - m_At.y); }

    void release() { m_Target.mouseUp(event(m_At, 1)); }

    void releaseAt(int x, int y)
    {
        m_At = { x, y };
        release();
    }

    void click(int x, int y, juce::ModifierKeys mods = left())
    {
        press(x, y, mods);
        release();
    }

    void contextClick(int x, int y) { click(x, y, right()); }

    // As JUCE delivers it: a first click, then a second press counted as two clicks, the
    // double-click callback and the release.
    void doubleClick(int x, int y)
    {
        click(x, y);
        press(x, y, left(), 2);
        m_Target.mouseDoubleClick(event(m_At, 2));
        release();
    }

    void move(int x, int y)
    {
        m_At = m_Down = { x, y };
        m_Mods = juce::ModifierKeys();
        m_Target.mouseMove(event(m_At, 0));
    }

    void exit() { m_Target.mouseExit(event(m_At, 0)); }

    void wheel(float deltaY)
    {
        juce::MouseWheelDetails details {};
        details.deltaY = deltaY;
        m_Target.mouseWheelMove(event(m_At, 0), details);
    }

    juce::MouseEvent event(juce::Point<int> at, int clicks) const
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at.toFloat(), m_Mods,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                juce::MouseInputSource::defaultTiltY, &m_Target, &m_Target, now, m_Down.toFloat(),
                                now, clicks, m_Dragged);
    }

private:
    juce::Component& m_Target;
    juce::Point<int> m_Down;
    juce::Point<int> m_At;
    juce::ModifierKeys m_Mods = left();
    bool m_Dragged = false;
};

// The component drawn into an image of its own size times scale, over a transparent background.
inline juce::Image Snapshot(juce::Component& c, float scale = 1.0f)
{
    return c.createComponentSnapshot(c.getLocalBounds(), true, scale);
}
