/*
 * Draws a skinned button and turns pointer events into listener calls. Every mouse-down and every
 * Press() go through Tell. Tell stores the click count first, then tells each listener
 * LibBut_Clicked with the button's id, so pressClicks() read during that call gives this press's
 * count. Pointer enter and exit are passed on the same way, which lets a page show the button's
 * help text.
 */
#include "library/LibBut.h"

#include "resources/ImageSet.h"
#include "widgets/HmsFont.h"

LibBut::LibBut(juce::String text, int id, float fontHeight)
    : m_Id(id), m_Caption(std::move(text)), m_FontHeight(fontHeight),
      m_LeftImage(ImageSet::get("libBut_left")), m_RightImage(ImageSet::get("libBut_right"))
{
    setSize(60, 40);
}

LibBut::~LibBut() = default;

void LibBut::Press() { Tell(1); }

void LibBut::Tell(int clicks)
{
    m_PressClicks = clicks;
    m_Listeners.call(this, [this](LibButListener& l) { l.LibBut_Clicked(this, m_Id); });
}

void LibBut::setCaption(const juce::String& text)
{
    if (text == m_Caption)
        return;
    m_Caption = text;
    repaint();
}

void LibBut::mouseDown(const juce::MouseEvent& e) { Tell(e.getNumberOfClicks()); }

void LibBut::mouseEnter(const juce::MouseEvent&)
{
    m_Listeners.call(this, [this](LibButListener& l) { l.LibBut_Enter(this, m_Id); });
}

void LibBut::mouseExit(const juce::MouseEvent&)
{
    m_Listeners.call(this, [this](LibButListener& l) { l.LibBut_Exit(this, m_Id); });
}

void LibBut::paint(juce::Graphics& g)
{
    const int w = getWidth();
    // Centres a 24-pixel strip vertically; at the constructor's height of 40, y0 is (40 - 24) / 2
    // = 8.
    const int y0 = (getHeight() - 24) / 2;
    g.setOpacity(1.0f);
    if (m_LeftImage.isValid())
        g.drawImage(m_LeftImage, 0, y0, 100, 24, 0, 0, m_LeftImage.getWidth(), m_LeftImage.getHeight());
    // The 5-pixel right cap is drawn after the 100-pixel left image, so it stays on top at the
    // right edge even when the button is narrower than 105.
    if (m_RightImage.isValid())
        g.drawImage(m_RightImage, w - 5, y0, 5, 24, 0, 0, m_RightImage.getWidth(), m_RightImage.getHeight());
    if (m_Caption.isEmpty())
        return;
    g.setColour(juce::Colour(0xfff7f7f7));
    g.setFont(HmsFont::get("Arial", m_FontHeight));
    g.drawText(m_Caption, getLocalBounds(), juce::Justification::centred, true);
}
