/*
 * Fills its background and, when m_Text is non-empty, draws it in one line across a 20 px strip at
 * the top.
 */
#include "library/SimpleLabel.h"

#include "widgets/HmsFont.h"

SimpleLabel::SimpleLabel(juce::Colour background, juce::Colour textColour, float fontHeight, int style,
                         int justification)
    : m_Background(background), m_TextColour(textColour), m_FontHeight(fontHeight), m_Style(style),
      m_Justification(justification)
{
}

SimpleLabel::~SimpleLabel() = default;

void SimpleLabel::paint(juce::Graphics& g)
{
    g.fillAll(m_Background);
    if (m_Text.isEmpty())
        return;
    g.setColour(m_TextColour);
    // Only style 1 is bold; any other value draws plain.
    g.setFont(HmsFont::get("Arial", m_FontHeight, m_Style == 1 ? juce::Font::bold : juce::Font::plain));
    // The strip is 20 px high whatever the label's height; the final true ends text that is too
    // long with an ellipsis.
    g.drawText(m_Text, juce::Rectangle<int>(0, 0, getWidth(), 20), juce::Justification(m_Justification), true);
}
