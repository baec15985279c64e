/*
 * Dims the main window and paints the About picture, a version line and a logo, all at one shared
 * origin. A press, or the one-shot timer started by CloseAfter, sends a change message to whoever
 * listens.
 */
#include "mainwindow/AboutPanel.h"

#include "resources/ImageSet.h"
#include "widgets/HmsFont.h"

// m_Y keeps its default of 150 until CentreIn sets it.
AboutPanel::AboutPanel(int mainWidth)
    : m_X((mainWidth - kPictureWidth) / 2), m_Picture(ImageSet::get("p12spl")), m_Logo(ImageSet::get("hm_logo"))
{
}

AboutPanel::~AboutPanel() { stopTimer(); }

void AboutPanel::CloseAfter(int ms)
{
    // The flag lets StopCloseTimer tell whether a close is pending.
    m_TimerRunning = true;
    startTimer(ms);
}

void AboutPanel::StopCloseTimer()
{
    if (! m_TimerRunning)
        return;
    m_TimerRunning = false;
    stopTimer();
}

void AboutPanel::CentreIn(int width, int height)
{
    m_X = (width - m_Width) / 2;
    // A third of the spare height goes above the picture: at height 800 that is (800 - 260) / 3 =
    // 180.
    m_Y = (height - m_Height) / 3;
}

void AboutPanel::timerCallback()
{
    // The timer fires once: it is stopped before the message is sent.
    m_TimerRunning = false;
    stopTimer();
    sendChangeMessage();
}

void AboutPanel::mouseDown(const juce::MouseEvent&) { sendChangeMessage(); }

void AboutPanel::paint(juce::Graphics& g)
{
    const int x = m_X;
    const int y = m_Y;
    g.fillAll(juce::Colour(0xAA000000));

    g.setColour(juce::Colours::black);
    // The 467 x 300 source is scaled into m_Width x m_Height.
    g.drawImage(m_Picture, x, y, m_Width, m_Height, 0, 0, 467, 300);

    g.setColour(juce::Colour(0xFFDCDCDC));
    g.setFont(HmsFont::get("Arial", 15.0f));
    g.drawText("Version 2.7.0", x + 36, y + 100, 200, 30,
               juce::Justification::centredLeft, true);

    g.setOpacity(1.0f);
    // The logo is drawn unscaled, 280 px below the picture's top.
    g.drawImage(m_Logo, x + 34, y + 280, 389, 162, 0, 0, 389, 162);
}
