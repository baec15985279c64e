// The host's view of parameters 0-623 follows the program however it changes (construction, a
// host program, a program change from the host's MIDI, the instrument's dumps and edits, the
// sliders) without a gesture: what the host moved itself is put into its controller's cache
// without an edit, what the user and the instrument moved is reported. The host's own changes and
// its echoes of older reports are not taken for new values. Update codes from the audio thread
// reach the main window through their own queue.

#include "support/DeviceFiles.h"
#include "support/DumpFrames.h"
#include "support/HostThread.h"
#include "support/ProcessorFixture.h"

#include "device/FileMan.h"
#include "device/programs/ProgramFormat.h"
#include "device/UpdateCode.h"

#include <array>
#include <functional>
#include <map>
#include <set>
#include <thread>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE("-Wdeprecated-declarations")

namespace
{
namespace PF = ProgramFormat;
using DumpFrames::editDump;
using DumpFrames::programDump;
constexpr int kViewed = 624;

Bytes record(int seed)
{
    Bytes r(PF::kRecordSize);
    for (int i = 0; i < PF::kRecordSize; ++i)
        r[static_cast<size_t>(i)] = static_cast<juce::uint8>((i * 13 + seed * 7) % 100);
    return r;
}


class HostView : public ProcessorFixture
{
public:
    HostView()
    {
        // A default program file, so that a new instance holds a program the host must be told.
        destroy();
        Bytes file = DeviceFiles::bytesOf("Divovor12TervixSettingsVersion100");
        const auto rec = record(1);
        file.insert(file.end(), rec.begin(), rec.end());
        DeviceFiles::write(FileMan::DefaultProgramFile(), file);
        build();
    }

    // Lets the message loop run until the beat has told the host what it tells, then writes down
    // what the host heard.
    void hear()
    {
        awaitBeats();
        takeHeard();
    }

    // One block on an audio thread, with the host's MIDI, after before() there (the host setting
    // values for the block).
    void play(const juce::MidiBuffer& midi, const std::function<void()>& before = nullptr)
    {
        std::thread([&] {
            if (before)
                before();
            juce::AudioBuffer<float> audio(2, 256);
            auto events = midi;
            processor().processBlock(audio, events);
        }).join();
    }

    // A block whose MIDI selects program of bank 4, and the beats until the host heard it.
    void programBlock(int program)
    {
        juce::MidiBuffer midi;
        midi.addEvent(juce::MidiMessage::controllerEvent(1, 32, 4), 0);
        midi.addEvent(juce::MidiMessage::programChange(1, program), 1);
        play(midi);
        hear();
    }

    // What reached the host as edits and gestures so far, without a message loop.
    void takeHeard()
    {
        for (const auto& e : m_Host.take())
        {
            (e.kind == HostLog::value ? m_Reported : m_Gestures).insert(e.index);
            if (e.kind == HostLog::end)
                m_Ended.insert(e.index);
        }
    }

    // Runs the message loop until the host has heard the gesture on index end.
    bool hearGestureEnd(int index)
    {
        return Wait::until([&] { takeHeard(); return m_Ended.count(index) != 0; }, 10000, true);
    }

    // Runs the message loop until the values are done(values()).
    bool valuesReach(const std::function<bool(const std::array<float, kViewed>&)>& done)
    {
        return Wait::until([&] { return done(values()); }, 10000, true);
    }

    // What the host holds: its controller's cached value.
    float held(int index) const { return m_Host.held(index); }

    std::array<float, kViewed> values()
    {
        std::array<float, kViewed> v {};
        for (int index = 0; index < kViewed; ++index)
            v[static_cast<size_t>(index)] = processor().getParameter(index);
        return v;
    }

    // The state saved with host program k loaded, and the values it holds.
    std::array<float, kViewed> saveWithProgram(int k, juce::MemoryBlock& saved)
    {
        processor().setCurrentProgram(k);
        hear();
        processor().getStateInformation(saved);
        return values();
    }

    // Host parameters whose value the host holds differs from what getParameter gives.
    int hostMismatches()
    {
        const auto now = values();
        int mismatches = 0;
        for (int index = 0; index < kViewed; ++index)
            mismatches += std::abs(held(index) - now[static_cast<size_t>(index)]) > 1.0e-3f ? 1 : 0;
        return mismatches;
    }

