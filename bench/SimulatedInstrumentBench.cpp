#include <benchmark/benchmark.h>

#include "BenchRun.h"
#include "device/MIDI_PORTS_Control.h"
#include "device/simulated/SimulatedProphet12.h"
#include "device/simulated/VirtualMidiBackend.h"

namespace
{
// Asks for one program after the other, each as soon as the dump of the one before is in, on the
// MIDI input thread, as a bank receive does.
class RequestChain : public juce::MidiInputCallback
{
public:
    RequestChain(MIDI_PORTS_Control& ports, int programs) : m_Ports(ports), m_Programs(programs) {}

    void start()
    {
        m_Done.reset();
        request(0);
    }

    void waitUntilDone() { m_Done.wait(-1); }

    void handleIncomingMidiMessage(juce::MidiInput*, const juce::MidiMessage& m) override
    {
        if (! m.isSysEx() || m.getRawDataSize() != 1178)
            return;
        const int next = m.getRawData()[5] + 1;
        if (next < m_Programs)
            request(next);
        else
            m_Done.signal();
    }

private:
    void request(int program)
    {
        const juce::uint8 bytes[] = { 0xF0, 0x01, 0x2B, 0x05, 0x00, (juce::uint8) program, 0xF7 };
        m_Ports.Send_SYSEX(juce::MemoryBlock(bytes, sizeof(bytes)));
    }

    MIDI_PORTS_Control& m_Ports;
    const int m_Programs;
    juce::WaitableEvent m_Done;
};
} // namespace

// One bank from the simulated instrument over virtual cables at DIN speed. ratio_to_cable is the
// time taken over what the cable itself needs for the requests and the dumps (1.0 is the limit).
static void SimulatedInstrument_BankOverDinCable(benchmark::State& state)
{
    const int programs = (int) state.range(0);
    VirtualMidiBackend backend;
    SimulatedProphet12 instrument(backend.addDevice(SimulatedProphet12::kPortName));
    SimulatedProphet12::Options options;
    options.bytesPerSecond = BenchRun::cableBytesPerSecond();
    instrument.setOptions(options);

    MIDI_PORTS_Control ports(backend);
    RequestChain chain(ports, programs);
    ports.updateDeviceList(false);
    ports.openDevice(false, 0, nullptr);
    ports.updateDeviceList(true);
    ports.openDevice(true, 0, &chain);

    const double limit = programs * (7.0 + 1178.0) / options.bytesPerSecond;
    double total = 0.0;
    for (auto _ : state)
    {
        const double start = juce::Time::getMillisecondCounterHiRes();
        chain.start();
        chain.waitUntilDone();
        const double seconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
        state.SetIterationTime(seconds);
        total += seconds;
    }
    state.counters["cable_limit_s"] = limit;
    state.counters["ratio_to_cable"] = total / (double) state.iterations() / limit;
}
BENCHMARK(SimulatedInstrument_BankOverDinCable)->Arg(99)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
