// The host's view of parameters 0-623 follows the program however it changes (construction, a
// host program, a program change from the host's MIDI, the instrument's dumps and edits, the
// sliders), told on the message thread without a gesture; the host's own changes and its echoes
// of older reports are not taken for new values. Update codes from the audio thread reach the
// main window through their own queue.

#include "support/DeviceFiles.h"
#include "support/DumpFrames.h"
#include "support/ProcessorFixture.h"

#include "device/FileMan.h"
#include "device/programs/ProgramFormat.h"
#include "device/UpdateCode.h"
#include "plugin/HostCallLock.h"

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

    // Lets the message loop run, then writes down what the host heard.
    void hear()
    {
        pump(80);
        for (const auto& e : m_Host.take())
        {
            if (e.kind == HostLog::value)
            {
                m_Heard[e.index] = e.value;
                m_Reported.insert(e.index);
            }
            else
            {
                m_Gestures.insert(e.index);
            }
        }
    }

    // What the host holds: the last value it heard, or the default 0 it starts from.
    float held(int index) const
    {
        const auto found = m_Heard.find(index);
        return found != m_Heard.end() ? found->second : 0.0f;
    }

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

    // The host reads every value back itself (as after setting or reading a state).
    void hostReadsBack(const std::array<float, kViewed>& read)
    {
        for (int index = 0; index < kViewed; ++index)
            m_Heard[index] = read[static_cast<size_t>(index)];
    }

    // Runs the calls on a thread of the host's own, as a Linux host makes them, while the message
    // loop runs here.
    void fromHostThread(const std::function<void()>& calls)
    {
        std::atomic<bool> done { false };
        std::thread host([&] {
            HostCallLock::MarkHostThread();
            calls();
            done = true;
        });
        while (! done)
            pump(5);
        host.join();
    }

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

    std::map<int, float> m_Heard;
    std::set<int> m_Reported;
    std::set<int> m_Gestures;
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
    EXPECT_FALSE(m_Heard.empty()) << "a new instance tells the host its program";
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
    pump(300);
    hear();
    expectHostFollows("instrument edit", before);
    EXPECT_NEAR(held(host), 100 / 120.0f, 1.0e-6f);
    EXPECT_EQ(m_Gestures, std::set<int> { host });
}

TEST_F(HostView, HostChangesAndEchoesAreNotTakenForNewValues)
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
    // then passes back what it was told (JUCE's and Ardour's hosts do).
    p.setCurrentProgram(1);
    hear();
    m_Reported.clear();
    const auto program1 = values();
    // From another thread than the message thread, so the host hears of program 2 only on the
    // next beat.
    std::thread([&] { p.setCurrentProgram(2); }).join();
    const auto program2 = values();
    int echoed = 0;
    m_Backend.clearRecords();
    for (int index = 0; index < 618; ++index)
        if (program1[static_cast<size_t>(index)] != program2[static_cast<size_t>(index)])
        {
            p.setParameter(index, held(index));
            ++echoed;
        }
    ASSERT_GT(echoed, 10);
    EXPECT_EQ(values(), program2) << "an echo does not write an older program into the edit buffer";
    EXPECT_TRUE(sent().empty()) << "nor send it to the instrument";
    hear();
    expectHostFollows("after the echo", program1);

    // A new value from the host after it heard the program is taken as usual.
    const int index = 5;
    const float other = program2[static_cast<size_t>(index)] > 0.5f ? 0.0f : 1.0f;
    p.setParameter(index, other);
    EXPECT_EQ(p.getParameter(index), other);
}

