#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>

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

// The plug-in's own parameters by index, without the MIDI controller, bypass and program
// parameters that JUCE's wrapper adds.
std::map<int, juce::AudioProcessorParameter*> ownParameters(juce::AudioPluginInstance& instance);

// The plug-in's bank chunk (kBankChunkSize bytes) out of the host's state, without the wrapper's
// trailer; empty when the state holds none.
constexpr int kBankChunkSize = 102430;
// Byte id of the edit buffer (the stored program of that chunk), as the host's state read now
// holds it; -1 when the state holds none.
int editBufferByte(juce::AudioPluginInstance& instance, int id);

// A file of the plug-in's settings folder, where the bundles look for it.
juce::File settingsFile(const char* name);

// The port pair of the simulated instrument, saved as the port file, and a settings block with
// channel 1 (and the clock on if asked): instances loaded afterwards connect to the instrument.
constexpr const char* kSimulatedPort = "Simulated Prophet 12 Module";
void saveSimulatedPortChoice(bool clockOn);
juce::MemoryBlock bankChunkOf(juce::AudioPluginInstance& instance);
