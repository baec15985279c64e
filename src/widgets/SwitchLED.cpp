/*
 * A clickable LED with a caption. A press at x 19 or less flips m_State, notifies change listeners
 * and repaints, and paint picks the LED frame by that state.
 */
#include "widgets/SwitchLED.h"

#include "widgets/HmsFont.h"

SwitchLED::SwitchLED(juce::String text, juce::Colour textColour, float fontHeight, juce::Image led)
    : m_Text(std::move(text)), m_TextColour(textColour), m_FontHeight(fontHeight), m_Led(std::move(led))
{
}

SwitchLED::~SwitchLED() = default;

void SwitchLED::mouseDown(const juce::MouseEvent& e)
{
    // The caption starts at x 20, so presses on the text do nothing.
    if (e.x > 19)
        return;
    m_State = ! m_State;
    sendChangeMessage();
    repaint();
}

void SwitchLED::paint(juce::Graphics& g)
{
    if (m_Led.isValid())
    {
        g.setColour(juce::Colours::black);
        g.drawImage(m_Led, 0, 5, 14, 9, m_State ? 15 : 0, 0, 14, 9);
    }
    else
    {
        // Without the image, a rounded bar in a bright or a dim colour shows the state.
        g.setColour(m_State ? juce::Colour(0xFF4AE0FF) : juce::Colour(0xFF1E3A42));
        g.fillRoundedRectangle(1.0f, 6.0f, 12.0f, 7.0f, 2.0f);
    }
    g.setColour(m_TextColour);
    g.setFont(HmsFont::get("Arial", m_FontHeight));
    g.drawText(m_Text, 20, 0, 140, 18, juce::Justification(33), true);
}
