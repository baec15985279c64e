#pragma once

#include "CountingHandler.h"
#include "PluginHost.h"

#include <map>

// One bundle hosted through JUCE's VST3 hosting and prepared for 48 kHz, 512-sample blocks, with
// a counting handler between its edit controller and the hosting.
struct Hosted
{
    explicit Hosted(Edition edition);
    ~Hosted();

    bool ready() const { return counting != nullptr && own.size() == 882; }
    juce::AudioPluginInstance& instance() { return *loaded.instance; }

    // One block of silence without MIDI, on the calling thread.
    void block();

    LoadedPlugin loaded;
    std::map<int, juce::AudioProcessorParameter*> own;
    Steinberg::FUnknown* component = nullptr;
    Steinberg::Vst::IEditController* controller = nullptr;
    Steinberg::Vst::IComponentHandler* original = nullptr;
    CountingHandler* counting = nullptr;

    JUCE_DECLARE_NON_COPYABLE(Hosted)
};
