#include <gtest/gtest.h>

#include "BundleProbes.h"
#include "DesktopUser.h"
#include "HostStates.h"
#include "Hosted.h"
#include "PluginHost.h"
#include "support/ParamGolden.h"
#include "support/Wait.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

// What a host shows of the plug-in's parameters, through JUCE's VST3 hosting: every host
// parameter 0-623 follows the program the plug-in holds (a new instance, a host program, the
// host's bank select and program change, the instrument's dumps), without a gesture; and a state
// saved, every parameter moved, the state restored, brings every parameter back (the steps of the
// validator's state test).
namespace
{
const bool simulated = [] { return setenv("TERVIX_SIMULATED_INSTRUMENT", "1", 1) == 0; }();

constexpr int kViewed = 624;
constexpr int kHeader = 29;
constexpr int kRecord = 1024;

juce::File defaultProgramFile()
{
    return juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory)
        .getSiblingFile("Library/Prophet 12/preset.prop12patch");
}

// Gestures the host hears of.
struct GestureLog : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged(juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index) override
    {
        const juce::ScopedLock sl(lock);
        begun.insert(index);
    }

    juce::CriticalSection lock;
    std::set<int> begun;
};

class HostViewHost : public ::testing::TestWithParam<Edition>
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(simulated);
        saveSimulatedPortChoice(false);

        // A default program, so that a new instance holds a sound the host must be shown.
        juce::MemoryBlock file;
        file.append("Divovor12TervixSettingsVersion100", 33);
        for (int i = 0; i < kRecord; ++i)
        {
            const auto byte = static_cast<juce::uint8>((i * 13 + 5) % 100);
            file.append(&byte, 1);
        }
        defaultProgramFile().getParentDirectory().createDirectory();
        defaultProgramFile().replaceWithData(file.getData(), file.getSize());

        m_Table = hostTable();
        ASSERT_EQ(m_Table.size(), (size_t) kViewed);
    }

    void TearDown() override { defaultProgramFile().deleteFile(); }

    // The bundle of the edition loaded and prepared for 48 kHz, 512-sample blocks.
    LoadedPlugin loadPrepared()
    {
        auto loaded = loadPlugin(GetParam());
        if (loaded.instance != nullptr)
            loaded.instance->prepareToPlay(48000.0, 512);
        return loaded;
    }

    // What getParameter gives for host index h: the edit buffer (the stored program of the bank
    // chunk) over the maximum, the program number over 791; sliders and latches stay 0 here.
    std::vector<float> expected(juce::AudioPluginInstance& instance, int programNumber)
    {
        const auto chunk = bankChunkOf(instance);
        std::vector<float> values(kViewed, 0.0f);
        if (chunk.getSize() != (size_t) kBankChunkSize)
            return {};
        const auto* edit = static_cast<const juce::uint8*>(chunk.getData()) + kHeader + 99 * kRecord;
        for (const auto& [index, row] : m_Table)
        {
            const auto [id, maximum] = row;
            if (id < 1024)
                values[(size_t) index] = juce::jlimit(0.0f, 1.0f, edit[id] / (float) maximum);
        }
        values[618] = programNumber / 791.0f;
        return values;
    }

    // Lets both sides run until the host holds what the plug-in holds; the indexes that differ.
    // Each look reads the whole state: the host's loop runs 20 ms between two.
    std::vector<int> follow(juce::AudioPluginInstance& instance, int programNumber)
    {
        const auto own = ownParameters(instance);
        std::vector<int> differing;
        Wait::polled(
            [&] {
                const auto want = expected(instance, programNumber);
                differing.clear();
                for (int index = 0; index < kViewed; ++index)
                    if (want.empty() || std::abs(own.at(index)->getValue() - want[(size_t) index]) > 1.0e-3f)
                        differing.push_back(index);
                return differing.empty();
            },
            DesktopUser::kPatienceMs, [] { juce::MessageManager::getInstance()->runDispatchLoopUntil(20); });
        return differing;
    }

    // The bytes of the edit buffer (the stored program of the state) the host sees, as the plug-in
    // holds them; empty without a state.
    std::vector<int> viewedBytes(juce::AudioPluginInstance& instance)
    {
        const auto chunk = bankChunkOf(instance);
        if (chunk.getSize() != (size_t) kBankChunkSize)
            return {};
        return viewedBytesOf(static_cast<const juce::uint8*>(chunk.getData()) + kHeader + 99 * kRecord, kRecord);
    }

    // The same of a program record (an instrument's); empty when it is too short.
    std::vector<int> viewedBytesOf(const juce::uint8* record, size_t size)
    {
        std::vector<int> bytes;
        for (const auto& [index, row] : m_Table)
            if (row.first < 1024)
            {
                if ((size_t) row.first >= size)
                    return {};
                bytes.push_back(record[row.first]);
            }
        return bytes;
    }

    std::map<int, std::pair<int, int>> m_Table;
};

