#include <benchmark/benchmark.h>

#include "device/MIDI_PORTS_Control.h"
#include "device/MidiCntrState.h"
#include "device/ports/MidiPortBackend.h"
#include "device/simulated/VirtualMidiBackend.h"
#include "support/PanelMouse.h"
#include "support/TempHome.h"
#include "support/TestEdition.h"
#include "widgets/KeyOverlay.h"
#include "widgets/KeyPlayClass.h"
#include "widgets/PianoPad.h"

#include <atomic>
#include <memory>

// A key pressed to its note-on at the far end of the virtual cable the device state sends into:
// the strip's key handler (computer keyboard) or the overlay's press handler (mouse), through the
// device state and the port's sending thread, until the cable hands the three bytes over. Each
// note is released (off the clock) before the next press. Reported in microseconds, the mean and
// the slowest press (worst_us); the figure asked for is under 2 ms.

namespace
{
struct CableRig
{
    CableRig()
    {
        previous = MidiPortBackend::setCurrent(&backend);
        device = backend.addDevice("Bench Port");
        device->setReceiver([this](const juce::uint8* data, int size) {
            for (int i = 0; i < size; ++i)
                if ((data[i] & 0xF0) == 0x90)
                    noteOns.fetch_add(1);
                else if ((data[i] & 0xF0) == 0x80)
                    noteOffs.fetch_add(1);
        });
        state = std::make_unique<MidiCntrState>();
        state->m_Ports->updateDeviceList(false);
        state->open_Device(false, MIDI_PORTS_Control::positionOf(backend.getDevices(false), device->getIdentifier()));
    }

    ~CableRig()
    {
        state.reset();
        device->setReceiver({});
        MidiPortBackend::setCurrent(previous);
    }

    static void spinUntil(const std::atomic<int>& counter, int value)
    {
        while (counter.load() < value)
        {
        }
    }

    ScopedEdition edition { false };
    TempHome home;
    VirtualMidiBackend backend;
    MidiPortBackend* previous = nullptr;
    VirtualMidiDevice::Ptr device;
    std::unique_ptr<MidiCntrState> state;
    std::atomic<int> noteOns { 0 }, noteOffs { 0 };
};

void BM_KeyboardKeyToNoteOnAtTheCable(benchmark::State& st)
{
    CableRig rig;
    if (! rig.state->m_Ports->m_OutOpen.load())
    {
        st.SkipWithError("no output");
        return;
    }
    KeyPlayClass player(*rig.state, KeyPlayClass::kDrawerMode);
    player.m_KeyHeld = [](int) { return false; };
    const juce::KeyPress z('z', {}, 'z');
    int expected = 0;
    double worst = 0.0;
    for (auto _ : st)
    {
        const double start = juce::Time::getMillisecondCounterHiRes();
        player.keyPressed(z);
        CableRig::spinUntil(rig.noteOns, ++expected);
        worst = juce::jmax(worst, juce::Time::getMillisecondCounterHiRes() - start);
        st.PauseTiming();
        player.keyStateChanged(false);
        CableRig::spinUntil(rig.noteOffs, expected);
        st.ResumeTiming();
    }
    st.counters["worst_us"] = worst * 1000.0;
}
BENCHMARK(BM_KeyboardKeyToNoteOnAtTheCable)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_PianoClickToNoteOnAtTheCable(benchmark::State& st)
{
    CableRig rig;
    PianoPad pad(rig.state.get());
    pad.ScaleMe(1.0f);
    PanelMouse mouse(*pad.m_Overlay);
    int expected = 0;
    double worst = 0.0;
    for (auto _ : st)
    {
        const double start = juce::Time::getMillisecondCounterHiRes();
        mouse.press(20, 50);
        CableRig::spinUntil(rig.noteOns, ++expected);
        worst = juce::jmax(worst, juce::Time::getMillisecondCounterHiRes() - start);
        st.PauseTiming();
        mouse.release();
        CableRig::spinUntil(rig.noteOffs, expected);
        st.ResumeTiming();
    }
    st.counters["worst_us"] = worst * 1000.0;
}
BENCHMARK(BM_PianoClickToNoteOnAtTheCable)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace
