#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "widgets/BlockingOverlay.h"

// The About box: an overlay that dims the whole main window, blocks that window only and shows the
// picture, the version and the logo. A click anywhere on it, or its timer when one was started,
// sends a change message; the main window then closes and deletes it.
class AboutPanel : public BlockingOverlay, public juce::ChangeBroadcaster, private juce::Timer
{
public:
    static constexpr int kPictureWidth = 460;
    static constexpr int kPictureHeight = 260;
    // What the box needs to show whole: the picture at a third of the height, the logo below it.
    static constexpr int kLayoutWidth = 480;
    static constexpr int kLayoutHeight = 540;
    // The logo's bottom edge below the picture's top.
    static constexpr int kLogoBottom = 280 + 162;

    // mainWidth: the main window's width, to centre the picture in.
    explicit AboutPanel(int mainWidth);
    ~AboutPanel() override;

    // Closes the box (a change message) after ms milliseconds.
    void CloseAfter(int ms);
    void StopCloseTimer();
    // Centres the picture in a window of width x height.
    void CentreIn(int width, int height);

    void mouseDown(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;

    int m_X;
    int m_Height = kPictureHeight;
    int m_Y = 150;
    int m_Width = kPictureWidth;
    bool m_TimerRunning = false;
    juce::Image m_Picture;
    juce::Image m_Logo;

private:
    void timerCallback() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AboutPanel)
};