// The host's transport: n blocks, its message loop running 5 ms after each, as between blocks.
void run(juce::AudioPluginInstance& instance, int blocks, juce::MidiBuffer midi = {})
{
    juce::AudioBuffer<float> audio(2, 512);
    for (int k = 0; k < blocks; ++k)
    {
        audio.clear();
        instance.processBlock(audio, midi);
        midi.clear();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    }
}

// The transport runs, midi in its first block, until done() holds; false if it never does.
bool runUntil(juce::AudioPluginInstance& instance, const std::function<bool()>& done, const juce::MidiBuffer& midi = {})
{
    run(instance, 1, midi);
    return Wait::polled(done, DesktopUser::kPatienceMs, [&] { run(instance, 1); });
}
} // namespace

TEST_P(HostViewHost, HostParametersFollowTheProgramWithoutGestures)
{
    // Made before the instance and so gone after it: a report under way on the plug-in's own
    // thread when the listener is removed still finds it.
    GestureLog gestures;
    auto loaded = loadPlugin(GetParam());
    ASSERT_NE(loaded.instance, nullptr) << loaded.error;
    auto& instance = *loaded.instance;
    instance.addListener(&gestures);
    instance.prepareToPlay(48000.0, 512);

    EXPECT_EQ(listed(follow(instance, 0)), "(0)") << "right after adding";
    const auto own = ownParameters(instance);
    EXPECT_GT(own.at(0)->getValue(), 0.0f) << "the default program reached the host";

    for (const int k : { 4, 57, 98 })
    {
        instance.setCurrentProgram(k);
        EXPECT_EQ(listed(follow(instance, 0)), "(0)") << "host program " << k;
    }

    if (GetParam() == Edition::instrument)
    {
        // Bank select and program change from the host's MIDI track.
        juce::MidiBuffer midi;
        midi.addEvent(juce::MidiMessage::controllerEvent(1, 32, 5), 0);
        midi.addEvent(juce::MidiMessage::programChange(1, 12), 1);
        run(instance, 1, midi);
        EXPECT_EQ(listed(follow(instance, 5 * 99 + 12)), "(0)") << "host program change";

        // The instrument's program dump, asked for through the thru; then its edit buffer. Each has
        // reached the plug-in once it holds the instrument's bytes.
        const BundleProbes probes(GetParam());
        ASSERT_TRUE(probes.isAvailable());
        const auto instrumentBytes = [&](const std::vector<juce::uint8>& record) {
            return viewedBytesOf(record.data(), record.size());
        };
        // Alone in their blocks: the bank select and program change above would select again
        // among them, in the order of the block.
        const juce::uint8 programRequest[] = { 0xF0, 0x01, 0x2B, 0x05, 0x02, 0x21, 0xF7 };
        midi.clear();
        midi.addEvent(programRequest, sizeof(programRequest), 0);
        const auto dumped = instrumentBytes(probes.program(2, 0x21));
        ASSERT_FALSE(dumped.empty());
        EXPECT_TRUE(runUntil(instance, [&] { return viewedBytes(instance) == dumped; }, midi))
            << "the program dump arrived";
        EXPECT_EQ(listed(follow(instance, 2 * 99 + 0x21)), "(0)") << "instrument's program dump";

        const juce::uint8 editRequest[] = { 0xF0, 0x01, 0x2B, 0x06, 0xF7 };
        midi.clear();
        midi.addEvent(editRequest, sizeof(editRequest), 0);
        const auto edited = instrumentBytes(probes.editBuffer());
        ASSERT_FALSE(edited.empty());
        EXPECT_TRUE(runUntil(instance, [&] { return viewedBytes(instance) == edited; }, midi))
            << "the edit buffer dump arrived";
        EXPECT_EQ(listed(follow(instance, 2 * 99 + 0x21)), "(0)") << "instrument's edit buffer";
    }

    const juce::ScopedLock sl(gestures.lock);
    EXPECT_TRUE(gestures.begun.empty()) << "a gesture begun on " << *gestures.begun.begin();
    instance.removeListener(&gestures);
    instance.releaseResources();
}