    // The host reads every value back itself (as after reading a state).
    void hostReadsBack(const std::array<float, kViewed>& read)
    {
        for (int index = 0; index < kViewed; ++index)
            m_Host.hold(index, read[static_cast<size_t>(index)]);
    }

    // Runs the calls on the host's own thread, as a Linux host makes them, while the message loop
    // runs here. The plug-in is made there (rebuild) for that thread to be its host's.
    void fromHostThread(const std::function<void()>& calls) { m_HostThread.run(calls); }
    void rebuildOnHostThread()
    {
        m_HostThread.run([this] {
            destroy();
            build();
        });
    }
    // The same with the window shown: the host's thread runs the message loop meanwhile, and
    // gives it back here afterwards.
    void fromHostThreadShown(const std::function<void()>& calls) { m_HostThread.runAsMessageThread(calls); }

    // Every host parameter 0-623 reads what getParameter gives, and only changed ones were told.
    void expectHostFollows(const char* when, const std::array<float, kViewed>& before)
    {
        SCOPED_TRACE(when);
        const auto now = values();
        for (int index = 0; index < kViewed; ++index)
            if (m_Reported.count(index) != 0 && before[static_cast<size_t>(index)] == now[static_cast<size_t>(index)])
                ADD_FAILURE() << "index " << index << " reported without a change";
        EXPECT_EQ(hostMismatches(), 0);
        m_Reported.clear();
    }

    void receive(const Bytes& bytes)
    {
        state().handleIncomingMidiMessage(nullptr, juce::MidiMessage(bytes.data(), static_cast<int>(bytes.size())));
    }

    std::set<int> m_Reported;
    std::set<int> m_Gestures;
    std::set<int> m_Ended;
    HostThread m_HostThread;
};

struct CountingListener : MidiCntrStateListener
{
    void handle_Update(MidiCntrState*) override { ++calls; }
    std::atomic<int> calls { 0 };
};
} // namespace

TEST_F(HostView, FollowsTheProgramWithoutGestures)
{
    auto& p = processor();
    std::array<float, kViewed> start {};
    hear();
    EXPECT_FALSE(m_Reported.empty()) << "a new instance tells the host its program";
    expectHostFollows("after construction", start);

    auto before = values();
    for (const int k : { 3, 50, 98 })
    {
        before = values();
        p.setCurrentProgram(k);
        hear();
        expectHostFollows(("host program " + std::to_string(k)).c_str(), before);
    }

    // Bank select and program change from the host's MIDI, in the audio callback.
    before = values();
    juce::AudioBuffer<float> audio(2, 256);
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::controllerEvent(1, 32, 4), 0);
    midi.addEvent(juce::MidiMessage::programChange(1, 7), 1);
    p.processBlock(audio, midi);
    hear();
    expectHostFollows("host program change", before);
    EXPECT_NEAR(held(618), (4 * 99 + 7) / 791.0f, 1.0e-6f);

    // A program dump from the instrument.
    before = values();
    receive(programDump(record(9), 2, 10));
    hear();
    expectHostFollows("instrument dump", before);
    EXPECT_NEAR(held(618), (2 * 99 + 10) / 791.0f, 1.0e-6f);

    // The sliders as the main window stores them.
    before = values();
    state().m_Slider1 = 64;
    state().m_Latch2 = 1;
    hear();
    expectHostFollows("sliders", before);
    EXPECT_NEAR(held(619), 64 / 127.0f, 1.0e-6f);
    EXPECT_EQ(held(623), 1.0f);

    EXPECT_TRUE(m_Gestures.empty()) << "a program change is not the user's gesture";

    // An edit made on the instrument keeps its own gesture, on its own index only.
    before = values();
    const int host = state().m_IdToHost[1];
    const int nrpn = state().m_IdToNrpn[1];
    receive({ 0xB0, 99, (juce::uint8) (nrpn >> 7) });
    receive({ 0xB0, 98, (juce::uint8) (nrpn & 0x7F) });
    receive({ 0xB0, 6, 0 });
    receive({ 0xB0, 38, 100 });
    ASSERT_TRUE(hearGestureEnd(host)) << "the instrument's gesture ends";
    hear();
    expectHostFollows("instrument edit", before);
    EXPECT_NEAR(held(host), 100 / 120.0f, 1.0e-6f);
    EXPECT_EQ(m_Gestures, std::set<int> { host });
}

