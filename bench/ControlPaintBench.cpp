/*
 * Measures one full repaint of each panel widget into an ARGB image. PaintRig puts a virtual MIDI
 * backend in place and builds a processor with its knob images loaded; makeControl builds an
 * HmsCont at a given scale. runRepaint then sizes an image to the widget and times repaint in a
 * loop. Controls and the velocity fader take the scale through their own m_Scale and bounds and
 * are painted with transformScale 1.0. The button, label, LED, caption strip and menu button keep
 * their unscaled bounds and are enlarged by a graphics transform instead.
 */
#include <benchmark/benchmark.h>

#include "device/ports/MidiPortBackend.h"
#include "device/simulated/VirtualMidiBackend.h"
#include "params/ParDes.h"
#include "plugin/PluginProcessor.h"
#include "resources/ImageSet.h"
#include "support/TestEdition.h"
#include "widgets/AppSetBarBut.h"
#include "widgets/HmsBut.h"
#include "widgets/HmsCont.h"
#include "widgets/HmsLabel.h"
#include "widgets/SwitchLED.h"
#include "widgets/VelIndClass.h"
#include "widgets/WinMovCan.h"

#include <memory>

// One full repaint of each widget of the panel kit into an image, at editor scale 1.0 and 1.5
// (the benchmark argument is the scale times 10), and of a panel of 150 parameter controls.

namespace
{
// Shared setup for the benchmarks that need a processor. The virtual backend is made current
// before the processor is created and is restored only after the processor is reset.
struct PaintRig
{
    PaintRig()
    {
        // setCurrent hands back the backend that was current before, which is kept so the
        // destructor can put it back.
        previous = MidiPortBackend::setCurrent(&backend);
        processor = std::make_unique<TervixAudioProcessor>();
        const char* const names[] = { "knobDialX", "knob_indicators_blank", "knob_indicators_minus_zero_plus",
                                      "knob_indicators_shapes" };
        // Only slots still invalid are filled, so an image the processor already loaded is kept;
        // names[i] goes into slot i.
        for (int i = 0; i < 4; ++i)
            if (! processor->m_State.m_KnobImages[i].isValid())
                processor->m_State.m_KnobImages[i] = ImageSet::get(names[i]);
    }

    ~PaintRig()
    {
        // The processor goes first, while the virtual backend it was built on is still current.
        processor.reset();
        MidiPortBackend::setCurrent(previous);
    }

