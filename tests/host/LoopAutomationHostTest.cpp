#include <gtest/gtest.h>

#include "BundleProbes.h"
#include "Hosted.h"
#include "LoopHosted.h"
#include "PluginHost.h"
#include "support/DeviceFiles.h"
#include "support/ParamGolden.h"

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstevents.h>
#include <pluginterfaces/vst/ivstmidicontrollers.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>
#include <pluginterfaces/vst/ivstprocesscontext.h>

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// Automation handed the way Qtractor hands it (rncbc/qtractor, src/qtractorVst3Plugin.cpp,
// qtractorPlugin.cpp, qtractorMainForm.cpp), with no window open. The host's user-interface
// thread, the one that made the plug-in, runs the turns the plug-in asked of its run loop and, every
// 66 ms, hands a lane's value when it has changed: into the next block's parameter changes and onto
// the edit controller. When the plug-in asks it to re-read (restartComponent, kParamValuesChanged)
// it reads every automatable value from the controller and hands back each that differs from what
// it holds; the lane's value is handed again only once the lane moves on (Qtractor's own lane
// would hand it again at its next turn: this host keeps what it re-read). Meanwhile its audio
// thread plays, transport rolling, a clip that alternates between two programs (bank select and
// program change) at the places where the lane of a knob steps to a new value. At every place, once
// everything has settled, the instrument, the plug-in, the edit controller and the host's own view
// hold the lane's value, and the last thing the instrument heard there is the knob, after the
// program change. Beside a load, with and without the output delay.
namespace
{
const bool simulated = [] { return setenv("TERVIX_SIMULATED_INSTRUMENT", "1", 1) == 0; }();

using Steinberg::int32;
using Steinberg::int64;
using Steinberg::tresult;
using Steinberg::uint32;
using Steinberg::Vst::ParamID;
using Steinberg::Vst::ParamValue;

// Spelled out: the SDK's objects for them are not linked here.
const Steinberg::TUID kUnknownIid = INLINE_UID(0x00000000, 0x00000000, 0xC0000000, 0x00000046);
const Steinberg::TUID kComponentHandlerIid = INLINE_UID(0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6);
const Steinberg::TUID kAudioProcessorIid = INLINE_UID(0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D);
const Steinberg::TUID kMidiMappingIid = INLINE_UID(0xDF0FF9F7, 0x49B74669, 0xB63AB732, 0x7ADBF5E5);

constexpr double kRate = 48000.0;
constexpr int kBlock = 512;
constexpr double kBlockMs = 1000.0 * kBlock / kRate;
// Qtractor's timer, and the period the plug-in asks of the run loop.
constexpr double kAutomationMs = 66.0;
constexpr double kTurnMs = 50.0;
constexpr int kPlaces = 12;
// Place 0 sets the scene (the other program than place 1's, the lane's first value); the lane
// steps at places 1 to kPlaces.
constexpr int kAllPlaces = kPlaces + 1;
constexpr const char* kKnobName = "A LPF Freq";
// A controller the instrument ignores, handed like the lane to mark how far the instrument has
// heard: what the plug-in queued before it has reached the instrument once it arrives.
constexpr int kMarkController = 85;
constexpr const char* kMarkName = "CC# 85";
// How long a place may take to settle before it counts as one that never does, and how long all
// of them may take: the test ends within its time whatever the plug-in does.
constexpr double kSettleMs = 8000.0;
constexpr double kPlayingMs = 90000.0;

struct Program
{
    int bank, program;
};
// Two factory programs whose knob differs; place k plays the first when k is odd.
constexpr Program kPrograms[2] = { { 4, 12 }, { 5, 40 } };
const Program& programAt(int place) { return kPrograms[place % 2 == 1 ? 0 : 1]; }

double now() { return juce::Time::getMillisecondCounterHiRes(); }

// What the host did and when, kept for the account of a place that went wrong.
class Notes
{
public:
    void add(const std::string& who, const std::string& what)
    {
        const std::lock_guard<std::mutex> lock(m_Lock);
        m_Notes.push_back({ now(), who + ": " + what });
    }
    std::vector<std::pair<double, std::string>> between(double from, double to) const
    {
        const std::lock_guard<std::mutex> lock(m_Lock);
        std::vector<std::pair<double, std::string>> found;
        for (const auto& n : m_Notes)
            if (n.first >= from && n.first <= to)
                found.push_back(n);
        return found;
    }

private:
    mutable std::mutex m_Lock;
    std::vector<std::pair<double, std::string>> m_Notes;
};

// What the host hands process() is its own: no further interfaces, no reference count.
template <typename Interface>
class Uncounted : public Interface
{
public:
    virtual ~Uncounted() = default;
    tresult PLUGIN_API queryInterface(const Steinberg::TUID, void** obj) override
    {
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }
};

// One block's parameter changes as the host hands them to process(): a point per offset.
class ValueQueue final : public Uncounted<Steinberg::Vst::IParamValueQueue>
{
public:
    explicit ValueQueue(ParamID id) : m_Id(id) {}
    virtual ~ValueQueue() = default;

