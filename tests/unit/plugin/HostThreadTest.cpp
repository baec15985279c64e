// A Linux host makes the plug-in on its own user-interface thread and calls it there, while JUCE's
// message loop runs on a thread of the plug-in's own until the host shows the editor. Hosts take
// their handler's calls on their own thread alone (Qtractor crashes on one from elsewhere). Here
// the host's thread is a thread of the test's, JUCE's message loop runs on the test's own thread,
// and a handler and controller that write down every call from any other thread stand for the
// host. Whatever moves the values (the host's audio thread, the instrument's edits and dumps),
// nothing reaches the host from another thread; what waits reaches it at the plug-in's next turn
// on the host's thread, and what the host moved never as an edit.

#include "support/DumpFrames.h"
#include "support/HostThread.h"
#include "support/ProcessorFixture.h"

#include "params/Numbering.h"

#include <pluginterfaces/vst/ivstunits.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE("-Wdeprecated-declarations")

namespace
{
constexpr int kViewed = 624;

const Steinberg::TUID kHandlerIid = INLINE_UID(0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6);
const Steinberg::TUID kUnitHandlerIid = INLINE_UID(0x4B5147F8, 0x4654486B, 0x8DAB30BA, 0x163A3C56);

// The host's component handler: every call from a thread other than the one it was made on is
// written down.
class ThreadCheckedHandler final : public Steinberg::Vst::IComponentHandler, public Steinberg::Vst::IUnitHandler
{
public:
    ThreadCheckedHandler() : m_Thread(std::this_thread::get_id()) {}
    virtual ~ThreadCheckedHandler() = default;

    Steinberg::tresult PLUGIN_API beginEdit(Steinberg::Vst::ParamID) override { return note("beginEdit"); }
    Steinberg::tresult PLUGIN_API performEdit(Steinberg::Vst::ParamID, Steinberg::Vst::ParamValue) override { return note("performEdit"); }
    Steinberg::tresult PLUGIN_API endEdit(Steinberg::Vst::ParamID) override { return note("endEdit"); }
    Steinberg::tresult PLUGIN_API restartComponent(Steinberg::int32) override
    {
        ++restarts;
        return note("restartComponent");
    }
    Steinberg::tresult PLUGIN_API notifyUnitSelection(Steinberg::Vst::UnitID) override { return note("notifyUnitSelection"); }
    Steinberg::tresult PLUGIN_API notifyProgramListChange(Steinberg::Vst::ProgramListID, Steinberg::int32) override
    {
        return note("notifyProgramListChange");
    }

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override
    {
        if (std::memcmp(iid, kHandlerIid, sizeof(Steinberg::TUID)) == 0)
            *obj = static_cast<Steinberg::Vst::IComponentHandler*>(this);
        else if (std::memcmp(iid, kUnitHandlerIid, sizeof(Steinberg::TUID)) == 0)
            *obj = static_cast<Steinberg::Vst::IUnitHandler*>(this);
        else
        {
            *obj = nullptr;
            return Steinberg::kNoInterface;
        }
        return Steinberg::kResultOk;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    std::vector<std::string> offThread() const
    {
        const std::lock_guard<std::mutex> lock(m_Lock);
        return m_OffThread;
    }
    std::atomic<int> restarts { 0 };

private:
    Steinberg::tresult note(const char* call)
    {
        const std::lock_guard<std::mutex> lock(m_Lock);
        if (std::this_thread::get_id() != m_Thread)
            m_OffThread.push_back(call);
        return Steinberg::kResultOk;
    }

    const std::thread::id m_Thread;
    mutable std::mutex m_Lock;
    std::vector<std::string> m_OffThread;
};

class HostThreadView : public ProcessorFixture
{
public:
    HostThreadView() : ProcessorFixture(false, false)
    {
        m_HostThread.run([this] {
            m_Handler = std::make_unique<ThreadCheckedHandler>();
            m_Host.expectHostThread();
            build();
            processor().setIComponentHandler(static_cast<Steinberg::Vst::IComponentHandler*>(m_Handler.get()));
            processor().prepareToPlay(48000.0, 256);
        });
        // The new instance's program waits for the host's thread too. Two beats: the second is
        // posted after the first ran, so every message the host's calls posted ran before it.
        awaitBeats(2);
        m_HostThread.run([this] { juce::MemoryBlock state; processor().getStateInformation(state); });
        m_Host.take();
    }