// The host's audio thread selects a program ("Program No.") and sets a knob back to the value it
// had in the host program before, in the same block or in the next: the knob keeps what the host
// set, whatever the plug-in last told the host (JUCE's wrapper compares each value the host sets
// with what the plug-in gives before it passes it on).
TEST_P(HostViewHost, AKnobTheHostSetsWithTheProgramItSelectsKeepsItsValue)
{
    auto loaded = loadPrepared();
    ASSERT_NE(loaded.instance, nullptr) << loaded.error;
    auto& instance = *loaded.instance;
    const BundleProbes probes(GetParam());
    ASSERT_TRUE(probes.isAvailable());
    const auto own = ownParameters(instance);
    constexpr int first = 2 * 99 + 5, selected = 6 * 99 + 40;
    // A block on the host's audio thread: values set before it, then "Program No.", then values
    // set before the next block.
    const auto select = [&](int number, std::map<int, float> before, std::map<int, float> after) {
        std::thread([&] {
            juce::AudioBuffer<float> audio(2, 512);
            juce::MidiBuffer midi;
            for (const auto& [index, value] : before)
                own.at(index)->setValue(value);
            own.at(618)->setValue(number / 791.0f);
            instance.processBlock(audio, midi);
            for (const auto& [index, value] : after)
                own.at(index)->setValue(value);
            instance.processBlock(audio, midi);
        }).join();
        // The hosting hands what the audio thread set to the edit controller too, on the host's
        // thread; then the plug-in's messages posted meanwhile run.
        EXPECT_TRUE(awaitHostDispatch());
        EXPECT_TRUE(awaitPluginMessages(probes));
    };
    // Host program 1 (the hosting passes a program on only when it differs from the last it set).
    const auto hostProgram = [&] {
        select(first, {}, {});
        for (const int program : { 0, 1 })
        {
            instance.setCurrentProgram(program);
            // What the plug-in posted to its message thread as it took the program has run.
            EXPECT_TRUE(awaitPluginMessages(probes));
        }
        return soundValues(instance, m_Table);
    };

    const auto old = hostProgram();
    select(selected, {}, {});
    const auto fresh = soundValues(instance, m_Table);
    int knob = -1;
    for (int index = 0; index < 618 && knob < 0; ++index)
        if (m_Table.at(index).second >= 3 && std::abs(old[(size_t) index] - fresh[(size_t) index]) > 0.5 / m_Table.at(index).second)
            knob = index;
    ASSERT_GE(knob, 0) << "the programs differ";
    const auto value = (float) old[(size_t) knob];

    for (const bool sameBlock : { true, false })
    {
        SCOPED_TRACE(sameBlock ? "in the block that selects the program" : "in the next block");
        ASSERT_EQ(hostProgram(), old);
        if (sameBlock)
            select(selected, { { knob, value } }, {});
        else
            select(selected, {}, { { knob, value } });
        const auto now = soundValues(instance, m_Table);
        EXPECT_NEAR(now[(size_t) knob], value, 1.0e-6) << "knob " << knob;
        EXPECT_NEAR(now[(size_t) (knob == 0 ? 1 : 0)], fresh[(size_t) (knob == 0 ? 1 : 0)], 1.0e-6) << "the rest is the program's";
    }
    instance.releaseResources();
}