    ParamID PLUGIN_API getParameterId() override { return m_Id; }
    int32 PLUGIN_API getPointCount() override { return (int32) m_Points.size(); }
    tresult PLUGIN_API getPoint(int32 index, int32& offset, ParamValue& value) override
    {
        if (index < 0 || index >= getPointCount())
            return Steinberg::kResultFalse;
        offset = m_Points[(size_t) index].first;
        value = m_Points[(size_t) index].second;
        return Steinberg::kResultTrue;
    }
    tresult PLUGIN_API addPoint(int32 offset, ParamValue value, int32& index) override
    {
        size_t at = 0;
        while (at < m_Points.size() && m_Points[at].first < offset)
            ++at;
        if (at < m_Points.size() && m_Points[at].first == offset)
            m_Points[at].second = value;
        else
            m_Points.insert(m_Points.begin() + (std::ptrdiff_t) at, { offset, value });
        index = (int32) at;
        return Steinberg::kResultTrue;
    }

private:
    const ParamID m_Id;
    std::vector<std::pair<int32, ParamValue>> m_Points;
};

class BlockValues final : public Uncounted<Steinberg::Vst::IParameterChanges>
{
public:
    virtual ~BlockValues() = default;

    void clear() { m_Queues.clear(); }
    void set(ParamID id, int32 offset, ParamValue value)
    {
        int32 index = 0;
        addParameterData(id, index)->addPoint(offset, value, index);
    }

    int32 PLUGIN_API getParameterCount() override { return (int32) m_Queues.size(); }
    Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData(int32 index) override
    {
        return index >= 0 && index < getParameterCount() ? m_Queues[(size_t) index].get() : nullptr;
    }
    Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData(const ParamID& id, int32& index) override
    {
        for (size_t k = 0; k < m_Queues.size(); ++k)
            if (m_Queues[k]->getParameterId() == id)
            {
                index = (int32) k;
                return m_Queues[k].get();
            }
        index = (int32) m_Queues.size();
        m_Queues.push_back(std::make_unique<ValueQueue>(id));
        return m_Queues.back().get();
    }

private:
    std::vector<std::unique_ptr<ValueQueue>> m_Queues;
};

class BlockEvents final : public Uncounted<Steinberg::Vst::IEventList>
{
public:
    virtual ~BlockEvents() = default;

    void clear() { m_Events.clear(); }

    int32 PLUGIN_API getEventCount() override { return (int32) m_Events.size(); }
    tresult PLUGIN_API getEvent(int32 index, Steinberg::Vst::Event& e) override
    {
        if (index < 0 || index >= getEventCount())
            return Steinberg::kResultFalse;
        e = m_Events[(size_t) index];
        return Steinberg::kResultTrue;
    }
    tresult PLUGIN_API addEvent(Steinberg::Vst::Event& e) override
    {
        m_Events.push_back(e);
        return Steinberg::kResultTrue;
    }

private:
    std::vector<Steinberg::Vst::Event> m_Events;
};

// The host's side of the plug-in: its view of every automatable value (Qtractor's parameter
// list), what it hands the plug-in, and its component handler.
class AutomatingHost final : public Steinberg::Vst::IComponentHandler
{
public:
    AutomatingHost(Steinberg::Vst::IEditController& controller, Notes& notes, ParamID knob, int knobMax)
        : m_Controller(controller), m_Notes(notes), m_Knob(knob), m_KnobMax(knobMax), m_Thread(std::this_thread::get_id())
    {
        // As it adds the plug-in: the parameters it may automate, each value read once.
        for (int32 i = 0; i < m_Controller.getParameterCount(); ++i)
        {
            Steinberg::Vst::ParameterInfo info {};
            if (m_Controller.getParameterInfo(i, info) != Steinberg::kResultOk)
                continue;
            if ((info.flags & Steinberg::Vst::ParameterInfo::kCanAutomate) != 0
                && (info.flags & Steinberg::Vst::ParameterInfo::kIsReadOnly) == 0)
                m_View[info.id] = (float) m_Controller.getParamNormalized(info.id);
        }
        m_Controller.setComponentHandler(this);
    }
    virtual ~AutomatingHost() { m_Controller.setComponentHandler(nullptr); }

    // User-interface thread: a value goes into the next block's parameter changes and onto the
    // controller, and the host's view takes it. One not yet taken by a block is replaced, as in
    // Qtractor's queue (one point per offset).
    void hand(ParamID id, ParamValue value, bool mark = false)
    {
        m_View[id] = (float) value;
        {
            const std::lock_guard<std::mutex> lock(m_PendingLock);
            m_Pending[id] = value;
        }
        m_Controller.setParamNormalized(id, value);
        if (! mark)
            ++handed;
    }

