#pragma once

// What most benchmarks stand on: the instrument edition, an in-process MIDI backend made current
// so that nothing reaches a real port, and a processor on it. The previous backend comes back
// when the rig goes.

#include "device/ports/MidiPortBackend.h"
#include "device/simulated/VirtualMidiBackend.h"
#include "plugin/PluginProcessor.h"
#include "support/KnobImages.h"
#include "support/TestEdition.h"

#include <memory>

struct ProcessorRig
{
    // portNames: in-process ports that exist before the processor looks for any.
    explicit ProcessorRig(const juce::StringArray& portNames = {})
    {
        for (const auto& name : portNames)
            backend.addDevice(name);
        previous = MidiPortBackend::setCurrent(&backend);
        processor = std::make_unique<TervixAudioProcessor>();
    }

    ~ProcessorRig()
    {
        processor.reset();
        MidiPortBackend::setCurrent(previous);
    }

    // The knob images the controls draw with, where the processor has none yet.
    void loadKnobImages() { LoadKnobImages(processor->m_State); }

    ScopedEdition edition { false };
    VirtualMidiBackend backend;
    MidiPortBackend* previous = nullptr;
    std::unique_ptr<TervixAudioProcessor> processor;

    JUCE_DECLARE_NON_COPYABLE(ProcessorRig)
};
