/*
 * Draws a caption button from the top half of its image, with darker overlays while hovered and
 * pressed. A release that follows this button's own press, inside its bounds, sends a change
 * message.
 */
#include "library/HmBut.h"

#include "widgets/HmsFont.h"

HmBut::HmBut(juce::String caption, int index, int style)
    : m_Caption(std::move(caption)), m_Index(index), m_Style(style)
{
}

HmBut::~HmBut() = default;

void HmBut::mouseEnter(const juce::MouseEvent&)
{
    m_Hover = true;
    repaint();
}

void HmBut::mouseExit(const juce::MouseEvent&)
{
    m_Hover = false;
    repaint();
}

void HmBut::mouseDown(const juce::MouseEvent&)
{
    m_Pressed = true;
    repaint();
}

void HmBut::mouseUp(const juce::MouseEvent& e)
{
    // Only a release that follows a press recorded by mouseDown counts.
    if (! m_Pressed)
        return;
    m_Pressed = false;
    // Repainted also when released outside, so the pressed look does not stay behind.
    repaint();
    const auto at = e.getPosition();
    // Edges count as inside, so a release at exactly x == width still clicks.
    if (at.x >= 0 && at.x <= getWidth() && at.y >= 0 && at.y <= getHeight())
        sendChangeMessage();
}

void HmBut::paint(juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();
    // Centres a band of m_BandHeight in the button: with the default band of 18 on an 18-high
    // button, y is 0.
    const auto y0 = static_cast<float>(h - m_BandHeight) * 0.5f;
    const auto y = juce::roundToInt(y0);
    if (m_Image.isValid())
    {
        // The top half of the image, stretched to the button's height.
        const int sh = m_Image.getHeight() / 2;
        g.setOpacity(1.0f);
        // Wider than 99: image columns 2-11 are stretched across the button and its left 2-pixel
        // edge drawn over the start. Narrower buttons stretch the image's first w columns instead.
        // The right edge at 619 is drawn in both cases.
        if (w > 99)
        {
            g.drawImage(m_Image, 0, y, w, h, 2, 0, 10, sh);
            g.drawImage(m_Image, 0, y, 2, h, 0, 0, 2, sh);
        }
        else
        {
            g.drawImage(m_Image, 0, y, w, h, 0, 0, juce::jmax(1, w), sh);
        }
        g.drawImage(m_Image, w - 2, y, 2, h, 98, 0, 2, sh);
    }
    // Overlays cover the whole bounds, not only the band; while pressed and hovered both apply.
    if (m_Hover)
        g.fillAll(juce::Colour(0x11000000));
    if (m_Pressed)
        g.fillAll(juce::Colour(0x22000000));
    g.setColour(m_Pressed ? m_PressedTextColour : m_TextColour);
    g.setFont(HmsFont::get("Arial", m_FontHeight));
    g.drawText(m_Caption, getLocalBounds(), juce::Justification::centred, false);
}