    // Members are destroyed in reverse order: processor, the saved pointer, backend, then the
    // edition scope last.
    ScopedEdition edition { false };
    VirtualMidiBackend backend;
    MidiPortBackend* previous = nullptr;
    std::unique_ptr<TervixAudioProcessor> processor;
};

// The benchmark argument is ten times the scale, so 15 gives 1.5f and 10 gives 1.0f.
float scaleOf(const benchmark::State& state) { return static_cast<float>(state.range(0)) / 10.0f; }

// A control as a section group builds and scales it.
std::unique_ptr<HmsCont> makeControl(TervixAudioProcessor* processor, int kind, int x, int y, float scale, int value)
{
    // Per-kind geometry, value range, display code and knob style; display also selects the text
    // that SndParDes makes for the value.
    struct Row
    {
        int w, h, min, max, display, style;
        const char* caption;
    };
    // Any kind not matched falls to the last row, which the LED switch uses: 95 x 20, range 0 to
    // 1, display 12.
    const Row row = kind == HmsCont::kindKnob         ? Row { 65, 72, 0, 127, 0, 0, "Level" }
                    : kind == HmsCont::kindValueBox   ? Row { 70, 36, 0, 19, 14, 0, "Shape" }
                    : kind == HmsCont::kindThreeState ? Row { 64, 20, 0, 2, 0, 0, "" }
                    : kind == HmsCont::kindCentredLed ? Row { 40, 32, 0, 1, 0, 0, "Latch" }
                                                      : Row { 95, 20, 0, 1, 12, 0, "Sync" };
    auto c = std::make_unique<HmsCont>(processor, 0);
    c->InitializeCnt(8, row.caption, x, y + 16, row.w, row.h, row.min, row.max, kind, row.display);
    c->m_KnobStyle = row.style;
    // -1 lies outside every row's range, so the value passed next always differs from it.
    c->m_Value = -1;
    // Clamps the requested value into the kind's range; for example 64 asked of a value box (0 to
    // 19) becomes 19.
    const int v = juce::jlimit(row.min, row.max, value);
    c->ValueChanged(v, ParDes::SndParDes(row.display, v));
    c->m_Scale = scale;
    // The scale is applied to the stored unscaled bounds here, and each product is truncated to an
    // int, so the control is painted at its own scaled size.
    c->setBounds(static_cast<int>(c->m_Bounds[0] * scale), static_cast<int>(c->m_Bounds[1] * scale),
                 static_cast<int>(c->m_Bounds[2] * scale), static_cast<int>(c->m_Bounds[3] * scale));
    return c;
}

// Repaints c into image, whose size is c's size times transformScale. A transparent widget is
// drawn over a cleared image; an opaque one covers it by itself, as in a window.
void repaint(juce::Component& c, juce::Image& image, float transformScale)
{
    // The clear sits inside the timed loop, so its cost counts for transparent widgets only.
    if (! c.isOpaque())
        image.clear(image.getBounds());
    juce::Graphics g(image);
    // Only widgets left at their unscaled bounds are enlarged here; a scale of 1.0 adds no
    // transform.
    if (transformScale != 1.0f)
        g.addTransform(juce::AffineTransform::scale(transformScale));
    c.paintEntireComponent(g, true);
}

void runRepaint(benchmark::State& state, juce::Component& c, float transformScale)
{
    // The image is the component's size times the scale, truncated, and never under 1 x 1; for
    // example the 46 x 16 button at 1.5 gives 69 x 24.
    juce::Image image(juce::Image::ARGB, juce::jmax(1, static_cast<int>(c.getWidth() * transformScale)),
                      juce::jmax(1, static_cast<int>(c.getHeight() * transformScale)), true);
    for (auto _ : state)
    {
        repaint(c, image, transformScale);
        // Marks the pixel data as used so the drawing into it is kept.
        benchmark::DoNotOptimize(image.getPixelData());
    }
}

// The rig stays alive for the whole loop, so the control's processor outlives every repaint.
void ControlKind(benchmark::State& state, int kind, int value)
{
    PaintRig rig;
    auto c = makeControl(rig.processor.get(), kind, 0, 0, scaleOf(state), value);
    runRepaint(state, *c, 1.0f);
}
} // namespace

static void Paint_Knob(benchmark::State& state) { ControlKind(state, HmsCont::kindKnob, 64); }
static void Paint_ValueBox(benchmark::State& state) { ControlKind(state, HmsCont::kindValueBox, 5); }
static void Paint_LedSwitch(benchmark::State& state) { ControlKind(state, HmsCont::kindLedSwitch, 1); }
static void Paint_CentredLed(benchmark::State& state) { ControlKind(state, HmsCont::kindCentredLed, 1); }
static void Paint_ThreeState(benchmark::State& state) { ControlKind(state, HmsCont::kindThreeState, 2); }
BENCHMARK(Paint_Knob)->Arg(10)->Arg(15)->Unit(benchmark::kMicrosecond);
BENCHMARK(Paint_ValueBox)->Arg(10)->Arg(15)->Unit(benchmark::kMicrosecond);
BENCHMARK(Paint_LedSwitch)->Arg(10)->Arg(15)->Unit(benchmark::kMicrosecond);
BENCHMARK(Paint_CentredLed)->Arg(10)->Arg(15)->Unit(benchmark::kMicrosecond);
BENCHMARK(Paint_ThreeState)->Arg(10)->Arg(15)->Unit(benchmark::kMicrosecond);

static void Paint_Button(benchmark::State& state)
{
    HmsBut button("FILE", 99, static_cast<int>(state.range(1)));
    button.InitializeMe(0, 0, 46, 16, true);
    // The button keeps its 46 x 16 bounds and is scaled by the transform; its third constructor
    // argument comes from the benchmark's second argument, 130 or 140.
    runRepaint(state, button, scaleOf(state));
}
BENCHMARK(Paint_Button)->Args({ 10, 130 })->Args({ 15, 130 })->Args({ 10, 140 })->Args({ 15, 140 })
    ->Unit(benchmark::kMicrosecond);