    ~HostThreadView() override
    {
        m_HostThread.run([this] { destroy(); });
    }

    // The message loop, on whichever thread runs it now.
    void pumpHere(int ms)
    {
        if (juce::MessageManager::getInstance()->isThisTheMessageThread())
            pump(ms);
        else
            m_HostThread.run([ms] { pump(ms); });
    }

    // Lets the message loop run, wherever it runs now, until done() holds; false when timeoutMs
    // passed first.
    bool pumpUntil(const std::function<bool()>& done, int timeoutMs = 10000)
    {
        const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
        while (! done())
        {
            if (juce::Time::getMillisecondCounterHiRes() > end)
                return false;
            pumpHere(20);
        }
        return true;
    }

    // The test's thread being the message thread: runs the message loop until what the other
    // threads handed over has landed (the instrument's edits drained from their queue, the rest
    // applied by the next beat) and a beat has run with it applied: when the plug-in's own
    // message thread would tell the host.
    void settleOnMessageThread()
    {
        EXPECT_TRUE(Wait::until([&] {
            const juce::ScopedLock sl(state().m_HostParamLock);
            return state().m_HostParamQueue.isEmpty();
        }, 10000, true)) << "the instrument's edits are drained";
        awaitBeats(2);
    }

    // From a thread of its own: the audio thread's host MIDI, the MIDI input's messages.
    static void fromOtherThread(const std::function<void()>& call) { std::thread(call).join(); }

    void hostProgramChangeOnAudioThread(int bank, int program)
    {
        fromOtherThread([&] {
            juce::AudioBuffer<float> audio(2, 256);
            juce::MidiBuffer midi;
            midi.addEvent(juce::MidiMessage::controllerEvent(1, 32, bank), 0);
            midi.addEvent(juce::MidiMessage::programChange(1, program), 1);
            processor().processBlock(audio, midi);
        });
    }

    void instrumentEdit(int id, int value)
    {
        const int nrpn = state().m_IdToNrpn[id];
        fromOtherThread([&] {
            for (const Bytes& bytes : { Bytes { 0xB0, 99, (juce::uint8) (nrpn >> 7) }, Bytes { 0xB0, 98, (juce::uint8) (nrpn & 0x7F) },
                                        Bytes { 0xB0, 6, (juce::uint8) (value >> 7) }, Bytes { 0xB0, 38, (juce::uint8) (value & 0x7F) } })
                state().handleIncomingMidiMessage(nullptr, juce::MidiMessage(bytes.data(), (int) bytes.size()));
        });
    }

    void instrumentDump(int seed, int bank, int program)
    {
        Bytes record(1024);
        for (size_t i = 0; i < record.size(); ++i)
            record[i] = (juce::uint8) ((i * 11 + (size_t) seed * 5) % 90);
        const auto dump = DumpFrames::programDump(record, bank, program);
        fromOtherThread([&] { state().handleIncomingMidiMessage(nullptr, juce::MidiMessage(dump.data(), (int) dump.size())); });
    }

    // Host parameters whose value the host's controller holds is not what the plug-in holds.
    int hostMismatches()
    {
        int mismatches = 0;
        m_HostThread.run([&] {
            for (int index = 0; index < kViewed; ++index)
                mismatches += std::abs(m_Host.held(index) - processor().getParameter(index)) > 1.0e-3f ? 1 : 0;
        });
        return mismatches;
    }

    // The program number the plug-in holds, as the host's thread reads it.
    int programNumberHeld()
    {
        float value = 0.0f;
        m_HostThread.run([&] { value = processor().getParameter(state().m_IdToHost[Numbering::kProgramNumberId]); });
        return juce::roundToInt(value * Numbering::kLastProgramNumber);
    }