    // Audio thread: what was handed since the last block.
    std::map<ParamID, ParamValue> takePending()
    {
        std::map<ParamID, ParamValue> taken;
        const std::lock_guard<std::mutex> lock(m_PendingLock);
        taken.swap(m_Pending);
        return taken;
    }

    float viewed(ParamID id) const
    {
        const auto at = m_View.find(id);
        return at == m_View.end() ? -1.0f : at->second;
    }
    int knobOf(double value) const { return (int) std::lround(value * m_KnobMax); }

    tresult PLUGIN_API restartComponent(int32 flags) override
    {
        onThread("restartComponent");
        if ((flags & Steinberg::Vst::kParamValuesChanged) == 0 || m_Restarting)
            return Steinberg::kResultOk;
        m_Restarting = true;
        ++restarts;
        const float knobWas = viewed(m_Knob);
        int written = 0;
        for (auto& [id, value] : m_View)
        {
            const auto read = (float) m_Controller.getParamNormalized(id);
            if (read != value)
            {
                hand(id, read);
                ++written;
            }
        }
        m_Notes.add("UI", "re-read #" + std::to_string(restarts.load()) + ": knob " + std::to_string(knobOf(viewed(m_Knob)))
                              + " (held " + std::to_string(knobOf(knobWas)) + "), " + std::to_string(written)
                              + " values handed back");
        m_Restarting = false;
        return Steinberg::kResultOk;
    }
    // The plug-in's own edit: into the next block and the host's view, as Qtractor takes it.
    tresult PLUGIN_API performEdit(ParamID id, ParamValue value) override
    {
        onThread("performEdit");
        ++edits;
        m_View[id] = (float) value;
        {
            const std::lock_guard<std::mutex> lock(m_PendingLock);
            m_Pending[id] = value;
        }
        m_Notes.add("UI", "the plug-in reports an edit of " + std::to_string(id) + " to " + std::to_string(value));
        return Steinberg::kResultOk;
    }
    tresult PLUGIN_API beginEdit(ParamID) override
    {
        onThread("beginEdit");
        return Steinberg::kResultOk;
    }
    tresult PLUGIN_API endEdit(ParamID) override
    {
        onThread("endEdit");
        return Steinberg::kResultOk;
    }
    tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override
    {
        if (std::memcmp(iid, kComponentHandlerIid, sizeof(Steinberg::TUID)) == 0 || std::memcmp(iid, kUnknownIid, sizeof(Steinberg::TUID)) == 0)
        {
            *obj = static_cast<Steinberg::Vst::IComponentHandler*>(this);
            return Steinberg::kResultOk;
        }
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

    std::vector<std::string> offThread() const
    {
        const std::lock_guard<std::mutex> lock(m_PendingLock);
        return m_OffThread;
    }

    std::atomic<int> handed { 0 }, restarts { 0 }, edits { 0 };

private:
    void onThread(const char* call)
    {
        if (std::this_thread::get_id() == m_Thread)
            return;
        const std::lock_guard<std::mutex> lock(m_PendingLock);
        m_OffThread.emplace_back(call);
    }

    Steinberg::Vst::IEditController& m_Controller;
    Notes& m_Notes;
    const ParamID m_Knob;
    const int m_KnobMax;
    const std::thread::id m_Thread;
    // The user-interface thread's alone.
    std::map<ParamID, float> m_View;
    bool m_Restarting = false;
    mutable std::mutex m_PendingLock;
    std::map<ParamID, ParamValue> m_Pending;
    std::vector<std::string> m_OffThread;
};

// The host's audio thread: blocks at the pace of the sample rate, the transport rolling, each with
// what the host handed since the last and the clip's program changes that fall in it.
class Player
{
public:
    Player(Steinberg::Vst::IAudioProcessor& processor, AutomatingHost& host, ParamID bankSelect, ParamID knob, Notes& notes)
        : m_Processor(processor), m_Host(host), m_BankSelect(bankSelect), m_Knob(knob), m_Notes(notes)
    {
        for (auto& at : m_At)
            at.store(std::numeric_limits<int64>::max());
        for (auto& at : m_PlayedAt)
            at.store(0.0);
        m_Thread = std::thread([this] { run(); });
    }
    ~Player()
    {
        m_Stop.store(true);
        m_Thread.join();
    }

