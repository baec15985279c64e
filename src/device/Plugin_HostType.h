#pragma once

#include <juce_core/juce_core.h>

// Recognises the host application by its path. Only the code matters to the device state (6 lets
// the saved delay mode apply); the others are kept so the codes stay stable.
class Plugin_HostType
{
public:
    // Code of the running host (on Linux: the running executable).
    static int getHostType();

    // Code of the host at hostPath; a pure function of the text.
    static int getHostType(const juce::String& hostPath);
};
