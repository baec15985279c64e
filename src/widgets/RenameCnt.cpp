/*
 * Paints a dark fill; the destructor drops the noted pointers, then deletes every child.
 */
#include "widgets/RenameCnt.h"

RenameCnt::RenameCnt() = default;

RenameCnt::~RenameCnt()
{
    m_OkButton = m_CancelButton = nullptr;
    m_Editor = nullptr;
    deleteAllChildren();
}

void RenameCnt::paint(juce::Graphics& g) { g.fillAll(juce::Colour(0xff221414)); }
