// Ardour 7 takes no re-read of a plug-in's values, and takes a re-read and a report alike for the
// plug-in's own edit: its preset box then shows the picked preset as modified and its session turns
// modified. What Ardour moves itself (a preset picked in its preset box, a program change or
// "Program No." played from its track, a state it restores) reaches it as the audio thread's
// output parameter changes instead, which it takes as the plug-in's current values; what the
// musician and the instrument change is still reported as an edit. Here the test's thread is
// Ardour's own (with the plug-in's window shown, it is the message thread too) and a listener
// writes down on which thread each value reached the host.

#include "support/ProcessorFixture.h"

#include <pluginterfaces/vst/ivsthostapplication.h>

#include <array>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE("-Wdeprecated-declarations")

namespace
{
constexpr int kViewed = 624;
constexpr int kProgramNumberIndex = 618;

// The host's application context, named as Ardour names itself.
class NamedHost final : public Steinberg::Vst::IHostApplication
{
public:
    explicit NamedHost(const char* name) : m_Name(name) {}
    virtual ~NamedHost() = default;

    Steinberg::tresult PLUGIN_API getName(Steinberg::Vst::String128 name) override
    {
        std::memset(name, 0, sizeof(Steinberg::Vst::String128));
        for (size_t i = 0; i < std::strlen(m_Name) && i < 127; ++i)
            name[i] = static_cast<Steinberg::Vst::TChar>(m_Name[i]);
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API createInstance(Steinberg::TUID, Steinberg::TUID, void** obj) override
    {
        *obj = nullptr;
        return Steinberg::kNotImplemented;
    }
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override
    {
        static const Steinberg::TUID hostApplication = INLINE_UID(0x58E595CC, 0xDB2D4969, 0x8B6AAF8C, 0x36A664E5);
        if (std::memcmp(iid, hostApplication, sizeof(Steinberg::TUID)) != 0)
        {
            *obj = nullptr;
            return Steinberg::kNoInterface;
        }
        *obj = static_cast<Steinberg::Vst::IHostApplication*>(this);
        return Steinberg::kResultOk;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    const char* m_Name;
};

// JUCE's wrapper as the host's side: each value it heard, by the thread it came on. On Ardour's
// own thread the wrapper makes it an edit (performEdit); on the audio thread an output parameter
// change.
class ValuesByThread final : public HostLog
{
public:
    void audioProcessorParameterChanged(juce::AudioProcessor* processor, int index, float value) override
    {
        {
            const std::lock_guard<std::mutex> lock(m_Lock);
            (std::this_thread::get_id() == m_HostThread ? m_Edits : m_Output)[index] = value;
        }
        HostLog::audioProcessorParameterChanged(processor, index, value);
    }

    std::map<int, float> takeEdits() { return take(m_Edits); }
    std::map<int, float> takeOutput() { return take(m_Output); }

private:
    std::map<int, float> take(std::map<int, float>& from)
    {
        const std::lock_guard<std::mutex> lock(m_Lock);
        auto taken = std::move(from);
        from.clear();
        return taken;
    }

    const std::thread::id m_HostThread = std::this_thread::get_id();
    std::mutex m_Lock;
    std::map<int, float> m_Edits, m_Output;
};

class ArdourHost : public ProcessorFixture
{
public:
    ArdourHost()
    {
        processor().setIHostApplication(&m_Ardour);
        processor().prepareToPlay(48000.0, 256);
        // In place of the fixture's: the wrapper's controller is the one listener of its kind.
        processor().removeListener(&m_Host);
        processor().addListener(&m_Heard);
        settle();
    }

    ~ArdourHost() override { processor().removeListener(&m_Heard); }

    // Ardour's audio thread runs one block, with its track's MIDI.
    void processOnAudioThread(const juce::MidiBuffer& events = {})
    {
        std::thread([&] {
            juce::AudioBuffer<float> audio(2, 256);
            juce::MidiBuffer midi(events);
            processor().processBlock(audio, midi);
        }).join();
    }

    // The beat runs (it applies what the host handed over from other threads and hands on what
    // moved), then an audio block hands over what waits for the host.
    void settle()
    {
        awaitBeats();
        processOnAudioThread();
    }

    std::array<float, kViewed> values()
    {
        std::array<float, kViewed> v {};
        for (int index = 0; index < kViewed; ++index)
            v[static_cast<size_t>(index)] = processor().getParameter(index);
        return v;
    }

    NamedHost m_Ardour { "Ardour" };
    ValuesByThread m_Heard;
};
} // namespace

TEST_F(ArdourHost, WhatTheHostMovesReachesItAsOutputValuesNeverAsEdits)
{
    Bytes record(1024);
    for (size_t i = 0; i < record.size(); ++i)
        record[i] = static_cast<juce::uint8>((i * 7 + 3) % 100);
    const auto stateWithOtherPrograms = [&] {
        juce::MemoryBlock saved;
        processor().getStateInformation(saved);
        auto* bytes = static_cast<juce::uint8*>(saved.getData());
        std::memcpy(bytes + 29 + 99 * 1024, record.data(), record.size());
        return saved;
    }();

    const struct
    {
        const char* what;
        std::function<void()> move;
    } cases[] = {
        { "a program picked in the preset box", [&] { processor().setCurrentProgram(41); } },
        { "a bank select and program change played from the track",
          [&] {
              juce::MidiBuffer midi;
              midi.addEvent(juce::MidiMessage::controllerEvent(1, 32, 3), 0);
              midi.addEvent(juce::MidiMessage::programChange(1, 12), 1);
              processOnAudioThread(midi);
          } },
        { "\"Program No.\" played from the track",
          [&] { std::thread([&] { processor().setParameter(kProgramNumberIndex, (5 * 99 + 17) / 791.0f); }).join(); } },
        { "a state restored",
          [&] { processor().setStateInformation(stateWithOtherPrograms.getData(), (int) stateWithOtherPrograms.getSize()); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto before = values();
        c.move();
        settle();
        const auto now = values();
        ASSERT_NE(now, before);
        const auto edits = m_Heard.takeEdits();
        EXPECT_TRUE(edits.empty()) << edits.size() << " values told as edits, the first index " << edits.begin()->first;
        const auto output = m_Heard.takeOutput();
        for (int index = 0; index < kViewed; ++index)
            if (now[static_cast<size_t>(index)] != before[static_cast<size_t>(index)] && index != kProgramNumberIndex)
            {
                const auto found = output.find(index);
                ASSERT_TRUE(found != output.end()) << "index " << index << " not handed to the host";
                EXPECT_EQ(found->second, now[static_cast<size_t>(index)]) << index;
            }
    }

    // The musician's edit in the window stays an edit, on the host's thread.
    processor().CHANGE_PARAMETER(1, 61, true, true, true);
    settle();
    const auto edits = m_Heard.takeEdits();
    EXPECT_EQ(edits.count(state().m_IdToHost[1]), 1u);
    EXPECT_TRUE(m_Heard.takeOutput().empty());
}

namespace
{
// Ardour's component handler: the re-reads it is asked for, and every other call.
class ArdourHandler final : public Steinberg::Vst::IComponentHandler
{
public:
    virtual ~ArdourHandler() = default;
    Steinberg::tresult PLUGIN_API beginEdit(Steinberg::Vst::ParamID) override { return note(); }
    Steinberg::tresult PLUGIN_API performEdit(Steinberg::Vst::ParamID, Steinberg::Vst::ParamValue) override { return note(); }
    Steinberg::tresult PLUGIN_API endEdit(Steinberg::Vst::ParamID) override { return note(); }
    Steinberg::tresult PLUGIN_API restartComponent(Steinberg::int32 flags) override
    {
        if ((flags & Steinberg::Vst::kParamValuesChanged) != 0)
            ++reReads;
        if ((flags & ~Steinberg::Vst::kParamValuesChanged) != 0)
            ++otherRestarts;
        return Steinberg::kResultOk;
    }
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override
    {
        static const Steinberg::TUID handlerIid = INLINE_UID(0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6);
        static const Steinberg::TUID otherIid = INLINE_UID(0x01020304, 0x05060708, 0x090A0B0C, 0x0D0E0F10);
        if (std::memcmp(iid, handlerIid, sizeof(Steinberg::TUID)) == 0 || std::memcmp(iid, otherIid, sizeof(Steinberg::TUID)) == 0)
        {
            *obj = static_cast<Steinberg::Vst::IComponentHandler*>(this);
            return Steinberg::kResultOk;
        }
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    Steinberg::tresult note()
    {
        ++calls;
        return Steinberg::kResultOk;
    }
    int reReads = 0, otherRestarts = 0, calls = 0;
};
} // namespace

// JUCE's controller asks the host to re-read every value inside setComponentState, which Ardour 7.3
// calls while it holds its process lock to load one of its presets, and its restartComponent waits
// for that lock: Ardour stops responding. It gets the re-reads asked for while it sets a new
// instance up, without that lock: as it adds the plug-in, and as it restores the project it reopens
// into it before the session runs, which corrects the parameter values it saved with the project.
// Ardour hands each value it sets to the plug-in twice: on its own thread through the controller
// (applied at once while it does not play, or while the plug-in is deactivated) and again in the
// next block's parameter changes, held until the plug-in runs again. A knob set, then a program
// picked while the plug-in was deactivated: the program's sound holds once the plug-in runs
// again and both come back in its first block; the knob set after the program holds the same way.
TEST_F(ArdourHost, ValuesHandedAgainInTheNextBlockAreTheSameSettingNotNewOnes)
{
    const int knob = 1;
    const float program = 2 * 99 + 40;
    auto& p = processor();
    p.setParameter(kProgramNumberIndex, (1 * 99 + 5) / 791.0f);
    settle();
    p.setParameter(kProgramNumberIndex, program / 791.0f);
    settle();
    const float programsKnob = p.getParameter(knob);
    p.setParameter(kProgramNumberIndex, (1 * 99 + 5) / 791.0f);
    settle();
    const float other = programsKnob < 0.5f ? 0.9f : 0.1f;

    struct Case
    {
        const char* name;
        bool programLast;
    };
    for (const Case c : { Case { "knob, then program", true }, Case { "program, then knob", false } })
    {
        SCOPED_TRACE(c.name);
        p.setParameter(kProgramNumberIndex, (1 * 99 + 5) / 791.0f);
        settle();
        p.releaseResources();
        std::vector<std::pair<int, float>> set { { knob, other }, { kProgramNumberIndex, program / 791.0f } };
        if (! c.programLast)
            std::swap(set[0], set[1]);
        for (const auto& [index, value] : set)
            p.setParameter(index, value);
        const float wanted = c.programLast ? programsKnob : other;
        EXPECT_NEAR(p.getParameter(knob), wanted, 1.0e-6f) << "while deactivated";
        p.prepareToPlay(48000.0, 256);
        // The first block brings both again, in Ardour's order.
        std::thread([&] {
            for (const auto& [index, value] : set)
                p.setParameter(index, value);
            juce::AudioBuffer<float> audio(2, 256);
            juce::MidiBuffer midi;
            p.processBlock(audio, midi);
        }).join();
        settle();
        EXPECT_NEAR(p.getParameter(knob), wanted, 1.0e-6f) << "once it runs again";
        EXPECT_NEAR(p.getParameter(kProgramNumberIndex), program / 791.0f, 1.0e-6f);
    }
}

TEST_F(ArdourHost, NoReReadReachesItFromThePresetItLoadsOn)
{
    juce::MemoryBlock project;
    processor().getStateInformation(project);
    const auto asked = [&] {
        // As JUCE's controller asks at the end of setComponentState.
        auto* handler = m_Heard.handler();
        return handler != nullptr && handler->restartComponent(Steinberg::Vst::kParamValuesChanged) == Steinberg::kResultOk;
    };

    for (const bool runs : { true, false })
    {
        SCOPED_TRACE(runs ? "a preset loaded while the session runs" : "a project reopened, then a preset loaded");
        processor().removeListener(&m_Heard);
        destroy();
        build();
        processor().removeListener(&m_Host);
        ArdourHandler ardour;
        // JUCE's wrapper connecting: the handler, the host, then the controller as listener.
        processor().setIComponentHandler(&ardour);
        processor().setIHostApplication(&m_Ardour);
        processor().addListener(&m_Heard);
        ASSERT_NE(m_Heard.handler(), nullptr);
        ASSERT_NE(m_Heard.handler(), &ardour) << "a filter stands between";

        // Added: the controller synchronised with the component.
        ASSERT_TRUE(asked());
        EXPECT_EQ(ardour.reReads, 1);
        int expected = 1;
        if (runs)
        {
            // The session runs, then the musician loads a preset.
            processor().prepareToPlay(48000.0, 256);
            processOnAudioThread();
        }
        else
        {
            // The project it reopens restored into it, before the session runs.
            processor().setStateInformation(project.getData(), (int) project.getSize());
            ASSERT_TRUE(asked());
            EXPECT_EQ(ardour.reReads, ++expected);
        }

        // A preset it loads, a program picked on screen, another preset.
        processor().setStateInformation(project.getData(), (int) project.getSize());
        ASSERT_TRUE(asked());
        processor().SelectProgramOnScreen(7);
        // Whatever the beat does after the pick is done before the re-reads are counted.
        awaitBeats();
        processor().setStateInformation(project.getData(), (int) project.getSize());
        ASSERT_TRUE(asked());
        EXPECT_EQ(ardour.reReads, expected);

        // Everything else passes, and the host's other interfaces are its own.
        auto* filter = m_Heard.handler();
        filter->restartComponent(Steinberg::Vst::kLatencyChanged | Steinberg::Vst::kParamValuesChanged);
        EXPECT_EQ(ardour.otherRestarts, 1);
        EXPECT_EQ(ardour.reReads, expected);
        const int calls = ardour.calls;
        filter->beginEdit(1);
        filter->performEdit(1, 0.5);
        filter->endEdit(1);
        EXPECT_EQ(ardour.calls, calls + 3);
        static const Steinberg::TUID otherIid = INLINE_UID(0x01020304, 0x05060708, 0x090A0B0C, 0x0D0E0F10);
        void* other = nullptr;
        EXPECT_EQ(filter->queryInterface(otherIid, &other), Steinberg::kResultOk);
        EXPECT_EQ(other, static_cast<void*>(static_cast<Steinberg::Vst::IComponentHandler*>(&ardour)));
        // The filter goes before the handler it stands for.
        processor().removeListener(&m_Heard);
        processor().setIComponentHandler(nullptr);
        m_Heard.setComponentHandler(nullptr);
        processor().addListener(&m_Heard);
    }
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
