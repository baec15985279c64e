#include <benchmark/benchmark.h>

#include "BenchRun.h"
#include "device/MIDI_PORTS_Control.h"
#include "device/MidiCntrState.h"
#include "device/MidiCntrStateListener.h"
#include "device/simulated/SimulatedProphet12.h"
#include "device/simulated/VirtualMidiBackend.h"

namespace
{
constexpr juce::uint32 kReceiveFinished = 0x16000000;

// Lets the device state queue its update codes, as an open main window does.
struct CodeQueueOpener : MidiCntrStateListener
{
    void handle_Update(MidiCntrState*) override {}
};
} // namespace

// One bank received by the device state from the simulated instrument over DIN-speed virtual
// cables: the bank-receive chain, from the first request to the end code. Each dump is applied
// on the message thread, which runs meanwhile as in the plug-in. ratio_to_cable is the time taken
// over what the cable itself needs for the 99 requests and dumps (1.0 is the limit).
static void DeviceState_BankReceiveOverDinCable(benchmark::State& bench)
{
    VirtualMidiBackend backend;
    auto* previous = MidiPortBackend::setCurrent(&backend);
    {
        SimulatedProphet12 instrument(backend.addDevice(SimulatedProphet12::kPortName));
        SimulatedProphet12::Options options;
        options.bytesPerSecond = BenchRun::cableBytesPerSecond();
        instrument.setOptions(options);

        MidiCntrState state;
        CodeQueueOpener opener;
        state.addUpdateListener(&opener);
        auto& ports = *state.m_Ports;
        ports.updateDeviceList(false);
        state.open_Device(false, MidiCntrState::findSavedPort(backend.getDevices(false), SimulatedProphet12::kPortName));
        ports.updateDeviceList(true);
        state.open_Device(true, MidiCntrState::findSavedPort(backend.getDevices(true), SimulatedProphet12::kPortName));

        const double limit = 99 * (7.0 + 1178.0) / options.bytesPerSecond;
        double total = 0.0;
        for (auto _ : bench)
        {
            state.TakeUpdateCodes();
            const double start = juce::Time::getMillisecondCounterHiRes();
            state.m_TransferMode = 0;
            state.m_TransferDialog = true;
            state.m_BankReceive = true;
            state.Dump_Request(5, 2, 0);
            for (bool finished = false; ! finished;)
            {
                juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
                finished = state.TakeUpdateCodes().contains(kReceiveFinished);
            }
            const double seconds = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
            state.m_TransferDialog = false;
            state.m_BankReceive = false;
            state.m_TransferMode = -1;
            bench.SetIterationTime(seconds);
            total += seconds;
        }
        bench.counters["cable_limit_s"] = limit;
        bench.counters["ratio_to_cable"] = total / static_cast<double>(bench.iterations()) / limit;
        state.removeUpdateListener(&opener);
    }
    MidiPortBackend::setCurrent(previous);
}
BENCHMARK(DeviceState_BankReceiveOverDinCable)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
