/*
 * Configures the help label at construction: Arial at 15, colour 0xffcebdbd text, centred left,
 * not editable.
 */
#include "library/HelpLine.h"

#include "widgets/HmsFont.h"

HelpLine::HelpLine()
{
    setFont(HmsFont::get("Arial", 15.0f));
    setJustificationType(juce::Justification::centredLeft);
    setEditable(false, false, false);
    setColour(juce::Label::textColourId, juce::Colour(0xffcebdbd));
    setSize(400, 24);
}

HelpLine::~HelpLine() = default;