TEST_F(HostView, HostChangesAreNotToldBackAndWhateverItSetsIsApplied)
{
    auto& p = processor();
    openOutput();
    hear();
    m_Reported.clear();

    // The host's own change is not told back to it.
    p.setParameter(1, 0.5f);
    hear();
    EXPECT_TRUE(m_Reported.empty());

    // The host was told program 1; program 2 is loaded before the host hears of it, and the host
    // then sets the values it was told of program 1: what it sets is applied and sent, whatever
    // it was told.
    p.setCurrentProgram(1);
    hear();
    m_Reported.clear();
    const auto program1 = values();
    // From another thread than the message thread, so the host hears of program 2 only on the
    // next beat.
    std::thread([&] { p.setCurrentProgram(2); }).join();
    ASSERT_NE(values(), program1);
    m_Backend.clearRecords();
    for (int index = 0; index < 618; ++index)
        p.setParameter(index, held(index));
    EXPECT_EQ(values(), program1);
    EXPECT_FALSE(sent().empty());
    hear();
    EXPECT_TRUE(m_Reported.empty()) << "the host set them itself";
    EXPECT_EQ(hostMismatches(), 0);
}

TEST_F(HostView, MessageThreadChangesReachTheHostBeforeTheCallReturns)
{
    // Each action on the message thread moves many values; the host holds them all before the
    // call returns, with no beat in between. What the host did itself reaches it without an
    // edit; what the user did in the plug-in's windows as edits, of the changed values only.
    auto& p = processor();
    hear();
    m_Reported.clear();
    juce::MemoryBlock chunk;
    chunk.append("Divovor12TervixSettingsVersion100", 33);
    const auto rec = record(5);
    chunk.append(rec.data(), rec.size());
    juce::MemoryBlock other;
    other.append("Divovor12TervixSettingsVersion100", 33);
    const auto rec2 = record(6);
    other.append(rec2.data(), rec2.size());
    juce::MemoryBlock bank;
    p.getStateInformation(bank);

    struct Action
    {
        const char* name;
        bool byHost;
        std::function<void()> run;
    };
    const Action actions[] = {
        { "host program", true, [&] { p.setCurrentProgram(17); } },
        { "host program renamed", true, [&] { p.changeProgramName(40, "Renamed"); } },
        { "program chunk", true, [&] { p.setCurrentProgramStateInformation(chunk.getData(), (int) chunk.getSize()); } },
        { "host's program number", true, [&] {
              // The host holds what it sets before the plug-in hears of it.
              m_Host.hold(618, (2 * 99 + 30) / 791.0f);
              p.setParameter(618, (2 * 99 + 30) / 791.0f);
          } },
        { "state", true, [&] { p.setStateInformation(bank.getData(), (int) bank.getSize()); } },
        { "program chosen on screen", false, [&] { p.CHANGE_PARAMETER(1024, 3 * 99 + 8, true, true, true); } },
        { "preset sent from the screen", false, [&] {
              state().m_HostProgram = 61;
              state().SEND_HOST_DISPLAY();
          } },
        { "host program picked on screen", false, [&] { p.SelectProgramOnScreen(23); } },
        { "program chunk applied on screen", false, [&] { p.LoadProgramChunkOnScreen(other.getData(), (int) other.getSize()); } },
        { "edit on screen", false, [&] { p.CHANGE_PARAMETER(2, 33, true, true, true); } },
    };
    for (const auto& action : actions)
    {
        const auto before = values();
        action.run();
        ASSERT_NE(values(), before) << action.name << " moves values";
        // No message loop: only what was told within the call counts.
        takeHeard();
        if (action.byHost)
            EXPECT_TRUE(m_Reported.empty()) << action.name << ": " << m_Reported.size() << " values reported as edits";
        else
            EXPECT_FALSE(m_Reported.empty()) << action.name << " is reported";
        expectHostFollows(action.name, before);
    }
}

