#include <gtest/gtest.h>

#include "BundleProbes.h"
#include "DesktopUser.h"
#include "Hosted.h"
#include "PluginHost.h"
#include "support/ParamGolden.h"
#include "support/RunningPlayHead.h"
#include "support/Wait.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <thread>

// What the demanding hosts and the plug-in validators do to a plug-in, through JUCE's VST3 hosting,
// for both bundles: editors opened and closed while automation and audio run, every block size and
// sample rate with the processing restarted between, damaged state chunks, program changes while
// processing, several instances in one process, and parameter texts that follow their values. Each
// loop is bounded; every test prints how long it took.
namespace
{
const bool simulated = [] { return setenv("TERVIX_SIMULATED_INSTRUMENT", "1", 1) == 0; }();

constexpr int kHeader = 29;
constexpr int kRecord = 1024;
constexpr int kPrograms = 99;

const char* editionName(Edition edition) { return edition == Edition::instrument ? "Instrument" : "Control"; }

// Seconds since construction, printed at the end of the test it measures.
struct Stopwatch
{
    explicit Stopwatch(std::string what) : name(std::move(what)) {}
    ~Stopwatch()
    {
        std::printf("%s took %.1f s\n", name.c_str(), (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0);
    }
    std::string name;
    double start = juce::Time::getMillisecondCounterHiRes();
};

// The host's audio thread and one automation thread, playing against the message thread.
class HostThreads
{
public:
    HostThreads(juce::AudioPluginInstance& instance, int blockSize) : m_Instance(instance), m_BlockSize(blockSize)
    {
        const auto own = ownParameters(instance);
        for (const auto& entry : own)
            m_Parameters.push_back(entry.second);
        m_Instance.setPlayHead(&m_Head);
        m_Instance.prepareToPlay(48000.0, blockSize);
        m_Audio = std::thread([this] { runAudio(); });
        m_Automation = std::thread([this] { runAutomation(); });
    }

    ~HostThreads() { stop(); }

    void stop()
    {
        if (m_Stop.exchange(true))
            return;
        m_Audio.join();
        m_Automation.join();
        m_Instance.releaseResources();
        m_Instance.setPlayHead(nullptr);
    }

