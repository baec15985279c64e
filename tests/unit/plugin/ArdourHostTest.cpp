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

    // The beat runs, then an audio block hands over what waits for the host.
    void settle()
    {
        pump(120);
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

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
