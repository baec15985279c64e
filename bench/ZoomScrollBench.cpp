#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "widgets/CorButton.h"
#include "widgets/HorScrollClass.h"

namespace
{
// One full repaint of a component into an image of its size, as the panel's buffer would take it.
void repaint(benchmark::State& state, juce::Component& component)
{
    juce::Image image(juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    for (auto _ : state)
    {
        juce::Graphics g(image);
        component.paintEntireComponent(g, true);
        benchmark::DoNotOptimize(image.getPixelAt(0, 0));
    }
}
} // namespace

static void BM_ScrollBarRepaint(benchmark::State& state)
{
    HorScrollClass bar;
    bar.setSize(1148, HorScrollClass::barHeight);
    bar.m_Pos = 5;
    repaint(state, bar);
}
BENCHMARK(BM_ScrollBarRepaint);

static void BM_ZoomBoxRepaint(benchmark::State& state)
{
    CorButton box;
    box.setSize(52, 14);
    repaint(state, box);
}
BENCHMARK(BM_ZoomBoxRepaint);
