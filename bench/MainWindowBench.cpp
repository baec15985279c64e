#include <benchmark/benchmark.h>

#include "device/ports/MidiPortBackend.h"
#include "device/simulated/VirtualMidiBackend.h"
#include "editor/EditorPanel.h"
#include "editor/GroupClass.h"
#include "mainwindow/MainComp.h"
#include "plugin/PluginProcessor.h"
#include "support/PanelMouse.h"
#include "support/TempHome.h"
#include "support/TestEdition.h"
#include "widgets/HmsCont.h"
#include "widgets/ScaledImageCache.h"

#include <memory>

// The main window: opening the editor (construction to the first paint of the whole window at
// 1200 x 730) and one edit's round trip (a drag on a knob to the knob drawn with the value the
// device state sent back through its update code and the message thread).

namespace
{
struct WindowRig
{
    WindowRig()
    {
        previous = MidiPortBackend::setCurrent(&backend);
        processor = std::make_unique<TervixAudioProcessor>();
        processor->m_State.PROGRAM_MESSAGE(4 * 99 + 17, false, false);
    }

    ~WindowRig()
    {
        window.reset();
        processor.reset();
        MidiPortBackend::setCurrent(previous);
        ScaledImageCache::clear();
    }

    std::unique_ptr<MainComp> open()
    {
        auto w = std::make_unique<MainComp>(processor.get());
        w->Constuct();
        return w;
    }

    static void paintWhole(juce::Component& c)
    {
        juce::Image image(juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
        juce::Graphics g(image);
        c.paintEntireComponent(g, true);
    }

    ScopedEdition edition { false };
    TempHome home;
    VirtualMidiBackend backend;
    MidiPortBackend* previous = nullptr;
    std::unique_ptr<TervixAudioProcessor> processor;
    std::unique_ptr<MainComp> window;
};

void BM_MainWindowOpenToFirstPaint(benchmark::State& state)
{
    WindowRig rig;
    for (auto _ : state)
    {
        auto window = rig.open();
        WindowRig::paintWhole(*window);
        benchmark::DoNotOptimize(window.get());
        state.PauseTiming();
        window.reset();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MainWindowOpenToFirstPaint)->Unit(benchmark::kMillisecond);

void BM_MainWindowEditRoundTrip(benchmark::State& state)
{
    WindowRig rig;
    rig.window = rig.open();
    juce::MessageManager::getInstance()->runDispatchLoopUntil(5);

    // A knob of layer A's oscillators with room to move both ways.
    HmsCont* knob = nullptr;
    auto* oscillators = rig.window->m_Editor->Group(0, 1);
    for (auto* c : oscillators->m_Controls)
        if (c->m_Max - c->m_Min >= 20)
        {
            knob = c;
            break;
        }
    if (knob == nullptr)
    {
        state.SkipWithError("no knob");
        return;
    }

    PanelMouse mouse(*knob);
    int direction = -1;
    for (auto _ : state)
    {
        const int before = knob->m_Value;
        const int centre = knob->getWidth() / 2;
        mouse.press(centre, centre);
        mouse.dragBy(0, 6 * direction);
        mouse.release();
        // The value shows once its update code has come back through the message thread.
        for (int spins = 0; knob->m_Value == before && spins < 100000; ++spins)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(0);
        // ... and is drawn.
        benchmark::DoNotOptimize(knob->createComponentSnapshot(knob->getLocalBounds()));
        state.PauseTiming();
        if (knob->m_Value == before)
        {
            state.SkipWithError("the drag changed nothing");
            break;
        }
        // Back and forth, so the value stays away from the ends.
        direction = -direction;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MainWindowEditRoundTrip)->Unit(benchmark::kMicrosecond);
} // namespace
