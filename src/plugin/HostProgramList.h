#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Tells a VST3 host that the names of the plug-in's programs changed, so its program list shows
// them again: the host's component handler, handed over by JUCE's wrapper, is asked for its unit
// handler, which takes the notice. Without a handler (other formats, tests) nothing is told.
// Message thread only.
class HostProgramList
{
public:
    HostProgramList();
    ~HostProgramList();

    // What JUCE's wrapper hands over (juce::VST3ClientExtensions::setIComponentHandler); null
    // when the host lets go of it.
    void SetComponentHandler(Steinberg::FUnknown* handler);

    // listId: the id under which the wrapper lists the programs.
    void NotifyChanged(int listId);

    bool HasHandler() const { return m_Handler != nullptr; }

private:
    Steinberg::FUnknown* m_Handler = nullptr;

    JUCE_DECLARE_NON_COPYABLE(HostProgramList)
};