TEST_P(HostViewHost, StateRestoresEveryParameter)
{
    auto loaded = loadPrepared();
    ASSERT_NE(loaded.instance, nullptr) << loaded.error;
    auto& instance = *loaded.instance;
    instance.setCurrentProgram(7);
    ASSERT_EQ(listed(follow(instance, 0)), "(0)");
    run(instance, 2);

    const auto own = ownParameters(instance);
    ASSERT_EQ(own.size(), 882u);
    juce::MemoryBlock saved;
    instance.getStateInformation(saved);
    std::map<int, float> before;
    for (const auto& [index, p] : own)
        before[index] = p->getValue();

    // Every parameter to a random value, reaching the plug-in.
    juce::Random random(8);
    for (const auto& [index, p] : own)
        p->setValueNotifyingHost(random.nextFloat());
    run(instance, 4);
    int moved = 0;
    for (const auto& [index, p] : own)
        moved += std::abs(p->getValue() - before[index]) > 1.0e-3f ? 1 : 0;
    EXPECT_GT(moved, 300);

    instance.setStateInformation(saved.getData(), static_cast<int>(saved.getSize()));
    std::vector<int> differing;
    runUntil(instance, [&] {
        differing.clear();
        for (const auto& [index, p] : own)
            if (std::abs(p->getValue() - before[index]) > 1.0e-3f)
                differing.push_back(index);
        return differing.empty();
    });
    EXPECT_EQ(listed(differing), "(0)");
    instance.releaseResources();
}

namespace
{
// What reaches the host of its parameters: values from the plug-in (the hosting's component
// handler turns each edit into a parameter change), gestures, with the time each came.
struct EditLog : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged(juce::AudioProcessor*, int index, float) override
    {
        const juce::ScopedLock sl(lock);
        ++edits[index];
        heard[index].push_back(juce::Time::getMillisecondCounterHiRes());
    }
    void audioProcessorChanged(juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin(juce::AudioProcessor*, int index) override
    {
        const juce::ScopedLock sl(lock);
        gestures.push_back({ index, true, juce::Time::getMillisecondCounterHiRes() });
    }
    void audioProcessorParameterChangeGestureEnd(juce::AudioProcessor*, int index) override
    {
        const juce::ScopedLock sl(lock);
        gestures.push_back({ index, false, juce::Time::getMillisecondCounterHiRes() });
    }

    // The longest time between two values of index the host heard.
    double longestGap(int index)
    {
        const juce::ScopedLock sl(lock);
        double longest = 0.0;
        const auto& times = heard[index];
        for (size_t k = 1; k < times.size(); ++k)
            longest = std::max(longest, times[k] - times[k - 1]);
        return longest;
    }

    // Edits of the plug-in's parameters 0-623 since the last call.
    int takeEdits()
    {
        const juce::ScopedLock sl(lock);
        int count = 0;
        for (const auto& [index, n] : edits)
            count += index < kViewed ? n : 0;
        edits.clear();
        return count;
    }

    struct Gesture
    {
        int index;
        bool begins;
        double ms;
    };
    juce::CriticalSection lock;
    std::map<int, int> edits;
    std::map<int, std::vector<double>> heard;
    std::vector<Gesture> gestures;
};

// The host's window with the plug-in's editor in it: from then on the host's thread is the
// plug-in's message thread, as in a Linux host once it has shown the window.
class HostViewEditorHost : public HostViewHost
{
public:
    void SetUp() override
    {
        HostViewHost::SetUp();
        ASSERT_TRUE(DesktopUser::threadsReady());
        if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
            GTEST_SKIP() << "no display";
    }

    // Opens the editor and waits until the host holds the plug-in's values (the new instance's
    // program has reached it) and what the opening posted to the plug-in has run.
    void open(juce::AudioPluginInstance& instance)
    {
        m_Editor.reset(instance.createEditorIfNeeded());
        ASSERT_NE(m_Editor, nullptr);
        m_Editor->setTopLeftPosition(40, 40);
        m_Editor->addToDesktop(0);
        m_Editor->setVisible(true);
        const auto own = ownParameters(instance);
        std::vector<int> stale;
        Wait::polled([&] { return (stale = staleNow(instance, own)).empty(); }, DesktopUser::kPatienceMs,
                     [] { DesktopUser::pumpMessages(20); });
        ASSERT_EQ(listed(stale), "(0)") << "the new instance's program reached the host";
        ASSERT_TRUE(awaitPluginMessages(BundleProbes(GetParam())));
    }

    void TearDown() override
    {
        DesktopUser::closeEditor(m_Editor);
        // Lets the host's loop take what the closing stirred up before the instance goes; nothing
        // is checked after it.
        DesktopUser::pumpMessages(100);
        HostViewHost::TearDown();
    }

