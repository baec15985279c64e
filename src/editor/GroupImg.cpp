/*
 * Colour panel that fills itself only while m_Active is set, reports any press as a change
 * message, and parks itself hidden off-screen when its timer fires.
 */
#include "editor/GroupImg.h"

GroupImg::GroupImg(juce::uint32 colour) : m_Colour(colour)
{
    setBounds(-100, -100, 2, 2);
}

GroupImg::~GroupImg()
{
    stopTimer();
}

void GroupImg::mouseDown(const juce::MouseEvent&)
{
    sendChangeMessage();
}

void GroupImg::paint(juce::Graphics& g)
{
    if (! m_Active)
        return;
    g.fillAll(juce::Colour(m_Colour));
}

void GroupImg::timerCallback()
{
    Park();
    stopTimer();
}

void GroupImg::Park()
{
    m_Active = false;
    setVisible(false);
    setBounds(-100, -100, 2, 2);
}
