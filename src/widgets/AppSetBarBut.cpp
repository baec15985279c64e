/*
 * Paints the three-bar menu button and announces each release.
 */
#include "widgets/AppSetBarBut.h"

AppSetBarBut::AppSetBarBut() = default;

AppSetBarBut::~AppSetBarBut() = default;

void AppSetBarBut::mouseUp(const juce::MouseEvent&)
{
    // Set first, so the listener finds 128 when its change callback runs.
    m_ChangeCode = kMenuCode;
    sendChangeMessage();
}

void AppSetBarBut::paint(juce::Graphics& g)
{
    g.setColour(juce::Colour(0xFF999999));
    for (const int y : { 8, 14, 20 })
        g.fillRect(8, y, 20, 3);
}
