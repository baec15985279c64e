// The processor against the product's simulated Prophet 12 Module, reopened from a saved port
// choice as at a real start: clock and host MIDI reach the instrument, its notes and controllers
// reach the host.

#include "support/ProcessorWithSimulator.h"
#include "support/Wait.h"

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE("-Wdeprecated-declarations")

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;

class ProcessorWithInstrument : public ProcessorWithSimulator
{
public:
    ProcessorWithInstrument() : ProcessorWithSimulator(kRate, kBlock, false) { m_Processor = makeProcessor(); }

    ~ProcessorWithInstrument() override { m_Processor.reset(); }

    MidiCntrState& state() { return m_Processor->m_State; }

    juce::MidiBuffer block(juce::MidiBuffer midi = {})
    {
        juce::AudioBuffer<float> audio(2, kBlock);
        audio.clear();
        m_Processor->processBlock(audio, midi);
        m_Head.ppq += m_Head.playing ? kBlock / 24000.0 : 0.0;
        return midi;
    }

    // What the instrument received from the plug-in, message by message.
    std::vector<Bytes> received()
    {
        std::vector<Bytes> messages;
        for (const auto& entry : sim().getLog())
            if (! entry.isAnswer)
                messages.emplace_back(entry.message.getRawData(), entry.message.getRawData() + entry.message.getRawDataSize());
        return messages;
    }

    static bool waitUntil(const std::function<bool()>& done) { return Wait::until(done, 10000, true); }

    static int countOf(const std::vector<Bytes>& messages, const Bytes& message)
    {
        return static_cast<int>(std::count(messages.begin(), messages.end(), message));
    }

    std::unique_ptr<TervixAudioProcessor> m_Processor;
};
} // namespace

TEST_F(ProcessorWithInstrument, ClockAndHostMidiReachTheInstrument)
{
    ASSERT_TRUE(state().m_Ports->m_OutOpen.load());
    ASSERT_TRUE(state().m_Ports->m_InOpen.load());
    sim().clearLog();

    block();
    m_Head.playing = true;
    for (int k = 0; k < 24; ++k)   // 12,288 samples: ticks at 0, 1000, ... 12,000
        block();
    juce::MidiBuffer host;
    host.addEvent(juce::MidiMessage::noteOn(1, 60, (juce::uint8) 99), 10);
    host.addEvent(juce::MidiMessage::controllerEvent(1, 99, 1), 11);   // held back
    block(host);
    // Forwarded after both: once it has arrived, a forwarded controller would have too.
    juce::MidiBuffer marker;
    marker.addEvent(juce::MidiMessage::noteOff(1, 60), 0);
    block(marker);

    const Bytes note { 0x90, 60, 99 };
    const Bytes noteOff { 0x80, 60, 0 };
    ASSERT_TRUE(waitUntil([&] {
        const auto messages = received();
        return countOf(messages, note) == 1 && countOf(messages, noteOff) == 1 && countOf(messages, { 0xF8 }) >= 13;
    }));
    const auto messages = received();
    EXPECT_EQ(messages.front(), (Bytes { 0xFC })) << "the first call: stop and song position";
    EXPECT_EQ(countOf(messages, { 0xFB }), 1);
    EXPECT_EQ(countOf(messages, { 0xB0, 99, 1 }), 0);
}

TEST_F(ProcessorWithInstrument, InstrumentNotesAndControllersReachTheHost)
{
    sim().sendNote(1, 64, 100);
    sim().sendNote(1, 64, 0);
    ASSERT_TRUE(sim().waitUntilIdle(10000));

    juce::MidiBuffer notes;
    ASSERT_TRUE(waitUntil([&] {
        for (const auto e : block())
            notes.addEvent(e.data, e.numBytes, e.samplePosition);
        return notes.getNumEvents() >= 2;
    }));
    std::vector<Bytes> toHost;
    for (const auto e : notes)
        toHost.emplace_back(e.data, e.data + e.numBytes);
    EXPECT_EQ(toHost, (std::vector<Bytes> { { 0x90, 64, 100 }, { 0x80, 64, 0 } }));

    // A controller of the instrument becomes the host value of its host parameter.
    sim().sendController(1, 7, 33);
    ASSERT_TRUE(waitUntil([&] { return m_Processor->getParameterText(631) == "33"; }));
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
