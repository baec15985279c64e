#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Loads a built VST3 bundle the way a host does, through JUCE's VST3 hosting.
struct LoadedPlugin
{
    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> instance;
    juce::String error;
};

enum class Edition { instrument, control };

juce::File bundleOf(Edition edition);
juce::String productNameOf(Edition edition);
LoadedPlugin loadPlugin(Edition edition, double sampleRate = 48000.0, int blockSize = 512);
