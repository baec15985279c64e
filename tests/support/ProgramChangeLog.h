#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Counts updateHostDisplay calls that say the current program changed.
struct ProgramChangeLog : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (details.programChanged)
            ++programChanges;
    }
    int programChanges = 0;
};