// A host connecting (JUCE's wrapper hands over the component handler first) is told nothing until
// it prepares the plug-in. Meanwhile it reads the state, and its controller takes every value as it
// stood then; afterwards it is told exactly what changed since, values that went back to what it
// was told before connecting included.
TEST_F(HostView, AConnectingHostIsToldWhatChangedSinceItReadTheState)
{
    auto& p = processor();
    hear();
    m_Reported.clear();
    const auto toldBefore = values();

    p.setIComponentHandler(nullptr);
    receive(programDump(record(9), 2, 10));
    ASSERT_TRUE(valuesReach([&](const auto& v) { return v != toldBefore; })) << "the dump loads";
    awaitBeats();
    EXPECT_TRUE(m_Host.take().empty()) << "nothing told while the host connects";

    juce::MemoryBlock state;
    p.getStateInformation(state);
    const auto read = values();
    hostReadsBack(read);
    ASSERT_NE(read, toldBefore);

    // Back to the program the host was told of before it connected.
    receive(programDump(record(1), 0, 0));
    ASSERT_TRUE(valuesReach([&](const auto& v) { return v == toldBefore; })) << "the dump loads";
    awaitBeats();
    EXPECT_TRUE(m_Host.take().empty()) << "nothing told before the host prepares";

    p.prepareToPlay(48000.0, 512);
    hear();
    EXPECT_TRUE(m_Gestures.empty());
    expectHostFollows("after the host prepared", read);
}

TEST_F(HostView, ARestoredStateIsNotReportedAsEdits)
{
    // A project reopened: the host restores the state it saved. The values it restored are not
    // told back as edits (the host would take the project for changed), yet it holds them at
    // once; a program the user picks in the plug-in's window afterwards is reported.
    auto& p = processor();
    juce::MemoryBlock saved;
    const auto restored = saveWithProgram(4, saved);

    p.setCurrentProgram(30);
    p.CHANGE_PARAMETER(1, 77, true, true, true);
    state().m_Slider2 = 90;
    hear();
    ASSERT_NE(values(), restored);
    m_Reported.clear();

    p.setStateInformation(saved.getData(), (int) saved.getSize());
    EXPECT_EQ(values(), restored);
    EXPECT_EQ(hostMismatches(), 0) << "held at once";
    hear();
    EXPECT_TRUE(m_Reported.empty()) << m_Reported.size() << " restored values reported as edits";

    p.SelectProgramOnScreen(9);
    takeHeard();
    EXPECT_FALSE(m_Reported.empty()) << "a program the user picks still reaches the host";
    EXPECT_EQ(hostMismatches(), 0);
}

