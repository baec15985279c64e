#include <benchmark/benchmark.h>

#include "device/ports/MidiPortBackend.h"
#include "device/simulated/VirtualMidiBackend.h"
#include "editor/GroupClass.h"
#include "plugin/PluginProcessor.h"
#include "support/TestEdition.h"
#include "widgets/HmsCont.h"

#include <memory>
#include <vector>

// Building the section groups of both layer rows as the editor panel does when it opens, and
// showing one value on a control (a knob, a shape and an envelope stage).

namespace
{
struct GroupRig
{
    GroupRig()
    {
        previous = MidiPortBackend::setCurrent(&backend);
        processor = std::make_unique<TervixAudioProcessor>();
    }

    ~GroupRig()
    {
        processor.reset();
        MidiPortBackend::setCurrent(previous);
    }

    // Row A: kinds 0-19 of layer 0; row B: -1, 1-19 of layer 1.
    std::vector<std::unique_ptr<GroupClass>> buildRows(float scale)
    {
        std::vector<std::unique_ptr<GroupClass>> groups;
        groups.reserve(40);
        for (int layer = 0; layer < 2; ++layer)
            for (int i = 0; i < 20; ++i)
            {
                auto g = std::make_unique<GroupClass>(processor.get(), layer == 1 && i == 0 ? -1 : i, layer);
                g->m_StripW = 700;
                g->m_StripH = 319;
                g->ScaleGroup(scale);
                groups.push_back(std::move(g));
            }
        return groups;
    }

    ScopedEdition edition { false };
    VirtualMidiBackend backend;
    MidiPortBackend* previous = nullptr;
    std::unique_ptr<TervixAudioProcessor> processor;
};
} // namespace

static void BM_BuildAllGroupsBothLayers(benchmark::State& state)
{
    GroupRig rig;
    for (auto _ : state)
    {
        auto groups = rig.buildRows(1.0f);
        benchmark::DoNotOptimize(groups.data());
    }
}
BENCHMARK(BM_BuildAllGroupsBothLayers)->Unit(benchmark::kMillisecond);

static void BM_ScaleAllGroups(benchmark::State& state)
{
    GroupRig rig;
    auto groups = rig.buildRows(1.0f);
    float s = 0.5f;
    for (auto _ : state)
    {
        s = s > 1.4f ? 0.5f : s + 0.1f;
        for (auto& g : groups)
            g->ScaleGroup(s);
    }
}
BENCHMARK(BM_ScaleAllGroups)->Unit(benchmark::kMicrosecond);

// One UpdateControl with a new value each time (the knob's text and frame, the shape's wave,
// the envelope's outline).
static void BM_UpdateControl(benchmark::State& state)
{
    GroupRig rig;
    const int kind = static_cast<int>(state.range(0));
    const int parameter = static_cast<int>(state.range(1));
    GroupClass group(rig.processor.get(), kind, 0);
    group.ScaleGroup(1.0f);
    HmsCont* control = group.FindControl(parameter);
    int value = 0;
    for (auto _ : state)
    {
        value = (value + 37) % (control->m_Max + 1);
        group.UpdateControl(control, value);
    }
}
BENCHMARK(BM_UpdateControl)
    ->Args({ 3, 85 })   // LOW PASS FILTER Frequency knob
    ->Args({ 1, 12 })   // oscillator 1 Shape box and its shape view
    ->Args({ 5, 181 })  // amplifier Attack and its envelope editor
    ->Unit(benchmark::kMicrosecond);