    // User-interface thread: place k at a sample position the audio thread has not reached.
    void arm(int place, int64 at) { m_At[(size_t) place].store(at); }
    int64 at(int place) const { return m_At[(size_t) place].load(); }
    // The last place at or before a position; -1 before the first.
    int placeAt(int64 position) const
    {
        for (int k = kAllPlaces - 1; k >= 0; --k)
            if (m_At[(size_t) k].load() <= position)
                return k;
        return -1;
    }
    // When the block that played place k was processed; 0 until then.
    double playedAt(int place) const { return m_PlayedAt[(size_t) place].load(); }
    int64 position() const { return m_Position.load(); }
    int64 blocks() const { return m_Blocks.load(); }
    void roll(bool rolling) { m_Rolling.store(rolling); }

private:
    void run()
    {
        std::vector<float> silence(2 * kBlock, 0.0f);
        std::vector<float> out(2 * kBlock, 0.0f);
        float* ins[2] = { silence.data(), silence.data() + kBlock };
        float* outs[2] = { out.data(), out.data() + kBlock };
        Steinberg::Vst::AudioBusBuffers input, output;
        input.numChannels = output.numChannels = 2;
        input.channelBuffers32 = ins;
        output.channelBuffers32 = outs;
        BlockValues values, outputValues;
        BlockEvents events, outputEvents;
        Steinberg::Vst::ProcessContext context {};
        Steinberg::Vst::ProcessData data;
        data.processMode = Steinberg::Vst::kRealtime;
        data.symbolicSampleSize = Steinberg::Vst::kSample32;
        data.numSamples = kBlock;
        data.numInputs = data.numOutputs = 1;
        data.inputs = &input;
        data.outputs = &output;
        data.inputParameterChanges = &values;
        data.outputParameterChanges = &outputValues;
        data.inputEvents = &events;
        data.outputEvents = &outputEvents;
        data.processContext = &context;

        double due = now();
        while (! m_Stop.load())
        {
            while (now() < due && ! m_Stop.load())
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            const int64 start = m_Position.load();
            values.clear();
            events.clear();
            outputValues.clear();
            outputEvents.clear();
            for (const auto& [id, value] : m_Host.takePending())
            {
                values.set(id, 0, value);
                if (id == m_Knob)
                    m_Notes.add("audio", "block " + std::to_string(m_Blocks.load()) + " takes knob "
                                             + std::to_string(m_Host.knobOf(value)));
            }
            for (int k = 0; k < kAllPlaces; ++k)
            {
                const int64 at = m_At[(size_t) k].load();
                if (at < start || at >= start + kBlock)
                    continue;
                const auto offset = (int32) (at - start);
                const auto& program = programAt(k);
                // The bank select through the controller the plug-in maps it to, the program change
                // as an event, as JUCE's hosting hands a track's MIDI to a VST3 plug-in.
                values.set(m_BankSelect, offset, program.bank / 127.0);
                Steinberg::Vst::Event change {};
                change.busIndex = 0;
                change.sampleOffset = offset;
                change.flags = Steinberg::Vst::Event::kIsLive;
                change.type = Steinberg::Vst::Event::kLegacyMIDICCOutEvent;
                change.midiCCOut.controlNumber = Steinberg::Vst::kCtrlProgramChange;
                change.midiCCOut.channel = 0;
                change.midiCCOut.value = (Steinberg::int8) program.program;
                events.addEvent(change);
                m_PlayedAt[(size_t) k].store(now());
                m_Notes.add("audio", "block " + std::to_string(m_Blocks.load()) + " plays place " + std::to_string(k)
                                         + ": bank select " + std::to_string(program.bank) + ", program change "
                                         + std::to_string(program.program) + " at sample " + std::to_string(offset));
            }
            context.state = Steinberg::Vst::ProcessContext::kTempoValid | Steinberg::Vst::ProcessContext::kTimeSigValid
                            | Steinberg::Vst::ProcessContext::kProjectTimeMusicValid
                            | (m_Rolling.load() ? (uint32) Steinberg::Vst::ProcessContext::kPlaying : 0u);
            context.sampleRate = kRate;
            context.projectTimeSamples = start;
            context.tempo = 120.0;
            context.timeSigNumerator = context.timeSigDenominator = 4;
            context.projectTimeMusic = (double) start / kRate * 2.0;
            m_Processor.process(data);
            m_Position.store(start + kBlock);
            ++m_Blocks;
            // A block late by more than a few periods is not caught up with: the host skips on.
            due = std::max(due + kBlockMs, now() - 4 * kBlockMs);
        }
    }