// A value can reach the host by two routes, its own thread and the audio thread, which may cross:
// the host then holds another value than the plug-in, unknown to it. The state the host reads or
// sets next brings every value it holds back to the plug-in's, without an edit.
TEST_F(HostView, AStateTheHostReadsOrSetsBringsBackValuesWhoseRoutesCrossed)
{
    auto& p = processor();
    p.setCurrentProgram(4);
    hear();
    juce::MemoryBlock same;
    p.getStateInformation(same);
    ASSERT_EQ(hostMismatches(), 0);

    struct Case
    {
        const char* name;
        std::function<void()> call;
    };
    const Case cases[] = {
        { "the state read", [&] { juce::MemoryBlock b; p.getStateInformation(b); } },
        { "the program's state read", [&] { juce::MemoryBlock b; p.getCurrentProgramStateInformation(b); } },
        { "the same state set again", [&] { p.setStateInformation(same.getData(), static_cast<int>(same.getSize())); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const auto now = values();
        // Far from the plug-in's values: the host's cache went its own way.
        for (const int index : { 0, 5, 300, 618 })
            m_Host.hold(index, now[static_cast<size_t>(index)] > 0.5f ? 0.0 : 1.0);
        ASSERT_EQ(hostMismatches(), 4);
        m_Reported.clear();
        c.call();
        EXPECT_EQ(hostMismatches(), 0) << "held at once";
        EXPECT_EQ(values(), now);
        hear();
        EXPECT_TRUE(m_Reported.empty()) << m_Reported.size() << " values told as edits";
    }
}

// While it plays, a host sets a value on its controller and hands it to the processor with its
// next block. A program from its MIDI that moves the values before that block must not put the
// program's value into the controller: the host reads it back and hands that in place of its own.
// A value that never comes with a block is the program's again after the next pass.
TEST_F(HostView, AValueTheHostSetOnItsControllerForItsNextBlockStaysThere)
{
    auto& p = processor();
    openOutput();
    hear();
    const int knob = 1;

    for (const bool handed : { true, false })
    {
        SCOPED_TRACE(handed ? "the block hands it over" : "no block hands it over");
        programBlock(handed ? 7 : 8);
        const float lane = values()[knob] > 0.5f ? 0.2f : 0.8f;
        // The lane steps with the next program: the host sets its controller before the block.
        m_Host.hold(knob, lane);
        programBlock(handed ? 8 : 7);
        ASSERT_GT(std::abs(values()[knob] - lane), 0.05f) << "the program moved the knob elsewhere";
        EXPECT_EQ(held(knob), lane) << "the host's value stays in its controller";
        if (handed)
        {
            play({}, [&] { p.setParameter(knob, lane); });
            ASSERT_TRUE(valuesReach([&](const auto& v) { return std::abs(v[knob] - lane) < 0.01f; }))
                << "the host's block brings it";
            hear();
            EXPECT_EQ(hostMismatches(), 0);
        }
        else
        {
            programBlock(9);
            EXPECT_EQ(hostMismatches(), 0) << "the next pass brings the host's view back to the plug-in's";
        }
    }
}

// A host on JUCE's hosting hands a value it sets by two roads: with its next block, and from a
// timer through its controller, which JUCE's wrapper passes on while the host does not play. The
// controller's may come after a later block's program moved the value: it is the block's echo,
// and neither the plug-in nor the host takes it. The host setting the value again is taken, by
// whichever road comes first.
TEST_F(HostView, TheControllersLateEchoOfABlocksValueDoesNotUndoALaterProgram)
{
    auto& p = processor();
    openOutput();
    hear();
    const int knob = 1;
    const auto byBlock = [&](float value) { play({}, [&] { p.setParameter(knob, value); }); };
    const auto byController = [&](float value) {
        m_Host.hold(knob, value);
        p.setParameter(knob, value);
    };
    const auto near = [](float a, float b) { return std::abs(a - b) < 0.01f; };

    for (const bool controllerFirst : { false, true })
    {
        SCOPED_TRACE(controllerFirst ? "set again: the controller's road first" : "set again: the block's road first");
        programBlock(7);
        const float lane = values()[knob] > 0.5f ? 0.2f : 0.8f;
        byBlock(lane);
        ASSERT_TRUE(valuesReach([&](const auto& v) { return near(v[knob], lane); }));
        programBlock(8);
        const float program = values()[knob];
        ASSERT_FALSE(near(program, lane)) << "the program moved the knob elsewhere";
        ASSERT_TRUE(near(held(knob), program));

        byController(lane);
        EXPECT_TRUE(near(values()[knob], program)) << "the late echo is not taken";
        hear();
        EXPECT_TRUE(near(held(knob), program)) << "the host holds the program's value again";
        EXPECT_EQ(hostMismatches(), 0);

        // The host sets the lane's value again: both roads, in either order.
        if (controllerFirst)
            byController(lane);
        else
            byBlock(lane);
        EXPECT_TRUE(valuesReach([&](const auto& v) { return near(v[knob], lane); })) << "the first road takes it";
        if (controllerFirst)
            byBlock(lane);
        else
            byController(lane);
        hear();
        EXPECT_TRUE(near(values()[knob], lane));
        EXPECT_TRUE(near(held(knob), lane));
        EXPECT_EQ(hostMismatches(), 0);
    }
}

// How hosts reopen a project, each call from the host's own thread (a Linux host before it shows
// the window) while the plug-in's message loop runs: Ardour 7 selects its last preset, loads the
// chunk and sets its saved port values; Qtractor sets the state, then the saved parameter values,
// "Program No." among them. After every call the host holds every value, and nothing of it is
// reported as an edit, in a new instance and after edits were reported.
TEST_F(HostView, AProjectReopenedFromTheHostsThreadIsHeldAtOnceAndNeverReported)
{
    juce::MemoryBlock saved;
    // A program picked in the window (so "Program No." is no longer 0) and a knob turned.
    processor().CHANGE_PARAMETER(1024, 2 * 99 + 40, true, true, true);
    processor().CHANGE_PARAMETER(1, 77, true, true, true);
    hear();
    const auto restored = saveWithProgram(4, saved);
    const float programNumber = restored[618];

    struct Case
    {
        const char* name;
        bool toldBefore;
        bool presetFirst;
    };
    for (const Case c : { Case { "a new instance (Qtractor)", false, false }, Case { "after edits were told (Qtractor)", true, false },
                          Case { "a new instance (Ardour)", false, true }, Case { "after edits were told (Ardour)", true, true } })
    {
        SCOPED_TRACE(c.name);
        rebuildOnHostThread();
        m_Host.forget();
        m_Host.take();
        auto& p = processor();
        fromHostThread([&] {
            p.setIComponentHandler(nullptr);
            p.prepareToPlay(48000.0, 512);
        });
        if (c.toldBefore)
            fromHostThreadShown([&] { hear(); });
        ASSERT_NE(values(), restored);
        m_Reported.clear();
        m_Gestures.clear();

        int mismatches = 0;
        fromHostThread([&] {
            if (c.presetFirst)
            {
                p.setCurrentProgram(30);
                mismatches += hostMismatches();
            }
            p.setStateInformation(saved.getData(), static_cast<int>(saved.getSize()));
            mismatches += hostMismatches();
            // The saved values set back, the program number last (its index is the highest).
            for (int index = 0; index < kViewed; ++index)
            {
                const float value = index == 618 ? programNumber : restored[static_cast<size_t>(index)];
                m_Host.hold(index, value);
                p.setParameter(index, value);
            }
            mismatches += hostMismatches();
        });
        EXPECT_EQ(mismatches, 0) << "values the host held that were not the plug-in's";
        // The host shows the window: what waited for its thread is told now, if anything.
        fromHostThreadShown([&] {
            hear();
            EXPECT_EQ(values(), restored);
            EXPECT_TRUE(m_Reported.empty()) << m_Reported.size() << " restored values told as edits";
            EXPECT_TRUE(m_Gestures.empty());
            EXPECT_EQ(hostMismatches(), 0);

            p.SelectProgramOnScreen(9);
            hear();
        });
        EXPECT_FALSE(m_Reported.empty()) << "a program the user picks still reaches the host";
    }
}

TEST_F(HostView, AudioThreadCodesReachTheWindowInOrder)
{
    CountingListener window;
    state().addUpdateListener(&window);
    codes();

    std::thread audio([&] {
        juce::AudioBuffer<float> buffer(2, 256);
        juce::MidiBuffer midi;
        for (int k = 0; k < 20; ++k)
        {
            midi.clear();
            midi.addEvent(juce::MidiMessage::noteOn(1, 40 + k, (juce::uint8) 90), 0);
            midi.addEvent(juce::MidiMessage::controllerEvent(1, 74, k), 1);
            processor().processBlock(buffer, midi);
        }
    });
    audio.join();
    EXPECT_EQ(window.calls.load(), 0) << "the audio thread calls no listener";

    EXPECT_TRUE(Wait::until([&] { return window.calls.load() > 0; }, 10000, true)) << "the message thread tells the window";
    std::vector<juce::uint32> expected;
    for (int k = 0; k < 20; ++k)
    {
        expected.push_back(UpdateCode::noteOn(1, 40 + k, 90));
        expected.push_back(UpdateCode::controller(1, 74, k));
    }
    EXPECT_EQ(codes(), expected);

    // Without a window nothing is kept.
    state().removeUpdateListener(&window);
    state().removeUpdateListener(&m_Updates);
    std::thread again([&] {
        juce::AudioBuffer<float> buffer(2, 256);
        juce::MidiBuffer midi;
        midi.addEvent(juce::MidiMessage::noteOn(1, 60, (juce::uint8) 90), 0);
        processor().processBlock(buffer, midi);
    });
    again.join();
    awaitBeats();
    EXPECT_TRUE(codes().empty());
    state().addUpdateListener(&m_Updates);
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
