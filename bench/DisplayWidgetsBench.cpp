// One full repaint of each display widget into a software image, at zoom 1.0 and 1.5.

#include <benchmark/benchmark.h>

#include "device/MidiCntrState.h"
#include "device/simulated/VirtualMidiBackend.h"
#include "widgets/Envel.h"
#include "widgets/LCD_Comp.h"
#include "widgets/P_Pad.h"
#include "widgets/P_Slider.h"
#include "widgets/ShapeClass.h"
#include "widgets/ZoneKeyClass.h"
#include "widgets/ZoneKeyClassB.h"

#include <memory>

namespace
{
// Ten times the zoom in the argument: 15 gives 1.5f.
float zoomOf(const benchmark::State& state) { return static_cast<float>(state.range(0)) / 10.0f; }

// Paints the widget into an image of its size, as one repaint of it does.
void repaintLoop(benchmark::State& state, juce::Component& widget, float renderScale = 1.0f)
{
    // Sizes are rounded, not truncated, and at least 1 x 1. Only the LCD passes a renderScale; the
    // other widgets already carry their zoom in m_Scale and size.
    juce::Image image(juce::Image::ARGB, juce::jmax(1, juce::roundToInt(static_cast<float>(widget.getWidth()) * renderScale)),
                      juce::jmax(1, juce::roundToInt(static_cast<float>(widget.getHeight()) * renderScale)), true);
    for (auto _ : state)
    {
        juce::Graphics g(image);
        g.addTransform(juce::AffineTransform::scale(renderScale));
        // paint is called directly rather than paintEntireComponent, so children are not drawn,
        // and the image is never cleared between iterations.
        widget.paint(g);
        // Reading one pixel keeps the drawing from being treated as unused.
        benchmark::DoNotOptimize(image.getPixelAt(1, 1));
    }
}

// The device state the sliders and the pad read, on an in-process MIDI backend.
struct StateRig
{
    // Members are initialised in declaration order, so the backend exists and is current before
    // the device state is built on it.
    StateRig() : previous(MidiPortBackend::setCurrent(&backend)), state(std::make_unique<MidiCntrState>())
    {
        // Positions the sliders and the pad show when painted.
        state->m_Slider1 = 90;
        state->m_SliderPress = 30;
        state->m_Slider2 = 40;
    }
    ~StateRig()
    {
        // The device state is released while the virtual backend is still current, and only then
        // is the previous backend restored.
        state.reset();
        MidiPortBackend::setCurrent(previous);
    }

    VirtualMidiBackend backend;
    MidiPortBackend* previous;
    std::unique_ptr<MidiCntrState> state;
};

void BM_LcdRepaint(benchmark::State& state)
{
    LCD_Comp lcd;
    // No size is set here; the image takes whatever size the LCD has after Set_LCD, but never
    // under 1 x 1.
    lcd.Set_LCD(5, 41, 3, "Analog Dreams", "Pads", "A + B", "(A)");
    repaintLoop(state, lcd, zoomOf(state));
}

void BM_EnvelRepaint(benchmark::State& state)
{
    const float s = zoomOf(state);
    Envel env(nullptr);
    env.m_Scale = s;
    env.setSize(static_cast<int>(226 * s), static_cast<int>(82 * s));
    env.m_Attack = 12;
    env.m_Decay = 45;
    env.m_Sustain = 80;
    env.m_Release = 60;
    // PaintMeP runs once before the loop, so its cost stays outside the timing.
    env.PaintMeP();
    repaintLoop(state, env);
}

void BM_ShapeRepaint(benchmark::State& state)
{
    const float s = zoomOf(state);
    ShapeClass view(30, 0);
    view.m_Scale = s;
    view.setSize(static_cast<int>(36 * s), static_cast<int>(21 * s));
    view.m_Shape = 4;
    view.setValue(40);
    repaintLoop(state, view);
}

// The per-change cost of the shape view: the wave drawn again (the noise block is the largest).
void BM_ShapeSetValue(benchmark::State& state)
{
    ShapeClass view(30, 0);
    // The argument picks the shape, so each run times setValue for one of shapes 1, 4 and 17.
    view.m_Shape = static_cast<int>(state.range(0));
    int v = 0;
    for (auto _ : state)
    {
        view.setValue(v);
        // The mask keeps v in 0 to 127, so successive calls get a new value until it wraps.
        v = (v + 1) & 127;
    }
}

void BM_SliderRepaint(benchmark::State& state)
{
    const float s = zoomOf(state);
    StateRig rig;
    P_Slider slider(*rig.state, 1);
    slider.m_Scale = s;
    slider.setSize(static_cast<int>(36 * s), static_cast<int>(130 * s));
    repaintLoop(state, slider);
}

void BM_PadRepaint(benchmark::State& state)
{
    const float s = zoomOf(state);
    StateRig rig;
    P_Pad pad(*rig.state);
    pad.m_Scale = s;
    pad.setSize(static_cast<int>(90 * s), static_cast<int>(90 * s));
    repaintLoop(state, pad);
}

void BM_ZoneKeyRepaint(benchmark::State& state)
{
    const float s = zoomOf(state);
    ZoneKeyClass zone;
    zone.m_Scale = s;
    zone.m_SplitKey = 60;
    zone.setSize(static_cast<int>(269 * s), static_cast<int>(18 * s));
    repaintLoop(state, zone);
}

void BM_ZoneKeyBRepaint(benchmark::State& state)
{
    const float s = zoomOf(state);
    ZoneKeyClassB zone;
    zone.m_Scale = s;
    zone.setSplitKey(50);
    zone.setSize(static_cast<int>(505 * s), static_cast<int>(34 * s));
    repaintLoop(state, zone);
}
} // namespace

// The argument is the zoom times ten.
BENCHMARK(BM_LcdRepaint)->Arg(10)->Arg(15)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EnvelRepaint)->Arg(10)->Arg(15)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShapeRepaint)->Arg(10)->Arg(15)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ShapeSetValue)->Arg(1)->Arg(4)->Arg(17)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SliderRepaint)->Arg(10)->Arg(15)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PadRepaint)->Arg(10)->Arg(15)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ZoneKeyRepaint)->Arg(10)->Arg(15)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ZoneKeyBRepaint)->Arg(10)->Arg(15)->Unit(benchmark::kMicrosecond);