TEST_F(HostView, MessageThreadChangesReachTheHostBeforeTheCallReturns)
{
    // Each action on the message thread moves many values; the host hears them all before the
    // call returns, with no beat in between, and only the changed ones.
    auto& p = processor();
    hear();
    m_Reported.clear();
    juce::MemoryBlock chunk;
    chunk.append("Divovor12TervixSettingsVersion100", 33);
    const auto rec = record(5);
    chunk.append(rec.data(), rec.size());

    struct Action
    {
        const char* name;
        std::function<void()> run;
    };
    const Action actions[] = {
        { "host program", [&] { p.setCurrentProgram(17); } },
        { "host program renamed", [&] { p.changeProgramName(40, "Renamed"); } },
        { "program chunk", [&] { p.setCurrentProgramStateInformation(chunk.getData(), (int) chunk.getSize()); } },
        { "program chosen on screen", [&] { p.CHANGE_PARAMETER(1024, 3 * 99 + 8, true, true, true); } },
        { "preset sent from the screen", [&] {
              state().m_HostProgram = 61;
              state().SEND_HOST_DISPLAY();
          } },
        { "edit on screen", [&] { p.CHANGE_PARAMETER(2, 33, true, true, true); } },
    };
    for (const auto& action : actions)
    {
        const auto before = values();
        action.run();
        // No message loop: only what was told within the call counts.
        for (const auto& e : m_Host.take())
            if (e.kind == HostLog::value)
            {
                m_Heard[e.index] = e.value;
                m_Reported.insert(e.index);
            }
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
    pump(100);
    EXPECT_TRUE(m_Host.take().empty()) << "nothing told while the host connects";

    juce::MemoryBlock state;
    p.getStateInformation(state);
    const auto read = values();
    hostReadsBack(read);
    ASSERT_NE(read, toldBefore);

    // Back to the program the host was told of before it connected.
    receive(programDump(record(1), 0, 0));
    pump(100);
    EXPECT_TRUE(m_Host.take().empty()) << "nothing told before the host prepares";

    p.prepareToPlay(48000.0, 512);
    hear();
    EXPECT_TRUE(m_Gestures.empty());
    expectHostFollows("after the host prepared", read);
}

TEST_F(HostView, ARestoredStateIsNotReportedAsEdits)
{
    // A project reopened: the host restores the state it saved. The values it restored are not
    // told back as edits (the host would take the project for changed); a program the user
    // picks afterwards is.
    auto& p = processor();
    juce::MemoryBlock saved;
    const auto restored = saveWithProgram(4, saved);

    p.setCurrentProgram(30);
    p.CHANGE_PARAMETER(1, 77, true, true, true);
    state().m_Slider2 = 90;
    hear();
    ASSERT_NE(values(), restored);
    m_Host.take();

    p.setStateInformation(saved.getData(), (int) saved.getSize());
    EXPECT_EQ(values(), restored);
    pump(100);
    int edits = 0;
    for (const auto& e : m_Host.take())
        edits += e.kind == HostLog::value ? 1 : 0;
    EXPECT_EQ(edits, 0) << "the restored values are no edits";

    p.setCurrentProgram(9);
    hear();
    EXPECT_FALSE(m_Reported.empty()) << "a program the user picks still reaches the host";
}

// Ardour reopening a project selects its last preset from its own thread, then loads the chunk.
// Neither the preset's values nor the restored ones are told: the host sent the preset's back after
// the chunk as its own changes, undoing the restored sound, and took restored ones told as edits
// for a changed project. A program the host selects alone is told after a moment.
TEST_F(HostView, AProgramFromTheHostsThreadWaitsAMomentAndAChunkLoadedMeanwhileWins)
{
    auto& p = processor();
    juce::MemoryBlock saved;
    const auto restored = saveWithProgram(4, saved);
    p.setCurrentProgram(50);
    hear();
    ASSERT_NE(values(), restored);
    m_Reported.clear();

    fromHostThread([&] {
        p.setCurrentProgram(30);
        // The host's own pause between the two, long enough for the plug-in's beat to run.
        juce::Thread::sleep(60);
        p.setStateInformation(saved.getData(), static_cast<int>(saved.getSize()));
    });
    hostReadsBack(restored);
    pump(500);
    EXPECT_EQ(values(), restored);
    int presetValues = 0, toldValues = 0;
    for (const auto& e : m_Host.take())
        if (e.kind == HostLog::value)
        {
            presetValues += std::abs(e.value - restored[static_cast<size_t>(e.index)]) > 1.0e-3f ? 1 : 0;
            ++toldValues;
            m_Heard[e.index] = e.value;
        }
    EXPECT_EQ(presetValues, 0) << "values of the preset told as edits";
    EXPECT_EQ(toldValues, 0) << "the restored values are no edits either";
    EXPECT_EQ(hostMismatches(), 0);

    // A program alone: held for a moment, then told.
    m_Reported.clear();
    const auto before = values();
    const double selectedAt = juce::Time::getMillisecondCounterHiRes();
    fromHostThread([&] { p.setCurrentProgram(30); });
    pump(60);
    // A machine too slow to look within the wait says nothing here.
    if (juce::Time::getMillisecondCounterHiRes() - selectedAt < 200.0)
    {
        EXPECT_TRUE(m_Host.take().empty()) << "told at once";
    }
    pump(400);
    hear();
    EXPECT_FALSE(m_Reported.empty());
    EXPECT_TRUE(m_Gestures.empty());
    expectHostFollows("a program the host selected", before);
}

// A host that restores from its own thread, before it shows the window (Qtractor reopening a
// project: a new instance, prepared, the chunk set, then every value read back). When nothing was
// told since the host last read every value, the restored values are not told: the host would
// take the project for changed. When edits were told before, the host may hold them as its own
// to send back, so the restored values are told over them.
TEST_F(HostView, AStateRestoredFromTheHostsThreadIsToldOnlyOverEarlierEdits)
{
    juce::MemoryBlock saved;
    const auto restored = saveWithProgram(4, saved);
    struct Case
    {
        const char* name;
        bool toldBefore;
    };
    for (const Case c : { Case { "a new instance", false }, Case { "after edits were told", true } })
    {
        SCOPED_TRACE(c.name);
        destroy();
        build();
        m_Heard.clear();
        m_Host.take();
        auto& p = processor();
        p.setIComponentHandler(nullptr);
        p.prepareToPlay(48000.0, 512);
        if (c.toldBefore)
            hear();
        ASSERT_NE(values(), restored);
        m_Reported.clear();

        fromHostThread([&] { p.setStateInformation(saved.getData(), static_cast<int>(saved.getSize())); });
        EXPECT_EQ(values(), restored);
        if (! c.toldBefore)
            hostReadsBack(values());
        hear();
        if (c.toldBefore)
            EXPECT_FALSE(m_Reported.empty()) << "the restored values told over the earlier edits";
        else
            EXPECT_TRUE(m_Reported.empty()) << m_Reported.size() << " restored values told as edits";
        EXPECT_TRUE(m_Gestures.empty());
        EXPECT_EQ(hostMismatches(), 0);

        p.setCurrentProgram(9);
        hear();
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

    pump(80);
    EXPECT_GT(window.calls.load(), 0) << "the message thread tells the window";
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
    pump(40);
    EXPECT_TRUE(codes().empty());
    state().addUpdateListener(&m_Updates);
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