    std::vector<std::string> offThread() const
    {
        auto calls = m_Host.offThread();
        const auto more = m_Handler->offThread();
        calls.insert(calls.end(), more.begin(), more.end());
        return calls;
    }

    std::vector<HostLog::Event> editsOf(int index)
    {
        std::vector<HostLog::Event> found;
        for (const auto& e : m_Host.take())
            if (e.index == index || index < 0)
                found.push_back(e);
        return found;
    }

    std::unique_ptr<ThreadCheckedHandler> m_Handler;
    HostThread m_HostThread;
};

std::string listed(const std::vector<std::string>& calls)
{
    std::string text;
    for (const auto& call : calls)
        text += (text.empty() ? "" : ", ") + call;
    return text;
}
} // namespace

TEST_F(HostThreadView, WithTheWindowNeverShownNothingReachesTheHostFromAnotherThread)
{
    const int knob = 1;

    // Each of these used to be told from the plug-in's own message thread on its beat.
    hostProgramChangeOnAudioThread(2, 5);
    settleOnMessageThread();
    instrumentEdit(knob, 77);
    settleOnMessageThread();
    EXPECT_EQ(state().m_PresetBank->m_Patch[knob], 77) << "the instrument's edit landed";
    instrumentDump(3, 1, 20);
    settleOnMessageThread();
    hostProgramChangeOnAudioThread(3, 40);
    settleOnMessageThread();
    EXPECT_EQ(listed(offThread()), "");
    EXPECT_TRUE(editsOf(-1).empty()) << "nothing is told before the host's thread runs";
    EXPECT_GT(hostMismatches(), 0) << "the host's view waits";

    // The host's next call on its thread (saving the project) shows it all, none of it as an edit.
    const int restartsBefore = m_Handler->restarts.load();
    m_HostThread.run([this] {
        juce::MemoryBlock saved;
        processor().getStateInformation(saved);
    });
    EXPECT_EQ(listed(offThread()), "");
    EXPECT_EQ(hostMismatches(), 0);
    EXPECT_GT(m_Handler->restarts.load(), restartsBefore);
    EXPECT_TRUE(editsOf(-1).empty());
}

TEST_F(HostThreadView, OnceTheHostShowsTheEditorItsThreadTellsEditsAndShowsWhatItMoved)
{
    const int knob = 1;
    const int knobIndex = state().m_IdToHost[knob];
    // The host's run loop takes over JUCE's message loop, as when it shows the editor.
    m_HostThread.runAsMessageThread([] {}, false);

    instrumentEdit(knob, 90);
    std::vector<HostLog::Event> edits;
    const auto has = [](const std::vector<HostLog::Event>& events, HostLog::Kind kind) {
        return std::any_of(events.begin(), events.end(), [kind](const HostLog::Event& e) { return e.kind == kind; });
    };
    pumpUntil([&] {
        const auto more = editsOf(knobIndex);
        edits.insert(edits.end(), more.begin(), more.end());
        return has(edits, HostLog::begin) && has(edits, HostLog::value);
    });
    EXPECT_FALSE(edits.empty()) << "the instrument's edit is the musician's: reported";
    EXPECT_TRUE(has(edits, HostLog::begin));

    hostProgramChangeOnAudioThread(1, 9);
    std::vector<HostLog::Event> program;
    pumpUntil([&] {
        const auto more = editsOf(-1);
        program.insert(program.end(), more.begin(), more.end());
        return programNumberHeld() == 1 * 99 + 9 && hostMismatches() == 0;
    });
    EXPECT_EQ(programNumberHeld(), 1 * 99 + 9);
    EXPECT_TRUE(std::none_of(program.begin(), program.end(), [](const HostLog::Event& e) { return e.kind == HostLog::value; }))
        << "the host's own program change is no edit";
    EXPECT_EQ(hostMismatches(), 0);
    EXPECT_EQ(listed(offThread()), "");

    // JUCE's message loop goes back to the test's thread for the rest of the run.
    m_HostThread.run([this] { destroy(); });
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
