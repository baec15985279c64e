#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The zoom box in the corner of the editor panel: shows the zoom in percent, and its handle lets
// the user drag the panel taller or shorter. Press, drag and release are announced with change
// messages; the owner reads m_ChangeCode and m_RequestedHeight in its callback.
class CorButton : public juce::Component, public juce::ChangeBroadcaster
{
public:
    enum ChangeCodes
    {
        pressed = 320,
        dragged = 321,
        released = 322
    };

    CorButton();

    void mouseMove(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    int m_ChangeCode = 0;
    juce::Point<int> m_PanelSize; // the editor panel's width (x) and height (y), kept by the panel
    int m_RequestedHeight = 0;    // panel height asked for by the last reported drag
    int m_Percent = 100;          // zoom shown; written by the main window

    // The text part spans x 0..handleX-1; the drag handle starts here.
    static constexpr int handleX = 39;

private:
    enum Mode
    {
        idle = 0,
        onText = 97,
        onHandle = 99
    };

    int m_Mode = idle;
    int m_PressY = 0;
    bool m_HasReported = false;
    int m_LastReported = 0;

    juce::Image m_Image;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CorButton)
};
