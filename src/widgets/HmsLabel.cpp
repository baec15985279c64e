/*
 * Draws a label's text over an optional fill and outline, and sends a change message when it is
 * pressed inside. SetLook resets the font, colour and justification to the dialog defaults
 * together with the frame.
 */
#include "widgets/HmsLabel.h"

#include "widgets/HmsFont.h"

HmsLabel::HmsLabel() = default;

HmsLabel::~HmsLabel() = default;

void HmsLabel::SetLook(float fontHeight, int frameMode, juce::Colour fill, juce::Colour outline)
{
    m_FontName = "Arial";
    m_FontHeight = fontHeight;
    m_FontStyle = juce::Font::plain;
    m_TextColour = juce::Colours::white;
    m_Justification = juce::Justification::centred;
    m_FrameMode = frameMode;
    m_FillColour = fill;
    m_OutlineColour = outline;
    // The label is opaque only when a fill covers its whole bounds, so JUCE can skip painting what
    // lies behind it.
    setOpaque(frameMode >= 1);
}

void HmsLabel::mouseDown(const juce::MouseEvent& e)
{
    // The edges are excluded, so a press on pixel row or column 0 sends nothing.
    if (e.x > 0 && e.x < getWidth() && e.y > 0 && e.y < getHeight())
        sendChangeMessage();
}

void HmsLabel::paint(juce::Graphics& g)
{
    if (m_FrameMode >= 1)
    {
        g.setColour(m_FillColour);
        g.fillAll();
    }
    if (m_FrameMode >= 2)
    {
        g.setColour(m_OutlineColour);
        g.drawRect(getLocalBounds(), 1);
    }
    g.setFont(m_FontName.isEmpty() ? juce::Font(m_FontHeight, m_FontStyle)
                                   : HmsFont::get(m_FontName, m_FontHeight, m_FontStyle));
    g.setColour(m_TextColour);
    g.drawText(m_Text, getLocalBounds(), juce::Justification(m_Justification), false);
}