    Steinberg::Vst::IAudioProcessor& m_Processor;
    AutomatingHost& m_Host;
    const ParamID m_BankSelect, m_Knob;
    Notes& m_Notes;
    std::array<std::atomic<int64>, kAllPlaces> m_At;
    std::array<std::atomic<double>, kAllPlaces> m_PlayedAt;
    std::atomic<int64> m_Position { 0 }, m_Blocks { 0 };
    std::atomic<bool> m_Rolling { true }, m_Stop { false };
    std::thread m_Thread;
};

// Asks the plug-in's message thread a question from a thread of its own, so that the host's
// threads go on meanwhile: once one asked at ticket t is answered, everything posted to that
// thread before it has run.
class Prober
{
public:
    explicit Prober(const BundleProbes& probes) : m_Probes(probes)
    {
        m_Thread = std::thread([this] {
            while (! m_Stop.load())
            {
                const int want = m_Asked.load();
                if (want <= m_Answered.load())
                {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    continue;
                }
                const double asked = now();
                m_Probes.windows();
                // Given up after five seconds: asked again.
                if (now() - asked < 5000.0)
                    m_Answered.store(want);
            }
        });
    }
    ~Prober()
    {
        m_Stop.store(true);
        m_Thread.join();
    }
    int ask() { return ++m_Asked; }
    bool answered(int ticket) const { return m_Answered.load() >= ticket; }

private:
    const BundleProbes& m_Probes;
    std::atomic<int> m_Asked { 0 }, m_Answered { 0 };
    std::atomic<bool> m_Stop { false };
    std::thread m_Thread;
};

// Busy threads, one a core, niced: each ends by itself after at most `seconds`.
class BusyLoad
{
public:
    explicit BusyLoad(double seconds)
    {
        const double end = now() + seconds * 1000.0;
        for (unsigned k = 0; k < std::max(1u, std::thread::hardware_concurrency()); ++k)
            m_Threads.emplace_back([this, end] {
                setpriority(PRIO_PROCESS, (id_t) syscall(SYS_gettid), 5);
                while (! m_Stop.load(std::memory_order_relaxed) && now() < end)
                {
                }
            });
    }
    ~BusyLoad()
    {
        m_Stop.store(true);
        for (auto& t : m_Threads)
            t.join();
    }

private:
    std::atomic<bool> m_Stop { false };
    std::vector<std::thread> m_Threads;
};

// What the instrument heard, from its log: each message with its time, and what it is of the knob
// and the programs.
struct Heard
{
    juce::int64 at; // where its line starts in the log
    double ms;
    std::string what;
    bool programChange = false, knob = false, mark = false;
    int bank = -1, program = -1, value = -1;
};

// The instrument's log, read on as it grows. The NRPN and bank registers carry over from message
// to message, as the instrument keeps them: a value sent with its number already addressed is
// the data entry alone.
class InstrumentLog
{
public:
    InstrumentLog(const juce::File& file, int nrpn) : m_File(file), m_Nrpn(nrpn) {}

    // Where the log ends now, as far as it has been read: what is heard from here on.
    juce::int64 end()
    {
        read();
        return m_Read;
    }
    // The messages whose lines start at or after `from`, the marks only when asked.
    std::vector<Heard> since(juce::int64 from, bool withMarks = false)
    {
        read();
        std::vector<Heard> found;
        for (const auto& h : m_Heard)
            if (h.at >= from && (withMarks || ! h.mark))
                found.push_back(h);
        return found;
    }

private:
    void read()
    {
        juce::FileInputStream in(m_File);
        if (! in.openedOk() || ! in.setPosition(m_Read))
            return;
        juce::MemoryBlock bytes;
        in.readIntoMemoryBlock(bytes);
        const auto* text = static_cast<const char*>(bytes.getData());
        size_t begin = 0;
        for (size_t i = 0; i < bytes.getSize(); ++i)
            if (text[i] == '\n')
            {
                take(m_Read + (juce::int64) begin, juce::String(text + begin, i - begin));
                begin = i + 1;
            }
        // A line still being written is read whole next time.
        m_Read += (juce::int64) begin;
    }

    void take(juce::int64 at, const juce::String& line)
    {
        juce::StringArray words;
        words.addTokens(line, " ", "");
        words.removeEmptyStrings();
        if (words.size() < 2)
            return;
        std::vector<int> b;
        for (int i = 1; i < words.size(); ++i)
            b.push_back(words[i].getHexValue32());
        Heard h { at, words[0].getDoubleValue(), {} };
        const int kind = b[0] & 0xF0;
        if (b[0] == 0xF0)
            h.what = "SysEx of " + std::to_string(b.size()) + " bytes";
        else if (kind == 0xC0 && b.size() >= 2)
        {
            h.programChange = true;
            h.bank = m_Bank;
            h.program = b[1];
            h.what = "program change " + std::to_string(b[1]);
        }
        else if (kind == 0xB0 && b.size() >= 3)
        {
            switch (b[1])
            {
                case 99: m_Msb = b[2]; break;
                case 98: m_Lsb = b[2]; break;
                case 6: m_Data = b[2]; break;
                case 32: m_Bank = b[2]; break;
                default: break;
            }
            if (b[1] == 38 && m_Msb >= 0 && m_Lsb >= 0 && m_Data >= 0)
            {
                h.value = m_Data * 128 + b[2];
                h.knob = m_Msb * 128 + m_Lsb == m_Nrpn;
                h.what = h.knob ? "knob " + std::to_string(h.value)
                                : "NRPN " + std::to_string(m_Msb * 128 + m_Lsb) + " = " + std::to_string(h.value);
            }
            else if (b[1] == 32)
                h.what = "bank select " + std::to_string(b[2]);
            else if (b[1] == kMarkController)
            {
                h.mark = true;
                h.value = b[2];
            }
            else if (b[1] == 99 || b[1] == 98 || b[1] == 6)
                h.what = "(NRPN part)";
            else
                h.what = "controller " + std::to_string(b[1]) + " = " + std::to_string(b[2]);
        }
        else
            h.what = line.fromFirstOccurrenceOf(" ", false, false).toStdString();
        m_Heard.push_back(h);
    }

