#include <benchmark/benchmark.h>

#include "BenchRun.h"
#include "device/MIDI_PORTS_Control.h"
#include "device/ports/MidiPortBackend.h"
#include "device/simulated/SimulatedProphet12.h"
#include "device/simulated/VirtualMidiBackend.h"
#include "mainwindow/BankComp.h"
#include "mainwindow/MainComp.h"
#include "plugin/PluginProcessor.h"
#include "support/TempHome.h"
#include "support/TestEdition.h"
#include "widgets/HmsGrid.h"
#include "widgets/MenuRunner.h"
#include "widgets/ProgBar.h"
#include "widgets/ScaledImageCache.h"

#include <memory>
#include <vector>

// The bank page: a whole bank received and a whole bank transmitted through the bank page's MIDI
// menu with the progress overlay following every program, against the simulated instrument on
// cables at MIDI speed; and one repaint of the program grid with its 99 rows.

namespace
{
constexpr double kDumpBytes = 1178.0;
constexpr double kRequestBytes = 7.0;

struct BankPageRig
{
    BankPageRig()
    {
        previous = MidiPortBackend::setCurrent(&backend);
        instrument = std::make_unique<SimulatedProphet12>(backend.addDevice(SimulatedProphet12::kPortName));
        SimulatedProphet12::Options options;
        options.bytesPerSecond = BenchRun::cableBytesPerSecond();
        instrument->setOptions(options);
        processor = std::make_unique<TervixAudioProcessor>();
        auto& state = processor->m_State;
        state.m_SplashShown = true;
        // The transmit paces itself by the cable; run once, it leaves only a token settle gap.
        state.m_CableBytesPerSecond = options.bytesPerSecond;
        if (BenchRun::once())
            state.m_TransmitGapMs = 1;
        for (const bool input : { false, true })
        {
            state.m_Ports->updateDeviceList(input);
            state.open_Device(input, MidiCntrState::findSavedPort(backend.getDevices(input), SimulatedProphet12::kPortName));
        }
        window = std::make_unique<MainComp>(processor.get());
        window->Constuct();
        window->setSize(1200, 730);
        window->Action_Button(MainComp::kBanks);
    }

    ~BankPageRig()
    {
        MenuRunner::setRunner({});
        window.reset();
        processor.reset();
        instrument.reset();
        MidiPortBackend::setCurrent(previous);
        ScaledImageCache::clear();
    }

    // The menus answer picks in turn; then the MIDI button's message; seconds until the overlay
    // has closed.
    double runTransfer(std::vector<int> picks)
    {
        auto next = std::make_shared<size_t>(0);
        MenuRunner::setRunner([picks, next](juce::PopupMenu&) { return *next < picks.size() ? picks[(*next)++] : 0; });
        const double start = juce::Time::getMillisecondCounterHiRes();
        window->m_BankPage->m_ChangeCode = BankComp::kMidiMenu;
        window->changeListenerCallback(window->m_BankPage);
        juce::Image image(juce::Image::ARGB, window->getWidth(), window->getHeight(), true);
        juce::String shown;
        while (window->m_TransferBar != nullptr)
        {
            juce::MessageManager::getInstance()->runDispatchLoopUntil(2);
            // The overlay is drawn each time it moves on, as on screen.
            if (auto* bar = window->m_TransferBar; bar != nullptr && bar->m_Text != shown)
            {
                shown = bar->m_Text;
                juce::Graphics g(image);
                bar->paintEntireComponent(g, true);
            }
        }
        return (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;
    }

    ScopedEdition edition { false };
    TempHome home;
    VirtualMidiBackend backend;
    MidiPortBackend* previous = nullptr;
    std::unique_ptr<SimulatedProphet12> instrument;
    std::unique_ptr<TervixAudioProcessor> processor;
    std::unique_ptr<MainComp> window;
};
} // namespace

// "Receive Program Bank " > "Factory Bank 2": 99 requests and dumps. ratio_to_cable is the time
// over what the cable needs for the dumps alone (at most 1.02 asked).
static void BankPage_ReceiveFactoryBankThroughTheMenu(benchmark::State& bench)
{
    BankPageRig rig;
    const double cable = 99 * kDumpBytes / BenchRun::cableBytesPerSecond();
    double total = 0.0;
    for (auto _ : bench)
    {
        const double seconds = rig.runTransfer({ 6 });
        bench.SetIterationTime(seconds);
        total += seconds;
    }
    bench.counters["cable_s"] = cable;
    bench.counters["cable_with_requests_s"] = 99 * (kDumpBytes + kRequestBytes) / BenchRun::cableBytesPerSecond();
    bench.counters["ratio_to_cable"] = total / static_cast<double>(bench.iterations()) / cable;
}
BENCHMARK(BankPage_ReceiveFactoryBankThroughTheMenu)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// "Transmit Program User Bank 1 to:" > "User Bank 2", confirmed: 99 paced dumps. The limit asked
// is 1.3 x the cable's time plus the 98 settle gaps.
static void BankPage_TransmitUserBankThroughTheMenu(benchmark::State& bench)
{
    BankPageRig rig;
    rig.processor->m_State.m_Bank = 0;
    const double cable = 99 * kDumpBytes / BenchRun::cableBytesPerSecond();
    const double gaps = 98 * rig.processor->m_State.m_TransmitGapMs / 1000.0;
    double total = 0.0;
    for (auto _ : bench)
    {
        const double seconds = rig.runTransfer({ 101, MenuRunner::kYes });
        bench.SetIterationTime(seconds);
        total += seconds;
    }
    bench.counters["cable_s"] = cable;
    bench.counters["gaps_s"] = gaps;
    bench.counters["limit_s"] = 1.3 * cable + gaps;
    bench.counters["ratio_to_cable_plus_gaps"] = total / static_cast<double>(bench.iterations()) / (cable + gaps);
}
BENCHMARK(BankPage_TransmitUserBankThroughTheMenu)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// One repaint of the grid with a bank's 99 rows: at the bank page's size (12 rows shown) and tall
// enough to show all 99.
static void BankPage_GridRepaint(benchmark::State& bench)
{
    ScopedEdition edition { false };
    TempHome home;
    VirtualMidiBackend backend;
    auto* previous = MidiPortBackend::setCurrent(&backend);
    {
        MidiCntrState state(false);
        HmsGrid grid(state);
        grid.SetUpForPage();
        grid.Populate(HmsGrid::kBankMode, 0);
        grid.setBounds(0, 0, 350, static_cast<int>(bench.range(0)) * 46);
        grid.SelectAndShow(3);
        juce::Image image(juce::Image::ARGB, grid.getWidth(), grid.getHeight(), true);
        for (auto _ : bench)
        {
            juce::Graphics g(image);
            grid.paintEntireComponent(g, true);
        }
    }
    MidiPortBackend::setCurrent(previous);
    ScaledImageCache::clear();
}
BENCHMARK(BankPage_GridRepaint)->Arg(12)->Arg(99)->Unit(benchmark::kMillisecond);
