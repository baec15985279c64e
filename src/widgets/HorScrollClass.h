#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The section strip's horizontal scroll bar: one position per section button. Every change of
// position is announced with a change message; the owner reads m_Pos in its callback.
class HorScrollClass : public juce::Component, public juce::ChangeBroadcaster
{
public:
    HorScrollClass();

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    // The wheel does nothing here and is deliberately not passed on to the panel.
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    int m_PageStep = 2;    // positions moved by a click on the track beside the thumb
    int m_MaxPos = 11;     // positions run 0..m_MaxPos
    int m_Pos = 0;         // read by the owner; the owner may set it and send the message itself
    int m_ThumbWidth = 60; // pixels

    // Both ends are arrow zones of this width; the bar is this high.
    static constexpr int arrowWidth = 14;
    static constexpr int barHeight = 14;

    // Left edge of the drawn thumb, relative to the bar.
    int thumbX() const;

private:
    // Pixels per position used when following the pointer (0 when the thumb does not fit).
    int dragStep() const;
    void moveTo(int position);

    juce::Image m_Image;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(HorScrollClass)
};
