/*
 * Points HOME at a fresh temporary folder while alive, then restores the earlier value, empty if
 * unset, and deletes the folder.
 */
#include "TempHome.h"

#include <cstdlib>

TempHome::TempHome()
{
    m_Previous = juce::String(std::getenv("HOME") != nullptr ? std::getenv("HOME") : "");
    m_Folder = juce::File::createTempFile("tervix-home");
    m_Folder.createDirectory();
    setenv("HOME", m_Folder.getFullPathName().toRawUTF8(), 1);
}

TempHome::~TempHome()
{
    setenv("HOME", m_Previous.toRawUTF8(), 1);
    m_Folder.deleteRecursively();
}