    const juce::File m_File;
    const int m_Nrpn;
    juce::int64 m_Read = 0;
    int m_Msb = -1, m_Lsb = -1, m_Data = -1, m_Bank = -1;
    std::vector<Heard> m_Heard;
};

std::string described(const std::vector<Heard>& heard, double since)
{
    std::ostringstream out;
    for (const auto& h : heard)
        if (h.what != "(NRPN part)")
            out << "\n      " << juce::String(h.ms - since, 1) << " ms  " << h.what;
    return out.str();
}

// The host's parameter of that title, as the controller lists it; kNoParamId when none.
ParamID parameterNamed(Steinberg::Vst::IEditController& controller, const juce::String& title)
{
    for (int32 i = 0; i < controller.getParameterCount(); ++i)
    {
        Steinberg::Vst::ParameterInfo info {};
        if (controller.getParameterInfo(i, info) == Steinberg::kResultOk
            && juce::String(juce::CharPointer_UTF16(reinterpret_cast<const juce::CharPointer_UTF16::CharType*>(info.title)))
                   == title)
            return info.id;
    }
    return Steinberg::Vst::kNoParamId;
}

class LoopAutomationHost : public ::testing::TestWithParam<int>
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(simulated);
        for (const auto* name : { "zad12plports.dat", "vi12setngsV2.dat" })
            m_Before[name] = DeviceFiles::read(settingsFile(name));
        // The simulated instrument, channel 1, no clock, and the output delay of 48 kHz (the
        // latency settings' user delays, marked as present).
        DeviceFiles::write(settingsFile("zad12plports.dat"), DeviceFiles::portFile(kSimulatedPort, kSimulatedPort));
        DeviceFiles::write(settingsFile("vi12setngsV2.dat"),
                           DeviceFiles::settingsWith({ { 6, 1 }, { 7, 0 }, { 70, 333 >> 8 }, { 71, 333 & 0xFF },
                                                       { 179, GetParam() } },
                                                     false));
        m_Log = juce::File::createTempFile(".log");
        ASSERT_EQ(setenv("TERVIX_SIMULATED_INSTRUMENT_LOG", m_Log.getFullPathName().toRawUTF8(), 1), 0);
    }
    void TearDown() override
    {
        unsetenv("TERVIX_SIMULATED_INSTRUMENT_LOG");
        m_Log.deleteFile();
        // The output delay stays with this test: the next one finds the settings it found.
        for (const auto& [name, bytes] : m_Before)
            if (bytes.empty())
                settingsFile(name.c_str()).deleteFile();
            else
                DeviceFiles::write(settingsFile(name.c_str()), bytes);
    }

    juce::File m_Log;
    std::map<std::string, DeviceFiles::Bytes> m_Before;
};
} // namespace