    // Host parameters 0-623 whose value the host holds now differs from the plug-in's.
    std::vector<int> staleNow(juce::AudioPluginInstance& instance, const std::map<int, juce::AudioProcessorParameter*>& own)
    {
        const auto want = expected(instance, 0);
        std::vector<int> stale;
        for (int index = 0; index < kViewed; ++index)
            if (want.empty() || std::abs(own.at(index)->getValue() - want[(size_t) index]) > 1.0e-3f)
                stale.push_back(index);
        return stale;
    }

    std::unique_ptr<juce::AudioProcessorEditor> m_Editor;
    const DesktopUser::XErrorLog m_XErrors;
};
} // namespace

// The validator's way: programs changed, parameters automated, the state saved and restored, in
// an order drawn at random, and after every step every parameter read at once, with no message
// loop in between. A restored state reaches the host without edits (it would take the project
// for changed); a program picked in the host afterwards still reaches it.
TEST_P(HostViewEditorHost, ProgramsAndStatesReadAtOnceInARandomOrder)
{
    EditLog log;   // outlives the instance, as in the tests above
    auto loaded = loadPrepared();
    ASSERT_NE(loaded.instance, nullptr) << loaded.error;
    auto& instance = *loaded.instance;
    const BundleProbes probes(GetParam());
    ASSERT_TRUE(probes.isAvailable());
    open(instance);
    const auto own = ownParameters(instance);
    ASSERT_EQ(own.size(), 882u);
    instance.addListener(&log);

    const auto seed = juce::Random::getSystemRandom().nextInt64();
    SCOPED_TRACE("order seed " + std::to_string(seed));
    juce::Random random(seed);
    juce::MemoryBlock saved;
    instance.getStateInformation(saved);
    enum Step { program, automate, save, restore };
    const char* const names[] = { "program", "automate", "save", "restore" };
    std::string order;
    for (int k = 0; k < 24; ++k)
    {
        const auto step = static_cast<Step>(random.nextInt(4));
        order += std::string(names[step]) + " ";
        SCOPED_TRACE("steps " + order);
        switch (step)
        {
            case program:
                instance.setCurrentProgram(random.nextInt(99));
                break;
            case automate:
                for (int n = 0; n < 40; ++n)
                {
                    const int index = random.nextInt(618);
                    const int maximum = m_Table.at(index).second;
                    if (maximum <= 0)
                        continue;
                    // A value the parameter can hold, so the host keeps what the plug-in does.
                    own.at(index)->setValueNotifyingHost(random.nextInt(maximum + 1) / (float) maximum);
                }
                break;
            case save:
                saved.reset();
                instance.getStateInformation(saved);
                break;
            case restore:
                instance.setStateInformation(saved.getData(), static_cast<int>(saved.getSize()));
                // What the hosting itself announced while it read the restored values back.
                log.takeEdits();
                break;
        }
        EXPECT_EQ(listed(staleNow(instance, own)), "(0)") << "read at once after " << names[step];
        if (step == restore)
        {
            // What the restore posted to the plug-in has run, and its messages have gone round
            // once more: what the plug-in would tell of the restored state, it has told.
            EXPECT_TRUE(awaitPluginMessages(probes));
            EXPECT_TRUE(awaitPluginMessages(probes));
            EXPECT_EQ(log.takeEdits(), 0) << "a restored state is reported as edits";
        }
    }

    // A program picked in the host after a restore reaches it: the hosting announces its values
    // as it reads them back.
    instance.setStateInformation(saved.getData(), static_cast<int>(saved.getSize()));
    EXPECT_TRUE(awaitPluginMessages(probes));
    log.takeEdits();
    const int current = instance.getCurrentProgram();
    instance.setCurrentProgram(current == 50 ? 51 : 50);
    EXPECT_GT(log.takeEdits(), 10) << "the program's values reach the host";
    instance.removeListener(&log);
    DesktopUser::closeEditor(m_Editor);
    instance.releaseResources();
}