    std::atomic<int> blocks { 0 };
    std::atomic<int> edits { 0 };
    std::atomic<int> misplacedEvents { 0 };

private:
    void runAudio()
    {
        juce::AudioBuffer<float> buffer(2, m_BlockSize);
        juce::MidiBuffer midi;
        while (! m_Stop)
        {
            buffer.clear();
            midi.clear();
            m_Head.ppq += m_BlockSize / 24000.0;
            m_Instance.processBlock(buffer, midi);
            for (const auto event : midi)
                if (event.samplePosition < 0 || event.samplePosition >= m_BlockSize)
                    ++misplacedEvents;
            ++blocks;
            // The threads' pace: what is checked of them is counted, not timed.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    void runAutomation()
    {
        juce::Random random(20);
        while (! m_Stop)
        {
            m_Parameters[(size_t) random.nextInt((int) m_Parameters.size())]->setValue(random.nextFloat());
            ++edits;
            // A host's pace: one value per block at most. At one a millisecond the window redrew
            // a dozen widgets a frame, and under the sanitizer on a loaded machine a frame took
            // longer than JUCE's timer thread waits before it posts its message again, so the
            // message queue never emptied and the host's loop never got its thread back.
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    juce::AudioPluginInstance& m_Instance;
    const int m_BlockSize;
    std::vector<juce::AudioProcessorParameter*> m_Parameters;
    RunningPlayHead m_Head;
    std::atomic<bool> m_Stop { false };
    std::thread m_Audio, m_Automation;
};

// Blocks of silence through the instance; false when a returned event lies outside its block or
// a sample is not finite.
bool processBlocks(juce::AudioPluginInstance& instance, int blockSize, int count, RunningPlayHead& head,
                   const juce::MidiBuffer& firstMidi = {})
{
    juce::AudioBuffer<float> buffer(2, blockSize);
    bool ok = true;
    for (int k = 0; k < count; ++k)
    {
        buffer.clear();
        juce::MidiBuffer midi(k == 0 ? firstMidi : juce::MidiBuffer());
        instance.processBlock(buffer, midi);
        head.ppq += blockSize / 24000.0;
        for (const auto event : midi)
            ok = ok && event.samplePosition >= 0 && event.samplePosition < blockSize;
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < blockSize; ++i)
                ok = ok && std::isfinite(buffer.getSample(ch, i));
    }
    return ok;
}

// The host's state of instance with its plug-in chunk replaced by chunk, as a host hands back a
// project whose chunk was damaged.
juce::MemoryBlock stateWithChunk(juce::AudioPluginInstance& instance, const juce::MemoryBlock& chunk)
{
    juce::MemoryBlock state;
    instance.getStateInformation(state);
    auto xml = juce::AudioProcessor::getXmlFromBinary(state.getData(), static_cast<int>(state.getSize()));
    if (xml == nullptr || xml->getChildByName("IComponent") == nullptr)
        return {};
    auto* component = xml->getChildByName("IComponent");
    component->deleteAllTextElements();
    component->addTextElement(chunk.toBase64Encoding());
    juce::MemoryBlock damaged;
    juce::AudioProcessor::copyXmlToBinary(*xml, damaged);
    return damaged;
}

juce::MemoryBlock randomBytes(int size, int seed)
{
    juce::MemoryBlock block(static_cast<size_t>(size));
    juce::Random random(seed);
    for (int i = 0; i < size; ++i)
        block[i] = static_cast<char>(random.nextInt(256));
    return block;
}

class BatteryHost : public ::testing::TestWithParam<Edition>
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(simulated);
        saveSimulatedPortChoice(true);
    }

    std::unique_ptr<juce::AudioPluginInstance> load()
    {
        auto loaded = loadPlugin(GetParam());
        EXPECT_NE(loaded.instance, nullptr) << loaded.error;
        return std::move(loaded.instance);
    }

    std::string name(const char* what) const { return std::string(what) + " (" + editionName(GetParam()) + ")"; }
};

class BatteryEditorHost : public BatteryHost
{
public:
    void SetUp() override
    {
        BatteryHost::SetUp();
        ASSERT_TRUE(DesktopUser::threadsReady());
        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
            GTEST_SKIP() << "no display";
    }

    static std::unique_ptr<juce::AudioProcessorEditor> openEditor(juce::AudioPluginInstance& instance)
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor(instance.createEditorIfNeeded());
        if (editor != nullptr)
        {
            editor->setTopLeftPosition(40, 40);
            editor->addToDesktop(0);
            editor->setVisible(true);
        }
        return editor;
    }

