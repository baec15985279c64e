#include <benchmark/benchmark.h>

#include "BenchRun.h"
#include "ProcessorRig.h"
#include "device/MIDI_PORTS_Control.h"
#include "plugin/PluginProcessor.h"
#include "support/TestEdition.h"

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include "support/RunningPlayHead.h"

namespace
{
constexpr double kRate = 48000.0;

// The least a MIDI plug-in's processor does: audio through, the host's MIDI left as it came.
class PassThroughProcessor : public juce::AudioProcessor
{
public:
    PassThroughProcessor()
        : juce::AudioProcessor(BusesProperties()
                                   .withInput("Input", juce::AudioChannelSet::stereo(), true)
                                   .withOutput("Output", juce::AudioChannelSet::stereo(), true))
    {
    }

    const juce::String getName() const override { return "Pass-through"; }
    void prepareToPlay(double, int) override {}
    void releaseResources() override {}
    void processBlock(juce::AudioBuffer<float>& audio, juce::MidiBuffer&) override
    {
        for (int ch = getTotalNumInputChannels(); ch < juce::jmin(getTotalNumOutputChannels(), audio.getNumChannels()); ++ch)
            audio.clear(ch, 0, audio.getNumSamples());
    }
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return {}; }
    void changeProgramName(int, const juce::String&) override {}
    void getStateInformation(juce::MemoryBlock&) override {}
    void setStateInformation(const void*, int) override {}
};

// The instrument edition with an open output on an in-process port that takes everything.
struct InstrumentRig : ProcessorRig
{
    InstrumentRig() : ProcessorRig({ "Bench Port" })
    {
        auto& state = processor->m_State;
        state.m_Ports->updateDeviceList(false);
        state.open_Device(false, 0);
        state.m_ClockSend = true;
    }
};

// The host's share of one block: a few notes and a controller, as a played part brings (none
// without thru traffic).
void fillBlock(juce::MidiBuffer& midi, int block, int samples, bool traffic)
{
    midi.clear();
    if (! traffic)
        return;
    const int note = 48 + block % 24;
    midi.addEvent(juce::MidiMessage::noteOn(1, note, (juce::uint8) 100), 0);
    midi.addEvent(juce::MidiMessage::controllerEvent(1, 74, block % 128), samples / 2);
    midi.addEvent(juce::MidiMessage::noteOff(1, note), samples - 1);
}

double secondsOf(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
} // namespace

// processBlock of the instrument edition with the clock running and host MIDI forwarded (second
// argument 1; 0: clock only), against the pass-through processor given the same blocks in the
// same run; ratio is the first over the second (the host's filling of each block counted in both).
static void Processor_BlockWithClockAndThru(benchmark::State& state)
{
    const int samples = static_cast<int>(state.range(0));
    const bool traffic = state.range(1) != 0;
    InstrumentRig rig;
    PassThroughProcessor plain;
    RunningPlayHead head;
    for (juce::AudioProcessor* p : { static_cast<juce::AudioProcessor*>(rig.processor.get()), static_cast<juce::AudioProcessor*>(&plain) })
    {
        p->setPlayHead(&head);
        p->setRateAndBufferSizeDetails(kRate, samples);
        p->prepareToPlay(kRate, samples);
    }

    juce::AudioBuffer<float> audio(2, samples);
    audio.clear();
    juce::MidiBuffer midi;
    midi.ensureSize(4096);
    double ours = 0.0, theirs = 0.0;
    int block = 0;
    const int perRound = 256;
    for (auto _ : state)
    {
        const double own = secondsOf([&] {
            for (int k = 0; k < perRound; ++k, ++block)
            {
                fillBlock(midi, block, samples, traffic);
                rig.processor->processBlock(audio, midi);
                head.ppq += samples / 24000.0;
            }
        });
        theirs += secondsOf([&] {
            for (int k = 0; k < perRound; ++k)
            {
                fillBlock(midi, block + k, samples, traffic);
                plain.processBlock(audio, midi);
            }
        });
        ours += own;
        state.SetIterationTime(own / perRound);
        benchmark::DoNotOptimize(midi);
        // Time for the output's own thread to take what the blocks queued, as between real blocks.
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
    state.counters["ratio"] = theirs > 0.0 ? ours / theirs : 0.0;
    state.counters["us_per_block"] = ours * 1.0e6 / (double) block;
    state.counters["passthrough_us_per_block"] = theirs * 1.0e6 / (double) block;
}
BENCHMARK(Processor_BlockWithClockAndThru)->Args({ 64, 1 })->Args({ 512, 1 })->Args({ 64, 0 })->Args({ 512, 0 })->Iterations(BenchRun::iterations(400))->UseManualTime()->Unit(benchmark::kMicrosecond);

static void Processor_GetStateInformation(benchmark::State& state)
{
    ScopedEdition edition(false);
    TervixAudioProcessor processor;
    for (auto _ : state)
    {
        juce::MemoryBlock chunk;
        processor.getStateInformation(chunk);
        benchmark::DoNotOptimize(chunk.getData());
    }
}
BENCHMARK(Processor_GetStateInformation)->Unit(benchmark::kMicrosecond);

static void Processor_SetStateInformation(benchmark::State& state)
{
    ScopedEdition edition(false);
    TervixAudioProcessor processor;
    juce::MemoryBlock chunk;
    processor.getStateInformation(chunk);
    for (auto _ : state)
        processor.setStateInformation(chunk.getData(), static_cast<int>(chunk.getSize()));
}
BENCHMARK(Processor_SetStateInformation)->Unit(benchmark::kMicrosecond);

// One pass of the host view over parameters 0-623: nothing changed (every beat but a few), and a
// new program in the edit buffer each time, told to a listener standing in for the host.
static void Processor_SyncHostView(benchmark::State& state)
{
    struct Host : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged(juce::AudioProcessor*, int, float v) override { sum += v; }
        void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
        float sum = 0.0f;
    } host;
    ScopedEdition edition(false);
    TervixAudioProcessor processor;
    processor.addListener(&host);
    processor.SyncHostView();
    const bool programChanges = state.range(0) != 0;
    int k = 0;
    for (auto _ : state)
    {
        if (programChanges)
        {
            state.PauseTiming();
            processor.setCurrentProgram(k++ % 2);
            state.ResumeTiming();
        }
        processor.SyncHostView();
    }
    benchmark::DoNotOptimize(host.sum);
    processor.removeListener(&host);
}
BENCHMARK(Processor_SyncHostView)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A new instance when the settings, data and port files already exist (every start but the first).
static void Processor_ConstructWithFilesPresent(benchmark::State& state)
{
    ScopedEdition edition(false);
    std::make_unique<TervixAudioProcessor>().reset();   // writes the files
    for (auto _ : state)
    {
        auto processor = std::make_unique<TervixAudioProcessor>();
        state.PauseTiming();
        processor.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(Processor_ConstructWithFilesPresent)->Unit(benchmark::kMillisecond);