// The instrument keeps sending edits of one parameter: the gesture of another parameter edited
// once ends 200 ms after its own edit, not when the stream stops; the streamed one ends once,
// after its last edit.
TEST_P(HostViewEditorHost, EachGestureEndsOnItsOwnWhileTheInstrumentKeepsEditing)
{
    EditLog log;   // outlives the instance, as in the test above
    auto loaded = loadPrepared();
    ASSERT_NE(loaded.instance, nullptr) << loaded.error;
    auto& instance = *loaded.instance;
    const BundleProbes probes(GetParam());
    ASSERT_TRUE(probes.isAvailable()) << "the bundle does not show its simulated instrument";
    const auto rows = loadParamGolden(TERVIX_PARAM_GOLDEN);
    // Two layer-A parameters the host sees, and a third edited once they are done.
    const auto& once = rows[1];
    const auto& stream = rows[5];
    const auto& after = rows[9];
    ASSERT_TRUE(once.nrpn >= 0 && stream.nrpn >= 0 && after.nrpn >= 0);
    ASSERT_TRUE(once.host < kViewed && stream.host < kViewed && after.host < kViewed);
    // Gestures are told on the host's thread, which runs the plug-in's messages once it shows the
    // editor.
    open(instance);
    instance.addListener(&log);

    const double start = juce::Time::getMillisecondCounterHiRes();
    ASSERT_TRUE(probes.sendNrpn(1, once.nrpn, once.max / 2));
    double lastStreamed = start;
    double longestGap = 0.0;
    for (int k = 0; k < 16; ++k)
    {
        // The stream's pace: an edit every 50 ms or so, the host's thread running the plug-in's
        // messages between them.
        DesktopUser::pumpMessages(50);
        const double now = juce::Time::getMillisecondCounterHiRes();
        longestGap = std::max(longestGap, now - lastStreamed);
        lastStreamed = now;
        ASSERT_TRUE(probes.sendNrpn(1, stream.nrpn, k % (stream.max + 1)));
    }
    const auto ended = [&](int index) {
        const juce::ScopedLock sl(log.lock);
        return std::count_if(log.gestures.begin(), log.gestures.end(),
                             [index](const EditLog::Gesture& g) { return g.index == index && ! g.begins; });
    };
    EXPECT_TRUE(Wait::until([&] { return ended(stream.host) > 0 && ended(once.host) > 0; }, DesktopUser::kPatienceMs,
                            true))
        << "both gestures ended";
    // A third parameter edited now ends its gesture at a beat 200 ms on: the beats that could end
    // either of the two again have run by then.
    ASSERT_TRUE(probes.sendNrpn(1, after.nrpn, after.max / 3));
    EXPECT_TRUE(Wait::until([&] { return ended(after.host) > 0; }, DesktopUser::kPatienceMs, true))
        << "the third parameter's gesture ended";
    instance.removeListener(&log);

    const juce::ScopedLock sl(log.lock);
    double onceBegun = -1.0, onceEnded = -1.0;
    for (const auto& g : log.gestures)
        if (g.index == once.host)
            (g.begins ? onceBegun : onceEnded) = g.ms;
    EXPECT_EQ(ended(once.host), 1);
    EXPECT_GE(ended(stream.host), 1);
    ASSERT_GT(onceBegun, 0.0);
    EXPECT_GE(onceEnded - onceBegun, 150.0) << "not before its 200 ms";
    // Judged only when the stream kept its pace (every edit within 150 ms of the one before) as it
    // was sent and as the host heard it from the plug-in (a stalled thread on the way delays some):
    // on a loaded machine a longer pause rightly ends the stream's gesture in between.
    if (longestGap < 150.0 && log.longestGap(stream.host) < 150.0)
    {
        EXPECT_EQ(ended(stream.host), 1);
        EXPECT_LT(onceEnded, lastStreamed) << "the gesture waited for the other parameter's stream";
    }
    DesktopUser::closeEditor(m_Editor);
    instance.releaseResources();
}

INSTANTIATE_TEST_SUITE_P(Editions, HostViewEditorHost, ::testing::Values(Edition::instrument, Edition::control),
                         [](const auto& info) { return info.param == Edition::instrument ? "Instrument" : "Control"; });

INSTANTIATE_TEST_SUITE_P(Editions, HostViewHost, ::testing::Values(Edition::instrument, Edition::control),
                         [](const auto& info) { return info.param == Edition::instrument ? "Instrument" : "Control"; });
