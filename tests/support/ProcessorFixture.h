#pragma once

// A processor built in a fresh settings folder, with one recorded MIDI port for the instrument
// and a host listener that writes down gestures and values. Header only: the stress binary uses
// it too.

#include <gtest/gtest.h>

#include "support/Wait.h"
#include "support/ProtocolFixture.h"
#include "device/MIDI_PORTS_Control.h"
#include "plugin/PluginProcessor.h"
#include "support/RecordingMidiBackend.h"
#include "support/TempHome.h"
#include "support/TestEdition.h"

#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// What the host hears of its parameters, in order, and what it holds of them. It stands for JUCE's
// VST3 wrapper too: as its edit controller is, it is a listener of the processor that the processor
// takes for the host's controller, whose cache of values the host reads. An edit (a reported value)
// lands in the cache as the wrapper's do; a value put there without one is no edit.
class HostLog : public juce::AudioProcessorListener, public Steinberg::Vst::IEditController
{
public:
    enum Kind { begin, value, end };
    struct Event
    {
        Kind kind;
        int index;
        float value;
        bool operator==(const Event& o) const { return kind == o.kind && index == o.index && value == o.value; }
    };

    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float v) override
    {
        onThread("a value reported");
        add({ value, index, v });
        const juce::ScopedLock sl(m_Lock);
        m_Cache[index] = v;
    }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override { onThread("a change notice"); }
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index) override
    {
        onThread("a gesture begun");
        add({ begin, index, 0.0f });
    }
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index) override
    {
        onThread("a gesture ended");
        add({ end, index, 0.0f });
    }

    // From here on every call must come from the calling thread, the host's own; the calls that
    // came from another, by what they were.
    void expectHostThread() { m_HostThread = std::this_thread::get_id(); }
    std::vector<std::string> offThread() const
    {
        const juce::ScopedLock sl(m_Lock);
        return m_OffThread;
    }

    std::vector<Event> take()
    {
        const juce::ScopedLock sl(m_Lock);
        std::vector<Event> events;
        events.swap(m_Events);
        return events;
    }

    // The value the host holds of parameter id (its default 0 until it is told one).
    float held(int id) const
    {
        const juce::ScopedLock sl(m_Lock);
        const auto found = m_Cache.find(id);
        return found != m_Cache.end() ? static_cast<float>(found->second) : 0.0f;
    }
    // The host reads a value back itself (as from a state it read).
    void hold(int id, double v)
    {
        const juce::ScopedLock sl(m_Lock);
        m_Cache[id] = v;
    }
    void forget()
    {
        const juce::ScopedLock sl(m_Lock);
        m_Cache.clear();
    }

    // The controller's side.
    Steinberg::Vst::ParamValue PLUGIN_API getParamNormalized(Steinberg::Vst::ParamID id) override
    {
        onThread("the cache read");
        return held((int) id);
    }
    Steinberg::tresult PLUGIN_API setParamNormalized(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue v) override
    {
        onThread("the cache written");
        hold((int) id, v);
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void** obj) override
    {
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }
    Steinberg::tresult PLUGIN_API initialize(Steinberg::FUnknown*) override { return Steinberg::kResultOk; }
    Steinberg::tresult PLUGIN_API terminate() override { return Steinberg::kResultOk; }
    Steinberg::tresult PLUGIN_API setComponentState(Steinberg::IBStream*) override { return Steinberg::kNotImplemented; }
    Steinberg::tresult PLUGIN_API setState(Steinberg::IBStream*) override { return Steinberg::kNotImplemented; }
    Steinberg::tresult PLUGIN_API getState(Steinberg::IBStream*) override { return Steinberg::kNotImplemented; }
    Steinberg::int32 PLUGIN_API getParameterCount() override { return 0; }
    Steinberg::tresult PLUGIN_API getParameterInfo(Steinberg::int32, Steinberg::Vst::ParameterInfo&) override { return Steinberg::kNotImplemented; }
    Steinberg::tresult PLUGIN_API getParamStringByValue(Steinberg::Vst::ParamID, Steinberg::Vst::ParamValue, Steinberg::Vst::String128) override
    {
        return Steinberg::kNotImplemented;
    }
    Steinberg::tresult PLUGIN_API getParamValueByString(Steinberg::Vst::ParamID, Steinberg::Vst::TChar*, Steinberg::Vst::ParamValue&) override
    {
        return Steinberg::kNotImplemented;
    }
    Steinberg::Vst::ParamValue PLUGIN_API normalizedParamToPlain(Steinberg::Vst::ParamID, Steinberg::Vst::ParamValue v) override { return v; }
    Steinberg::Vst::ParamValue PLUGIN_API plainParamToNormalized(Steinberg::Vst::ParamID, Steinberg::Vst::ParamValue v) override { return v; }
    // The handler the controller calls, as the plug-in may put one of its own before the host's.
    Steinberg::tresult PLUGIN_API setComponentHandler(Steinberg::Vst::IComponentHandler* handler) override
    {
        if (handler != nullptr)
            handler->addRef();
        if (m_Handler != nullptr)
            m_Handler->release();
        m_Handler = handler;
        return Steinberg::kResultOk;
    }
    Steinberg::Vst::IComponentHandler* handler() const { return m_Handler; }
    ~HostLog() override { setComponentHandler(nullptr); }
    Steinberg::IPlugView* PLUGIN_API createView(Steinberg::FIDString) override { return nullptr; }