    const DesktopUser::XErrorLog m_XErrors;
};
} // namespace

TEST_P(BatteryEditorHost, FiftyEditorCyclesWhileAutomationAndAudioRun)
{
    const Stopwatch watch(name("50 editor cycles"));
    auto instance = load();
    ASSERT_NE(instance, nullptr);
    const int windowsBefore = DesktopUser::topLevelWindowCount();
    HostThreads threads(*instance, 256);

    constexpr int kCycles = 50;
    for (int cycle = 1; cycle <= kCycles; ++cycle)
    {
        auto editor = openEditor(*instance);
        ASSERT_NE(editor, nullptr) << "cycle " << cycle;
        // The cycle's pace: long enough for the editor's first timers and paints, while the
        // threads go on. Nothing checked depends on it.
        DesktopUser::pumpMessages(cycle % 10 == 0 ? 300 : 40);
        ASSERT_GT(editor->getWidth(), 0);
        editor.reset();
        DesktopUser::pumpMessages(10);
    }
    // However slowly a loaded machine ran them, the threads have had their share meanwhile.
    EXPECT_TRUE(Wait::until([&] { return threads.blocks.load() > 50 && threads.edits.load() > 200; },
                            DesktopUser::kPatienceMs, true));
    threads.stop();
    EXPECT_GT(threads.blocks.load(), 50);
    EXPECT_GT(threads.edits.load(), 200);
    EXPECT_EQ(threads.misplacedEvents.load(), 0) << "MIDI given back outside its block";
    EXPECT_TRUE(Wait::until([&] { return DesktopUser::topLevelWindowCount() <= windowsBefore; },
                            DesktopUser::kPatienceMs, true))
        << "a window stayed behind";

    // Still a working instance.
    RunningPlayHead head;
    instance->setPlayHead(&head);
    instance->prepareToPlay(44100.0, 512);
    EXPECT_TRUE(processBlocks(*instance, 512, 4, head));
    instance->releaseResources();
    instance->setPlayHead(nullptr);
}

// A host closes the editor before it stops the audio and lets the instance go, or stops the audio
// first and closes the editor last: either way, while automation still arrives.
TEST_P(BatteryEditorHost, EditorAndProcessorTornDownInEitherOrder)
{
    const Stopwatch watch(name("tear-down orders"));
    for (const bool editorFirst : { true, false })
    {
        SCOPED_TRACE(editorFirst ? "editor closed first" : "audio stopped first");
        auto instance = load();
        ASSERT_NE(instance, nullptr);
        auto threads = std::make_unique<HostThreads>(*instance, 128);
        auto editor = openEditor(*instance);
        ASSERT_NE(editor, nullptr);
        // The tear-downs' pace: the editor runs a while with the threads, and each step of the
        // tear-down lets the host's loop run before the next. Nothing is checked here: the
        // sanitizer and the process's survival are the test.
        DesktopUser::pumpMessages(300);
        if (editorFirst)
        {
            editor.reset();
            DesktopUser::pumpMessages(50);
            threads.reset();
        }
        else
        {
            threads.reset();
            instance->setPlayHead(nullptr);
            DesktopUser::pumpMessages(50);
            editor.reset();
        }
        instance.reset();
        DesktopUser::pumpMessages(50);
    }
}

TEST_P(BatteryHost, EveryBlockSizeAndSampleRateWithProcessingRestartedBetween)
{
    const Stopwatch watch(name("block sizes x sample rates"));
    auto instance = load();
    ASSERT_NE(instance, nullptr);
    RunningPlayHead head;
    instance->setPlayHead(&head);
    const juce::MidiBuffer notes = [] {
        juce::MidiBuffer midi;
        midi.addEvent(juce::MidiMessage::noteOn(1, 60, (juce::uint8) 100), 0);
        midi.addEvent(juce::MidiMessage::noteOff(1, 60), 0);
        return midi;
    }();
    for (const double rate : { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 })
        for (const int blockSize : { 1, 7, 64, 511, 4096 })
        {
            SCOPED_TRACE(std::to_string((int) rate) + " Hz, " + std::to_string(blockSize) + " samples");
            instance->prepareToPlay(rate, blockSize);
            // About 50 ms of audio, and never fewer than four blocks.
            const int count = juce::jmax(4, static_cast<int>(rate * 0.05) / blockSize);
            EXPECT_TRUE(processBlocks(*instance, blockSize, juce::jmin(count, 600), head, notes));
            instance->releaseResources();
        }
    instance->setPlayHead(nullptr);
}

// A chunk too short for the 99 programs changes nothing; a long enough one, whatever its bytes,
// becomes the 99 programs; the instance goes on working either way.
TEST_P(BatteryHost, RandomTruncatedEmptyAndOversizedStateChunks)
{
    const Stopwatch watch(name("damaged state chunks"));
    auto instance = load();
    ASSERT_NE(instance, nullptr);
    const auto good = bankChunkOf(*instance);
    ASSERT_EQ(good.getSize(), (size_t) kBankChunkSize);

    const auto cut = [&](int size) { return juce::MemoryBlock(good.getData(), (size_t) size); };
    const auto oversized = [&] {
        auto block = good;
        block.append(randomBytes(200000, 7).getData(), 200000);
        return block;
    }();
    struct Case
    {
        const char* what;
        juce::MemoryBlock chunk;
        bool loads;
    };
    const Case cases[] = {
        { "empty", {}, false },
        { "one byte", randomBytes(1, 1), false },
        { "header only", cut(kHeader), false },
        { "one program short", cut(kHeader + 98 * kRecord), false },
        { "one byte short of the programs", cut(kHeader + kPrograms * kRecord - 1), false },
        { "random, short", randomBytes(5000, 2), false },
        { "random, programs only", randomBytes(kHeader + kPrograms * kRecord, 3), true },
        { "cut in the stored program", cut(kBankChunkSize - 500), true },
        { "random, whole", randomBytes(kBankChunkSize, 4), true },
        { "oversized", oversized, true },
        { "random, oversized", randomBytes(kBankChunkSize * 3, 5), true },
    };

    RunningPlayHead head;
    instance->setPlayHead(&head);
    instance->prepareToPlay(48000.0, 256);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto before = bankChunkOf(*instance);
        const auto state = stateWithChunk(*instance, c.chunk);
        ASSERT_GT(state.getSize(), 0u);
        instance->setStateInformation(state.getData(), static_cast<int>(state.getSize()));
        EXPECT_TRUE(processBlocks(*instance, 256, 4, head));

        const auto after = bankChunkOf(*instance);
        ASSERT_EQ(after.getSize(), (size_t) kBankChunkSize) << "the state is whole";
        if (! c.loads)
        {
            EXPECT_EQ(after, before) << "a rejected chunk changed the state";
            continue;
        }
        EXPECT_EQ(std::memcmp(static_cast<const char*>(after.getData()) + kHeader,
                              static_cast<const char*>(c.chunk.getData()) + kHeader, (size_t) kPrograms * kRecord),
                  0)
            << "the chunk's programs";
        EXPECT_GE(instance->getCurrentProgram(), 0);
        EXPECT_LT(instance->getCurrentProgram(), kPrograms);
        for (int k = 0; k < kPrograms; ++k)
            EXPECT_LE(instance->getProgramName(k).length(), 16) << k;
    }
    instance->releaseResources();
    instance->setPlayHead(nullptr);

