#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The About box: an overlay that dims the whole main window, blocks it and shows the picture, the
// version and the logo. A click anywhere on it, or its timer when one was started, sends a change
// message; the main window then closes and deletes it.
//
// It blocks by covering its window and taking the keyboard focus (keys it leaves go to the host, not
// to the editor beneath), never through JUCE's modal state:
// that holds for every editor in the process, and brings this window over theirs whenever one of
// them comes to the front, where the next click meant for it closes the box.
class AboutPanel : public juce::Component, public juce::ChangeBroadcaster, private juce::Timer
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
    // Takes the keyboard focus when on the screen.
    void TakeKeys();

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
    // A splash built before its window was on the screen takes the keys once it is.
    void parentHierarchyChanged() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AboutPanel)
};