private:
    void add(const Event& e)
    {
        const juce::ScopedLock sl(m_Lock);
        m_Events.push_back(e);
    }

    void onThread(const char* call)
    {
        const juce::ScopedLock sl(m_Lock);
        if (m_HostThread != std::thread::id() && std::this_thread::get_id() != m_HostThread)
            m_OffThread.push_back(call);
    }

    juce::CriticalSection m_Lock;
    Steinberg::Vst::IComponentHandler* m_Handler = nullptr;
    std::thread::id m_HostThread;
    std::vector<std::string> m_OffThread;
    std::vector<Event> m_Events;
    std::map<int, double> m_Cache;
};

inline std::ostream& operator<<(std::ostream& os, const HostLog::Event& e)
{
    static const char* const kinds[] = { "begin", "value", "end" };
    return os << kinds[e.kind] << "(" << e.index << (e.kind == HostLog::value ? ", " + std::to_string(e.value) : "") << ")";
}

class ProcessorFixture : public ::testing::Test
{
public:
    // One message sent towards the instrument with the time it is due to leave.
    struct Sent
    {
        Bytes bytes;
        double dueMs;
    };

    // Without buildNow the test builds the processor itself (on a thread of its choice).
    explicit ProcessorFixture(bool controlEdition = false, bool buildNow = true) : m_Edition(controlEdition)
    {
        m_Backend.devices.add(juce::MidiDeviceInfo("Prophet 12 Module", "prophet"));
        if (buildNow)
            build();
    }

    ~ProcessorFixture() override { destroy(); }

    void build()
    {
        m_Processor = std::make_unique<TervixAudioProcessor>();
        m_Processor->addListener(&m_Host);
        state().addUpdateListener(&m_Updates);
    }

    void destroy()
    {
        if (m_Processor == nullptr)
            return;
        state().removeUpdateListener(&m_Updates);
        m_Processor->removeListener(&m_Host);
        // As JUCE's VST3 wrapper on Linux lets the plug-in go: holding the message manager's
        // lock, whichever thread the host releases it on.
        const juce::MessageManagerLock lock;
        m_Processor.reset();
    }

    TervixAudioProcessor& processor() { return *m_Processor; }
    MidiCntrState& state() { return m_Processor->m_State; }

    void openOutput()
    {
        state().m_Ports->updateDeviceList(false);
        state().open_Device(false, 0);
        ASSERT_TRUE(state().m_Ports->m_OutOpen.load());
        m_Backend.clearRecords();
    }

    // Everything queued on the output so far, message by message in the order queued.
    std::vector<Sent> sent() const
    {
        std::vector<Sent> all;
        for (const auto& r : m_Backend.recordsOf(RecordingMidiBackend::Call::queue))
            for (const auto m : r.buffer)
                all.push_back({ Bytes(m.data, m.data + m.numBytes), r.startMs + m.samplePosition * 1000.0 / r.samplesPerSecond });
        return all;
    }

    std::vector<Bytes> sentBytes() const
    {
        std::vector<Bytes> bytes;
        for (const auto& s : sent())
            bytes.push_back(s.bytes);
        return bytes;
    }

    // Waits for the timed output (clock, host thru) to hand over at least count messages.
    std::vector<Sent> waitForSent(size_t count, int timeoutMs = 10000) const
    {
        Wait::until([&] { return sent().size() >= count; }, timeoutMs);
        return sent();
    }

    std::vector<juce::uint32> codes()
    {
        const auto taken = state().TakeUpdateCodes();
        return std::vector<juce::uint32>(taken.begin(), taken.end());
    }

    static void pump(int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil(ms); }

    // Runs the message loop until the processor's beat has run count more times, the first begun
    // after this call: what the beat tells the host of anything done before has been told. The
    // caller is the message thread.
    void awaitBeats(int count = 1, int timeoutMs = 10000)
    {
        const auto target = processor().HostViewBeats() + static_cast<juce::uint32>(count);
        EXPECT_TRUE(Wait::until([&] { return processor().HostViewBeats() >= target; }, timeoutMs, true))
            << "the processor's beat did not run";
    }

    ScopedEdition m_Edition;
    TempHome m_Home;
    RecordingMidiBackend m_Backend;
    ScopedBackend m_UseBackend { m_Backend };
    SilentUpdateListener m_Updates;
    HostLog m_Host;
    std::unique_ptr<TervixAudioProcessor> m_Processor;
};

class ControlProcessorFixture : public ProcessorFixture
{
public:
    ControlProcessorFixture() : ProcessorFixture(true) {}
};
