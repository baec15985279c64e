/*
 * Draws the check box from three images, toggles it on press, and draws its caption here or for
 * the owner.
 */
#include "widgets/Check_But.h"

#include "resources/ImageSet.h"
#include "widgets/HmsFont.h"

Check_But::Check_But() : m_On(ImageSet::get("ch_on")), m_Off(ImageSet::get("ch_off")), m_Down(ImageSet::get("ch_dn"))
{
    setSize(30, 30);
}

Check_But::~Check_But() = default;

void Check_But::mouseDown(const juce::MouseEvent&)
{
    m_Pressed = true;
    // The state flips on the press, not the release, so the change message already carries the new
    // state.
    m_State = ! m_State;
    repaint();
    sendChangeMessage();
}

void Check_But::mouseUp(const juce::MouseEvent&)
{
    m_Pressed = false;
    repaint();
}

void Check_But::DrawLabel(juce::Graphics& g, int x, int y) const
{
    g.setFont(HmsFont::get("Arial", m_FontHeight));
    g.setColour(m_TextColour);
    g.drawText(m_Label, x, y, 300, 15, juce::Justification::centredLeft, true);
}

void Check_But::paint(juce::Graphics& g)
{
    if (m_LabelInside)
        DrawLabel(g, 30, 0);
    // While held, the pressed image shows regardless of state.
    const auto& image = m_Pressed ? m_Down : (m_State ? m_On : m_Off);
    g.setOpacity(1.0f);
    g.drawImage(image, 2, 2, 20, 11, 0, 0, image.getWidth(), image.getHeight());
}

void Check_But::resized() {}

void Check_But::PrintOver(juce::Graphics& g)
{
    // The owner's graphics are in its own coordinates, so the box's position is added.
    if (! m_LabelInside)
        DrawLabel(g, getX() + 30, getY());
}
