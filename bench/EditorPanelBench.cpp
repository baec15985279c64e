#include <benchmark/benchmark.h>

#include "device/ports/MidiPortBackend.h"
#include "device/simulated/VirtualMidiBackend.h"
#include "editor/EditorPanel.h"
#include "editor/GroupClass.h"
#include "plugin/PluginProcessor.h"
#include "resources/ImageSet.h"
#include "support/TestEdition.h"
#include "widgets/ScaledImageCache.h"

#include <memory>

// The program editor panel: building it (all groups of both layers), refreshing a whole program,
// one value update and one full repaint at 1200 x 710.

namespace
{
struct PanelRig
{
    PanelRig()
    {
        previous = MidiPortBackend::setCurrent(&backend);
        processor = std::make_unique<TervixAudioProcessor>();
        const char* const names[] = { "knobDialX", "knob_indicators_blank", "knob_indicators_minus_zero_plus",
                                      "knob_indicators_shapes" };
        for (int i = 0; i < 4; ++i)
            if (! processor->m_State.m_KnobImages[i].isValid())
                processor->m_State.m_KnobImages[i] = ImageSet::get(names[i]);
        processor->m_State.PROGRAM_MESSAGE(4 * 99 + 17, false, false);
    }

    ~PanelRig()
    {
        panel.reset();
        processor.reset();
        MidiPortBackend::setCurrent(previous);
        // The drawn image pieces are kept process-wide; let them go before JUCE shuts down.
        ScaledImageCache::clear();
    }

    void build()
    {
        panel = std::make_unique<EditorPanel>(processor.get());
        panel->setBounds(0, 0, 1200, 710);
        panel->ScaleMe(1.0f);
        panel->ArrangeMe(1);
        panel->PROGRAM_EDIT();
    }

    ScopedEdition edition { false };
    VirtualMidiBackend backend;
    MidiPortBackend* previous = nullptr;
    std::unique_ptr<TervixAudioProcessor> processor;
    std::unique_ptr<EditorPanel> panel;
};

// Marks every component of the tree for repainting, buffered images included.
void invalidateAll(juce::Component& c)
{
    c.repaint();
    for (auto* child : c.getChildren())
        invalidateAll(*child);
}

void BM_EditorPanelBuild(benchmark::State& state)
{
    PanelRig rig;
    for (auto _ : state)
    {
        auto panel = std::make_unique<EditorPanel>(rig.processor.get());
        benchmark::DoNotOptimize(panel.get());
        state.PauseTiming();
        panel.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EditorPanelBuild)->Unit(benchmark::kMillisecond);

void BM_EditorPanelProgramEdit(benchmark::State& state)
{
    PanelRig rig;
    rig.build();
    for (auto _ : state)
        rig.panel->PROGRAM_EDIT();
}
BENCHMARK(BM_EditorPanelProgramEdit)->Unit(benchmark::kMillisecond);

void BM_EditorPanelUpdateControl(benchmark::State& state)
{
    PanelRig rig;
    rig.build();
    int value = 0;
    for (auto _ : state)
    {
        // Cutoff of layer A: a knob on the shown strip, a new value each time.
        rig.panel->UpdateControl(85, value, false);
        value = (value + 1) % 165;
    }
}
BENCHMARK(BM_EditorPanelUpdateControl)->Unit(benchmark::kMicrosecond);

// Everything drawn afresh (arg 0) or with nothing changed since the last repaint (arg 1).
void BM_EditorPanelRepaint(benchmark::State& state)
{
    PanelRig rig;
    rig.build();
    const bool cached = state.range(0) == 1;
    juce::Image image(juce::Image::ARGB, 1200, 710, false);
    for (auto _ : state)
    {
        if (! cached)
            invalidateAll(*rig.panel);
        juce::Graphics g(image);
        rig.panel->paintEntireComponent(g, true);
    }
}
BENCHMARK(BM_EditorPanelRepaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
} // namespace