static void Paint_Label(benchmark::State& state)
{
    HmsLabel label;
    label.setBounds(0, 0, 56, 15);
    label.m_FrameMode = 2;
    label.m_FontName = "Arial";
    label.m_Text = "Chan: 1";
    runRepaint(state, label, scaleOf(state));
}
BENCHMARK(Paint_Label)->Arg(10)->Arg(15)->Unit(benchmark::kMicrosecond);

static void Paint_SwitchLED(benchmark::State& state)
{
    SwitchLED led("Use Loaded Data", juce::Colour(0xFFFEFEFE), 10.0f, ImageSet::get("ledXx"));
    led.setBounds(0, 0, 100, 15);
    led.m_State = true;
    runRepaint(state, led, scaleOf(state));
}
BENCHMARK(Paint_SwitchLED)->Arg(10)->Arg(15)->Unit(benchmark::kMicrosecond);

static void Paint_VelocityFader(benchmark::State& state)
{
    PaintRig rig;
    VelIndClass fader(&rig.processor->m_State);
    const float s = scaleOf(state);
    fader.m_Scale = s;
    // The fader scales itself: at 1.5 it is 105 x 177 and is painted without a transform.
    fader.setBounds(0, 0, static_cast<int>(70 * s), static_cast<int>(118 * s));
    fader.setValue(100);
    runRepaint(state, fader, 1.0f);
}
BENCHMARK(Paint_VelocityFader)->Arg(10)->Arg(15)->Unit(benchmark::kMicrosecond);

static void Paint_CaptionIcons(benchmark::State& state)
{
    WinMovCan strip(true, true, true);
    strip.m_MinimiseLit = true;
    runRepaint(state, strip, scaleOf(state));
}
BENCHMARK(Paint_CaptionIcons)->Arg(10)->Arg(15)->Unit(benchmark::kMicrosecond);

static void Paint_MenuButton(benchmark::State& state)
{
    AppSetBarBut button;
    button.setBounds(0, 0, 36, 36);
    runRepaint(state, button, scaleOf(state));
}
BENCHMARK(Paint_MenuButton)->Arg(10)->Arg(15)->Unit(benchmark::kMicrosecond);

// 150 controls in the editor's mix (mostly knobs, then value boxes and switches) on one dark panel,
// 15 columns of 10.
static void Paint_Panel150Controls(benchmark::State& state)
{
    PaintRig rig;
    const float s = scaleOf(state);
    struct Panel : juce::Component
    {
        void paint(juce::Graphics& g) override { g.fillAll(juce::Colour(0xFF15181A)); }
        std::vector<std::unique_ptr<HmsCont>> controls;
    } panel;
    // Being opaque, the panel is not cleared before each repaint; its paint fills the whole area.
    panel.setOpaque(true);
    // 15 columns of 72 and 10 rows of 78: 1080 x 780 at scale 1.0, 1620 x 1170 at 1.5.
    panel.setBounds(0, 0, static_cast<int>(15 * 72 * s), static_cast<int>(10 * 78 * s));
    for (int i = 0; i < 150; ++i)
    {
        // In each run of ten, seven knobs, one value box and one LED switch; the tenth alternates
        // by twenty. That gives 105 knobs, 15 value boxes, 15 LED switches, 8 three-state and 7
        // centred LEDs.
        const int kind = i % 10 < 7   ? HmsCont::kindKnob
                         : i % 10 < 8 ? HmsCont::kindValueBox
                         : i % 10 < 9 ? HmsCont::kindLedSwitch
                                      : (i % 20 < 10 ? HmsCont::kindThreeState : HmsCont::kindCentredLed);
        // Control i sits in column i % 15 and row i / 15, so i = 16 lands at (72, 78). Its value
        // (i * 37) % 128 is clamped to the kind's range in makeControl.
        auto c = makeControl(rig.processor.get(), kind, (i % 15) * 72, (i / 15) * 78, s, (i * 37) % 128);
        panel.addAndMakeVisible(*c);
        panel.controls.push_back(std::move(c));
    }
    runRepaint(state, panel, 1.0f);
    state.counters["controls"] = 150;
}
BENCHMARK(Paint_Panel150Controls)->Arg(10)->Arg(15)->Unit(benchmark::kMillisecond);