    // The good chunk still loads whole afterwards.
    const auto restore = stateWithChunk(*instance, good);
    instance->setStateInformation(restore.getData(), static_cast<int>(restore.getSize()));
    EXPECT_EQ(bankChunkOf(*instance), good);
}

// The host selects programs from its own thread while the audio thread plays program changes of
// its MIDI (instrument edition); what the host selected last is the program.
TEST_P(BatteryHost, HostProgramChangesDuringProcessing)
{
    const Stopwatch watch(name("program changes while processing"));
    auto instance = load();
    ASSERT_NE(instance, nullptr);
    instance->prepareToPlay(48000.0, 128);
    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::thread audio([&] {
        juce::Random random(3);
        juce::AudioBuffer<float> buffer(2, 128);
        while (! stop)
        {
            juce::MidiBuffer midi;
            midi.addEvent(juce::MidiMessage::controllerEvent(1, 32, random.nextInt(8)), 0);
            midi.addEvent(juce::MidiMessage::programChange(1, random.nextInt(99)), 1);
            buffer.clear();
            instance->processBlock(buffer, midi);
            ++blocks;
            // The blocks' pace.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    juce::Random random(4);
    int last = 0;
    for (int k = 0; k < 150; ++k)
    {
        last = random.nextInt(kPrograms);
        instance->setCurrentProgram(last);
        // The picks' pace, the host's loop running between them.
        DesktopUser::pumpMessages(3);
    }
    // However slowly a loaded machine ran it, the audio thread has had its share meanwhile.
    EXPECT_TRUE(Wait::until([&] { return blocks.load() > 20; }, DesktopUser::kPatienceMs, true));
    stop = true;
    audio.join();
    instance->releaseResources();
    EXPECT_GT(blocks.load(), 20);
    EXPECT_EQ(instance->getCurrentProgram(), last);

    const auto chunk = bankChunkOf(*instance);
    ASSERT_EQ(chunk.getSize(), (size_t) kBankChunkSize);
    EXPECT_EQ(static_cast<const juce::uint8*>(chunk.getData())[kBankChunkSize - 1], last) << "the saved index";
}

// After random sets from the host, each parameter's text is the text of its value: one value of
// a parameter always shows the same text, however it got there, and the controllers, aftertouch
// and pitch bend show their number.
TEST_P(BatteryHost, ParameterTextsAgreeWithTheirValues)
{
    const Stopwatch watch(name("parameter texts"));
    std::map<int, int> maximum;
    for (const auto& row : loadParamGolden(TERVIX_PARAM_GOLDEN))
        if (row.host < 624)
            maximum[row.host] = row.max;
    ASSERT_EQ(maximum.size(), 624u);
    for (int index = 624; index < 882; ++index)
        maximum[index] = index == 880 ? 16383 : 127;

    auto instance = load();
    ASSERT_NE(instance, nullptr);
    const BundleProbes probes(GetParam());
    ASSERT_TRUE(probes.isAvailable());
    const auto own = ownParameters(*instance);
    ASSERT_EQ(own.size(), 882u);
    RunningPlayHead head;
    instance->setPlayHead(&head);
    instance->prepareToPlay(48000.0, 64);

    std::map<std::pair<int, int>, juce::String> seen;
    juce::Random random(5);
    int mismatches = 0;
    for (int round = 0; round < 4; ++round)
    {
        std::map<int, int> set;
        for (const auto& [index, parameter] : own)
            if (index != 618 && random.nextInt(3) == 0)   // not the program number: it loads programs
            {
                const float value = round == 3 ? (random.nextBool() ? 0.0f : 1.0f) : random.nextFloat();
                parameter->setValueNotifyingHost(value);
                set[index] = juce::roundToInt(value * (float) maximum.at(index));
            }
        ASSERT_TRUE(processBlocks(*instance, 64, 2, head));
        // What the sets posted to the plug-in's message thread has run.
        ASSERT_TRUE(awaitPluginMessages(probes));
        for (const auto& [index, value] : set)
        {
            const auto text = own.at(index)->getCurrentValueAsText();
            bool agrees = text.isNotEmpty();
            if (index >= 624)
                agrees = agrees && text == juce::String(value);
            const auto [at, added] = seen.emplace(std::make_pair(index, value), text);
            agrees = agrees && (added || at->second == text);
            if (! agrees && ++mismatches <= 10)
                ADD_FAILURE() << "parameter " << index << " at " << value << " shows \"" << text << "\", earlier \""
                              << at->second << "\"";
        }
    }
    instance->releaseResources();
    instance->setPlayHead(nullptr);
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(seen.size(), 1000u);
}

// New instances made while the instrument keeps editing: every edit reaches the plug-in's message
// thread while the host is still connecting the wrapper's controller on its own thread. Every
// instance keeps working (a report that met the wrapper's half-built parameter list ended the
// plug-in's message thread, and the host's next call waited for it for ever), the host is not
// crashed by a report that comes while it still sets itself up (JUCE's own hosting starts taking
// reports last), and each host parameter ends at the instrument's last value.
TEST_P(BatteryHost, NewInstancesWhileTheInstrumentKeepsEditing)
{
    const Stopwatch watch(name("new instances while the instrument edits"));
    const auto golden = loadParamGolden(TERVIX_PARAM_GOLDEN);
    const auto found = std::find_if(golden.begin(), golden.end(), [](const GoldenRow& row) {
        return row.host >= 0 && row.host < 624 && row.max >= 100 && row.nrpn >= 0;
    });
    ASSERT_NE(found, golden.end());
    const GoldenRow* edited = &*found;

    std::vector<std::unique_ptr<juce::AudioPluginInstance>> instances;
    // Each prepared right after it is made, as a host does.
    const auto addInstance = [&] {
        instances.push_back(load());
        if (instances.back() != nullptr)
            instances.back()->prepareToPlay(48000.0, 512);
    };
    addInstance();
    ASSERT_NE(instances.back(), nullptr);
    const BundleProbes probes(GetParam());
    ASSERT_TRUE(probes.isAvailable());

    std::atomic<bool> stop { false };
    std::thread instrument([&] {
        for (int k = 0; ! stop; ++k)
        {
            probes.sendNrpn(1, edited->nrpn, k % (edited->max + 1));
            // About as fast as a MIDI cable carries them.
            std::this_thread::sleep_for(std::chrono::milliseconds(4));
        }
    });
    for (int round = 0; round < 12 && ! HasFailure(); ++round)
    {
        addInstance();
        // The instances' pace, the host's loop running between them.
        DesktopUser::pumpMessages(10);
    }
    stop = true;
    instrument.join();
    ASSERT_FALSE(HasFailure());

    const int last = edited->max / 3;
    ASSERT_TRUE(probes.sendNrpn(1, edited->nrpn, last));
    const float expected = (float) last / (float) edited->max;
    for (size_t k = 0; k < instances.size(); ++k)
    {
        SCOPED_TRACE("instance " + std::to_string(k));
        auto* parameter = ownParameters(*instances[k]).at(edited->host);
        // Without the editor the host's view follows at its next call on its own thread: a state
        // call, which waits for the plug-in's message thread.
        size_t stateSize = 0;
        EXPECT_TRUE(Wait::until([&] {
            juce::MemoryBlock state;
            instances[k]->getStateInformation(state);
            stateSize = state.getSize();
            return std::abs(parameter->getValue() - expected) < 1.0e-3f;
        }, DesktopUser::kPatienceMs, true))
            << "host holds " << parameter->getValue() << ", the instrument's last value is " << expected;
        EXPECT_GT(stateSize, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Editions, BatteryHost, ::testing::Values(Edition::instrument, Edition::control),
                         [](const auto& info) { return editionName(info.param); });
INSTANTIATE_TEST_SUITE_P(Editions, BatteryEditorHost, ::testing::Values(Edition::instrument, Edition::control),
                         [](const auto& info) { return editionName(info.param); });

// Two instances of each edition in one process, all processing at once: each keeps its own
// programs and parameters, and they go in an order other than the one they came in.
TEST(BatteryHostProcess, TwoInstancesOfEachEdition)
{
    const Stopwatch watch("two instances of each edition");
    ASSERT_TRUE(simulated);
    saveSimulatedPortChoice(true);
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> instances;
    for (const auto edition : { Edition::instrument, Edition::control, Edition::instrument, Edition::control })
    {
        auto loaded = loadPlugin(edition);
        ASSERT_NE(loaded.instance, nullptr) << loaded.error;
        instances.push_back(std::move(loaded.instance));
    }

    std::vector<std::thread> audio;
    std::atomic<bool> stop { false };
    std::vector<std::unique_ptr<std::atomic<int>>> processed;
    for (auto& instance : instances)
    {
        instance->prepareToPlay(48000.0, 256);
        processed.push_back(std::make_unique<std::atomic<int>>(0));
        audio.emplace_back([&stop, p = instance.get(), blocks = processed.back().get()] {
            juce::AudioBuffer<float> buffer(2, 256);
            while (! stop)
            {
                juce::MidiBuffer midi;
                buffer.clear();
                p->processBlock(buffer, midi);
                ++*blocks;
                // The blocks' pace.
                std::this_thread::sleep_for(std::chrono::milliseconds(3));
            }
        });
    }

    // A different program and a different volume in each.
    for (size_t k = 0; k < instances.size(); ++k)
    {
        instances[k]->setCurrentProgram(10 + (int) k);
        ownParameters(*instances[k]).at(631)->setValueNotifyingHost((20.0f + 10.0f * (float) k) / 127.0f);
    }
    // Every instance has processed with them: a block that had begun before they were set, and
    // one more that takes them.
    std::vector<int> from;
    for (const auto& blocks : processed)
        from.push_back(blocks->load());
    EXPECT_TRUE(Wait::until(
        [&] {
            for (size_t k = 0; k < processed.size(); ++k)
                if (processed[k]->load() < from[k] + 2)
                    return false;
            return true;
        },
        DesktopUser::kPatienceMs, true));
    stop = true;
    for (auto& thread : audio)
        thread.join();
    for (size_t k = 0; k < instances.size(); ++k)
    {
        SCOPED_TRACE("instance " + std::to_string(k));
        EXPECT_EQ(instances[k]->getCurrentProgram(), 10 + (int) k);
        EXPECT_EQ(ownParameters(*instances[k]).at(631)->getCurrentValueAsText(), juce::String(20 + 10 * (int) k));
        instances[k]->releaseResources();
    }
    // Out of order: the second of each edition first.
    instances[2].reset();
    instances[1].reset();
    instances[3].reset();
    instances[0].reset();
}