TEST_P(LoopAutomationHost, AtEveryPlaceTheInstrumentThePlugInAndTheHostEndWithTheLanesKnobAfterTheProgram)
{
    const BusyLoad load(100.0);
    LoopHosted hosted(Edition::instrument);
    ASSERT_TRUE(hosted.ready());
    const BundleProbes probes(Edition::instrument);
    ASSERT_TRUE(probes.isAvailable());
    auto& controller = *hosted.controller;

    // The knob and the mark by their names, as the host lists them.
    const ParamID knob = parameterNamed(controller, kKnobName);
    const ParamID marker = parameterNamed(controller, kMarkName);
    ASSERT_NE(knob, Steinberg::Vst::kNoParamId) << kKnobName;
    ASSERT_NE(marker, Steinberg::Vst::kNoParamId) << kMarkName;
    GoldenRow row {};
    for (const auto& r : loadParamGolden(TERVIX_PARAM_GOLDEN))
        if (r.host == (int) knob)
            row = r;
    ASSERT_EQ(row.name, "LPF Freq");
    ASSERT_GT(row.nrpn, 0);

    // The two programs' knob, and the lane's value at each place: all different.
    const auto first = probes.program(kPrograms[0].bank, kPrograms[0].program);
    const auto second = probes.program(kPrograms[1].bank, kPrograms[1].program);
    ASSERT_TRUE(first.size() > (size_t) row.id && second.size() > (size_t) row.id);
    ASSERT_NE(first[(size_t) row.id], second[(size_t) row.id]) << "the programs differ in the knob";
    std::array<int, kAllPlaces> lane {};
    for (int k = 0, v = 17; k < kAllPlaces; ++k, v += 9)
    {
        while (v == first[(size_t) row.id] || v == second[(size_t) row.id])
            ++v;
        lane[(size_t) k] = v;
    }

    // The parameter the plug-in maps the bank select of channel 1 to.
    Steinberg::Vst::IMidiMapping* mapping = nullptr;
    ASSERT_EQ(controller.queryInterface(kMidiMappingIid, reinterpret_cast<void**>(&mapping)), Steinberg::kResultOk);
    ParamID bankSelect = Steinberg::Vst::kNoParamId;
    const auto mapped = mapping->getMidiControllerAssignment(0, 0, 32, bankSelect);
    mapping->release();
    ASSERT_EQ(mapped, Steinberg::kResultOk);
    Steinberg::Vst::IAudioProcessor* processor = nullptr;
    ASSERT_EQ(hosted.component->queryInterface(kAudioProcessorIid, reinterpret_cast<void**>(&processor)), Steinberg::kResultOk);
    // Let go of before the plug-in goes, however the test ends.
    const std::unique_ptr<Steinberg::Vst::IAudioProcessor, void (*)(Steinberg::Vst::IAudioProcessor*)> held(
        processor, [](Steinberg::Vst::IAudioProcessor* p) { p->release(); });

    Notes notes;
    std::vector<std::string> wrong;
    std::string atTheStart, atTheEnd;
    int edits = 0;
    std::vector<std::string> offThread;
    {
        AutomatingHost host(controller, notes, knob, row.max);
        processor->setProcessing(true);
        Prober prober(probes);
        auto player = std::make_unique<Player>(*processor, host, bankSelect, knob, notes);

        // The user-interface thread's timers; it runs them whenever it waits.
        double nextTurn = now(), nextTick = now();
        int turns = 0, handedPlace = -1;
        const auto serve = [&] {
            const double t = now();
            if (t >= nextTurn)
            {
                hosted.turn();
                ++turns;
                nextTurn = t + kTurnMs;
            }
            if (t >= nextTick)
            {
                // The lane's value at the play position, handed when it has changed.
                const int place = player->placeAt(player->position());
                if (place >= 0 && place != handedPlace)
                {
                    handedPlace = place;
                    notes.add("UI", "the lane hands knob " + std::to_string(lane[(size_t) place]));
                    host.hand(knob, lane[(size_t) place] / (double) row.max);
                }
                nextTick = t + kAutomationMs;
            }
        };
        const double playingEnd = now() + kPlayingMs;
        // What a wait may take: kSettleMs, within the time left for all.
        const auto deadline = [&] { return std::min(now() + kSettleMs, playingEnd); };
        const auto until = [&](const std::function<bool()>& done, double end) {
            while (! done())
            {
                if (now() > end)
                    return false;
                serve();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            return true;
        };

        // Everything the host can see of the knob and of what reached the instrument.
        struct Seen
        {
            int handed, restarts, edits;
            juce::int64 heard;
            float view;
            double controller;
            int instrument;
            bool operator==(const Seen& o) const
            {
                return handed == o.handed && restarts == o.restarts && edits == o.edits && heard == o.heard
                       && view == o.view && controller == o.controller && instrument == o.instrument;
            }
        };
        InstrumentLog log(m_Log, row.nrpn);
        juce::int64 placeFrom = 0;
        const auto look = [&] {
            return Seen { host.handed.load(), host.restarts.load(), host.edits.load(),
                          (juce::int64) log.since(placeFrom).size(), host.viewed(knob),
                          controller.getParamNormalized(knob), instrumentByte(probes, row.id) };
        };
        // One round in which nothing moves: the audio thread has handed the plug-in what the host
        // set before it, the plug-in's message thread has taken what the audio thread passed it
        // (two questions answered, its beat due in between), the host's thread has had its turns,
        // and then a mark handed like the lane has reached the instrument, behind whatever the
        // plug-in had queued for it.
        int mark = 0;
        const auto quietRound = [&](double end) {
            const auto before = look();
            const auto blocks = player->blocks();
            if (! until([&] { return player->blocks() >= blocks + 3; }, end))
                return false;
            for (int question = 0; question < 2; ++question)
            {
                const double asked = now();
                const int ticket = prober.ask();
                if (! until([&] { return prober.answered(ticket) && now() >= asked + 15.0; }, end))
                    return false;
            }
            const int turned = turns;
            if (! until([&] { return turns >= turned + 2; }, end))
                return false;
            const juce::int64 from = log.end();
            mark = mark % 127 + 1;
            host.hand(marker, mark / 127.0, true);
            const auto arrived = [&] {
                for (const auto& h : log.since(from, true))
                    if (h.mark && h.value == mark)
                        return true;
                return false;
            };
            return until(arrived, end) && look() == before;
        };
        const auto quiet = [&](double end) {
            while (now() < end)
                if (quietRound(end))
                    return true;
            return false;
        };
        // The place has been played and the lane's value handed, and then a round went by quietly.
        const auto settle = [&](int place) {
            const double end = deadline();
            return until([&] { return player->position() > player->at(place) && handedPlace == place; }, end)
                   && quiet(end);
        };

        // What each holds of the knob, and an account of what happened since `since` when one of
        // them is not `want` or the instrument's messages are not in order; empty otherwise.
        const auto judge = [&](const std::string& title, int want, const std::vector<Heard>& heard, bool ordered,
                               double since) -> std::string {
            const int inHost = host.knobOf(host.viewed(knob));
            const int inController = host.knobOf(controller.getParamNormalized(knob));
            const int inInstrument = instrumentByte(probes, row.id);
            const auto state = hosted.state();
            const int inPlugIn = state.getSize() >= (size_t) kBankChunkSize
                                     ? static_cast<const juce::uint8*>(state.getData())[29 + 99 * 1024 + row.id]
                                     : -1;
            if (ordered && inHost == want && inController == want && inInstrument == want && inPlugIn == want)
                return {};
            std::ostringstream out;
            out << title << ", lane " << want << ": instrument " << inInstrument << ", plug-in " << inPlugIn
                << ", controller " << inController << ", host " << inHost
                << (ordered ? "" : "; the instrument's messages out of order")
                << "\n    the instrument heard (ms after the place was played):" << described(heard, since)
                << "\n    the host:";
            for (const auto& [ms, what] : notes.between(since - 200.0, now()))
                out << "\n      " << juce::String(ms - since, 1) << " ms  " << what;
            return out.str();
        };
        // At a place: the last the instrument heard is the lane's knob, after the place's program.
        const auto judgePlace = [&](int place, juce::int64 logFrom) {
            const int want = lane[(size_t) place];
            const auto heard = log.since(logFrom);
            const auto& program = programAt(place);
            int lastProgram = -1;
            for (size_t i = 0; i < heard.size(); ++i)
                if (heard[i].programChange)
                    lastProgram = (int) i;
            const bool ordered = ! heard.empty() && heard.back().knob && heard.back().value == want && lastProgram >= 0
                                 && heard[(size_t) lastProgram].bank == program.bank
                                 && heard[(size_t) lastProgram].program == program.program;
            return judge("place " + std::to_string(place) + " (bank " + std::to_string(program.bank) + " program "
                             + std::to_string(program.program) + ")",
                         want, heard, ordered, player->playedAt(place));
        };

        // The plug-in has asked the instrument what it holds and taken the answers.
        ASSERT_TRUE(quiet(deadline())) << "the plug-in settles after it starts";
        for (int place = 0; place < kAllPlaces; ++place)
        {
            const juce::int64 logFrom = log.end();
            placeFrom = logFrom;
            const int editsBefore = host.edits.load();
            // Ahead of the audio thread by a few blocks and a part of one, so that the program
            // change falls anywhere in its block and anywhere between two of the host's timers.
            player->arm(place, player->position() + (2 + place % 3) * kBlock + (place * 197) % kBlock);
            const bool settled = settle(place);
            const auto verdict = judgePlace(place, logFrom);
            const auto account = (settled ? "" : "(never settled) ") + verdict;
            if (place == 0)
            {
                atTheStart = settled && verdict.empty() ? "" : account;
                continue;
            }
            edits += host.edits.load() - editsBefore;
            if (! settled || ! verdict.empty())
                wrong.push_back(account);
        }
        // The transport stops: everyone keeps the last place's knob, and the instrument hears
        // nothing that changes it.
        const juce::int64 logFrom = log.end();
        placeFrom = logFrom;
        const double stopped = now();
        player->roll(false);
        const bool settled = quiet(deadline());
        const auto heard = log.since(logFrom);
        bool kept = true;
        for (const auto& h : heard)
            kept = kept && ! h.programChange && (! h.knob || h.value == lane[kPlaces]);
        atTheEnd = judge("at the end, the transport stopped", lane[kPlaces], heard, kept, stopped);
        if (! settled)
            atTheEnd = "(never settled) " + atTheEnd;

        player.reset();
        processor->setProcessing(false);
        offThread = host.offThread();
    }

    std::cout << "[          ] output delay " << GetParam() << " ms: " << wrong.size() << " of " << kPlaces
              << " places wrong" << (atTheStart.empty() ? "" : ", the start") << (atTheEnd.empty() ? "" : ", the end")
              << std::endl;
    std::string report;
    for (const auto& w : wrong)
        report += "\n  " + w;
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " of " << kPlaces << " places wrong:" << report;
    EXPECT_EQ(atTheStart, "") << "the lane's first value with the other program, before the first place";
    EXPECT_EQ(atTheEnd, "");
    EXPECT_EQ(edits, 0) << "the host's own program changes and values came back as the plug-in's edits";
    EXPECT_TRUE(offThread.empty()) << "the plug-in called the host's handler off its thread: " << offThread.front();
}

INSTANTIATE_TEST_SUITE_P(OutputDelays, LoopAutomationHost, ::testing::Values(0, 20),
                         [](const auto& info) { return "Delay" + std::to_string(info.param) + "ms"; });
