#pragma once

#include <juce_core/juce_core.h>

// Points HOME at a fresh empty folder for the lifetime of the object, so that nothing a test does
// reaches the real settings folder. The test main already does this once per process; a test that
// needs a clean folder of its own makes another.
class TempHome
{
public:
    TempHome();
    ~TempHome();

    juce::File folder() const { return m_Folder; }

private:
    juce::File m_Folder;
    juce::String m_Previous;
};
