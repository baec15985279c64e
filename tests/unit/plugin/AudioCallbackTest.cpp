// The audio callback: audio passed through, MIDI clock from the host's transport, host MIDI thru
// with its filter and program selection, and the instrument's notes spread over the block.

#include "support/ProcessorFixture.h"

#include "device/UpdateCode.h"
#include "support/RunningPlayHead.h"

#include <cstring>

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;

// Everything the timed output of the fixture's processor was given before this call, once it has
// all been handed on: a marker forwarded behind it leaves the queue after it. The instrument
// edition's thru forwards the marker, switched on for that one block with the clock off; the
// marker itself is left out. The records are cleared.
std::vector<Bytes> sentBeforeMarker(ProcessorFixture& fixture)
{
    auto& state = fixture.state();
    const Bytes marker { 0xF0, 0x7D, 0x7F, 0xF7 };
    {
        const ScopedEdition instrument(false);
        const bool thru = state.m_ThruToDevice.load();
        const bool clock = state.m_ClockSend.load();
        state.m_ThruToDevice = true;
        state.m_ClockSend = false;
        juce::AudioBuffer<float> audio(2, kBlock);
        audio.clear();
        juce::MidiBuffer midi;
        midi.addEvent(marker.data(), static_cast<int>(marker.size()), 0);
        fixture.processor().processBlock(audio, midi);
        state.m_ThruToDevice = thru;
        state.m_ClockSend = clock;
    }
    std::vector<Bytes> bytes;
    EXPECT_TRUE(Wait::until([&] {
        bytes = fixture.sentBytes();
        return ! bytes.empty() && bytes.back() == marker;
    }, 10000)) << "the marker arrives last";
    if (! bytes.empty() && bytes.back() == marker)
        bytes.pop_back();
    fixture.m_Backend.clearRecords();
    return bytes;
}

class AudioCallback : public ProcessorFixture
{
public:
    AudioCallback()
    {
        processor().setPlayHead(&m_Head);
        processor().setRateAndBufferSizeDetails(kRate, kBlock);   // as the host's wrapper does
        processor().prepareToPlay(kRate, kBlock);
    }

    ~AudioCallback() override
    {
        if (m_Processor != nullptr)
            processor().setPlayHead(nullptr);
    }

    // One block with the host's events; returns what the processor hands back to the host.
    juce::MidiBuffer block(const std::vector<std::pair<juce::MidiMessage, int>>& events = {}, int samples = kBlock)
    {
        juce::AudioBuffer<float> audio(2, samples);
        audio.clear();
        juce::MidiBuffer midi;
        for (const auto& [message, position] : events)
            midi.addEvent(message, position);
        processor().processBlock(audio, midi);
        return midi;
    }

    static std::vector<std::string> describe(const juce::MidiBuffer& midi)
    {
        std::vector<std::string> out;
        for (const auto e : midi)
            out.push_back(juce::String::toHexString(e.data, e.numBytes, 0).toUpperCase().toStdString() + "@"
                          + std::to_string(e.samplePosition));
        return out;
    }

    void setOutputDelay(int ms)
    {
        state().m_DelayMode = 0;
        state().m_UserDelays[1] = ms;   // 48 kHz
    }

    RunningPlayHead m_Head { false };
};

} // namespace

TEST_F(AudioCallback, AudioPassesThroughUnchanged)
{
    juce::AudioBuffer<float> audio(2, kBlock);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < kBlock; ++i)
            audio.setSample(ch, i, 0.001f * (float) (i + ch * 7));
    juce::AudioBuffer<float> copy(audio);
    juce::MidiBuffer midi;
    processor().processBlock(audio, midi);
    for (int ch = 0; ch < 2; ++ch)
        EXPECT_EQ(std::memcmp(audio.getReadPointer(ch), copy.getReadPointer(ch), sizeof(float) * kBlock), 0);
    EXPECT_EQ(state().m_SampleRate.load(), 48000.0);
    EXPECT_EQ(state().m_RateIndex.load(), 1);
}

TEST_F(AudioCallback, SampleRateIndexes)
{
    const std::pair<double, int> rates[] = { { 44100.0, 0 }, { 48000.0, 1 }, { 88200.0, 2 }, { 96000.0, 3 },
                                             { 176400.0, 4 }, { 192000.0, 5 }, { 32000.0, 0 }, { 48000.7, 1 } };
    for (const auto& [rate, index] : rates)
    {
        processor().setRateAndBufferSizeDetails(rate, kBlock);
        processor().prepareToPlay(rate, kBlock);
        EXPECT_EQ(state().m_RateIndex.load(), index) << rate;
        EXPECT_EQ(state().m_SampleRate.load(), (double) (int) rate);
    }
}

TEST_F(AudioCallback, ThruFilterAndProgramSelection)
{
    openOutput();
    state().m_Bank = 1;
    state().m_Program = 3;
    codes();

    const juce::uint8 sysex[] = { 0xF0, 0x7D, 0x01, 0xF7 };
    const auto returned = block({ { juce::MidiMessage::noteOn(1, 60, (juce::uint8) 100), 0 },
                                  { juce::MidiMessage::controllerEvent(1, 7, 100), 1 },
                                  { juce::MidiMessage::controllerEvent(1, 98, 5), 2 },
                                  { juce::MidiMessage::controllerEvent(1, 6, 5), 3 },
                                  { juce::MidiMessage::controllerEvent(1, 38, 5), 4 },
                                  { juce::MidiMessage::controllerEvent(1, 99, 5), 5 },
                                  { juce::MidiMessage::controllerEvent(1, 0, 5), 6 },
                                  { juce::MidiMessage::programChange(1, 3), 7 },
                                  { juce::MidiMessage::programChange(1, 5), 8 },
                                  { juce::MidiMessage(sysex, 4), 9 },
                                  { juce::MidiMessage::pitchWheel(2, 8192), 10 },
                                  { juce::MidiMessage::noteOff(1, 60), 11 } });
    EXPECT_EQ(returned.getNumEvents(), 0) << "none of the host's events goes back to it";

    // One stream in the block's order, the program selection at its own position among the
    // thru (the same program again selects nothing), handed over by the timed output so that the
    // audio thread takes no lock of the ports.
    const auto all = waitForSent(8);
    std::vector<Bytes> out;
    for (const auto& sentEvent : all)
        out.push_back(sentEvent.bytes);
    EXPECT_EQ(out, (std::vector<Bytes> { { 0x90, 60, 100 }, { 0xB0, 7, 100 }, { 0xB0, 0, 5 }, { 0xB0, 0x20, 0x01 }, { 0xC0, 0x05 },
                                         { 0xF0, 0x7D, 0x01, 0xF7 }, { 0xE1, 0x00, 0x40 }, { 0x80, 60, 0 } }));
    EXPECT_EQ(state().m_Bank.load() * 99 + state().m_Program.load(), 104);

    // The audio thread hands the program over: the message thread's next beat loads it into the
    // edit buffer and posts its code then, after the block's own.
    const auto& program = state().m_Banks[1]->m_Data;
    ASSERT_TRUE(Wait::until([&] {
        return std::memcmp(state().m_PresetBank->m_Patch.begin(), program.begin() + 5 * 1024, 1024) == 0;
    }, 10000, true)) << "program 1:5 in the edit buffer";
    EXPECT_EQ(codes(), (std::vector<juce::uint32> { UpdateCode::noteOn(1, 60, 100), UpdateCode::controller(1, 7, 100),
                                                    UpdateCode::controller(1, 98, 5), UpdateCode::controller(1, 6, 5),
                                                    UpdateCode::controller(1, 38, 5), UpdateCode::controller(1, 99, 5),
                                                    UpdateCode::pitchBend(2, 8192), UpdateCode::noteOff(1, 60), 0x11000000 }));

    // Controller 32 selects a bank; the same bank again does nothing.
    m_Backend.clearRecords();
    block({ { juce::MidiMessage::controllerEvent(1, 32, 2), 0 }, { juce::MidiMessage::controllerEvent(1, 32, 2), 1 } });
    EXPECT_EQ(state().m_Bank.load(), 2);
    EXPECT_EQ(state().m_Program.load(), 5);
    EXPECT_EQ(sentBeforeMarker(*this), (std::vector<Bytes> { { 0xB0, 0x20, 0x02 }, { 0xC0, 0x05 } }));
}

TEST_F(AudioCallback, ThruOffOrNoOutputForwardsNothing)
{
    block({ { juce::MidiMessage::noteOn(1, 60, (juce::uint8) 100), 0 } });
    openOutput();
    state().m_ThruToDevice = false;
    block({ { juce::MidiMessage::noteOn(1, 60, (juce::uint8) 100), 0 } });
    EXPECT_EQ(codes().size(), 2u) << "the screen still follows";
    EXPECT_TRUE(sentBeforeMarker(*this).empty());
}

TEST_F(AudioCallback, ForwardedMidiLeavesAfterTheOutputDelayInOrder)
{
    openOutput();
    setOutputDelay(66);
    const double before = juce::Time::getMillisecondCounterHiRes();
    block({ { juce::MidiMessage::noteOn(1, 60, (juce::uint8) 100), 0 }, { juce::MidiMessage::noteOn(1, 62, (juce::uint8) 100), 100 },
            { juce::MidiMessage::noteOn(1, 64, (juce::uint8) 100), 511 } });
    const double after = juce::Time::getMillisecondCounterHiRes();
    // The next block at once, faster than real time: its note-off must not overtake the note-on.
    block({ { juce::MidiMessage::noteOff(1, 64), 0 } });

    const auto out = waitForSent(4);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_GE(out[0].dueMs, before + 66.0);
    EXPECT_LE(out[0].dueMs, after + 66.0);
    EXPECT_NEAR(out[1].dueMs - out[0].dueMs, 100.0 / 48.0, 0.01);
    EXPECT_EQ(out[3].bytes, (Bytes { 0x80, 64, 0 }));
    EXPECT_GE(out[3].dueMs, out[2].dueMs);
}

TEST_F(AudioCallback, ClockFromTheHostTransport)
{
    openOutput();
    state().m_ClockSend = true;
    processor().prepareToPlay(kRate, kBlock);

    // Each call works from the position captured at the end of the one before.
    block();                  // defaults, the first call: a jump from nowhere, stopped at 0
    m_Head.playing = true;
    block();                  // stopped at 0 as captured: nothing
    m_Head.ppq = 512.0 / 24000.0;
    block();                  // running from 0: continue and the first tick
    m_Head.playing = false;
    m_Head.ppq = 1024.0 / 24000.0;
    block();                  // tick at sample 488
    block();                  // stopped: stop and song position 1 (ceil(4 x 0.0427))

    const auto out = waitForSent(7);
    std::vector<Bytes> bytes;
    for (const auto& s : out)
        bytes.push_back(s.bytes);
    EXPECT_EQ(bytes, (std::vector<Bytes> { { 0xFC }, { 0xF2, 0, 0 }, { 0xFB }, { 0xF8 }, { 0xF8 }, { 0xFC }, { 0xF2, 1, 0 } }));
    EXPECT_GE(out[4].dueMs - out[3].dueMs, 488.0 / 48.0 - 0.01);
}

TEST_F(AudioCallback, ClockSwitchedOffOrWithoutOutputReachesNothing)
{
    m_Head.playing = true;
    block();
    block();
    EXPECT_EQ(processor().m_Clock.m_LastPpq, -999.0) << "no output: the clock holder stays untouched";

    openOutput();
    state().m_ClockSend = false;
    block();
    block();
    EXPECT_TRUE(sentBeforeMarker(*this).empty());
    EXPECT_TRUE(processor().m_Clock.m_WasPlaying) << "the holder still follows the transport";

    // Tempo 0: transport messages only, no timing clock and no division by zero.
    state().m_ClockSend = true;
    processor().prepareToPlay(kRate, kBlock);
    m_Head.bpm = 0.0;
    m_Head.ppq = 8.0;
    block();   // still the position captured before
    // What it sends has left before the records are cleared: the transport stood still while
    // playing, a jump back to 0 (stop, song position, continue), and the tick on the beat.
    waitForSent(4);
    EXPECT_EQ(sentBytes(), (std::vector<Bytes> { { 0xFC }, { 0xF2, 0x00, 0x00 }, { 0xFB }, { 0xF8 } }));
    m_Backend.clearRecords();
    block();
    block();
    EXPECT_EQ(sentBeforeMarker(*this), (std::vector<Bytes> { { 0xFC }, { 0xF2, 0x20, 0x00 }, { 0xFB } })) << "jump to 8: no ticks";
}

TEST_F(AudioCallback, InstrumentNotesSpreadOverTheBlock)
{
    {
        const juce::ScopedLock sl(state().m_ListenerLock);
        state().m_HostMidi.addEvent(juce::MidiMessage::noteOn(1, 60, (juce::uint8) 90), 1000);
        state().m_HostMidi.addEvent(juce::MidiMessage::noteOn(1, 62, (juce::uint8) 90), 1005);
        state().m_HostMidi.addEvent(juce::MidiMessage::noteOff(1, 60), 1010);
    }
    EXPECT_EQ(describe(block()), (std::vector<std::string> { "903C5A@0", "903E5A@233", "803C00@465" }));
    EXPECT_TRUE(block().isEmpty()) << "handed over once";

    // One note alone lands at the start; the notes of a zero-length block too.
    state().SendVST3_Message(juce::MidiMessage::noteOn(1, 70, (juce::uint8) 1));
    EXPECT_EQ(describe(block()), (std::vector<std::string> { "904601@0" }));
    state().SendVST3_Message(juce::MidiMessage::noteOn(1, 71, (juce::uint8) 1));
    EXPECT_EQ(describe(block({}, 0)), (std::vector<std::string> { "904701@0" }));
}

TEST_F(AudioCallback, InstrumentNotesOlderThan500msAreDropped)
{
    {
        const juce::ScopedLock sl(state().m_ListenerLock);
        state().m_HostMidiBase = juce::Time::getMillisecondCounter() - 700;
        state().m_HostMidi.addEvent(juce::MidiMessage::noteOn(1, 60, (juce::uint8) 90), 0);
        state().m_HostMidi.addEvent(juce::MidiMessage::noteOn(1, 61, (juce::uint8) 90), 650);
    }
    state().SendVST3_Message(juce::MidiMessage::noteOff(1, 61));
    const auto notes = describe(block());
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[0].substr(0, 6), "903D5A");
    EXPECT_EQ(notes[1].substr(0, 6), "803D00");
}

class ControlEditionCallback : public ControlProcessorFixture
{
};

TEST_F(ControlEditionCallback, TakesAndGivesNoHostMidi)
{
    openOutput();
    state().m_ClockSend = true;
    processor().prepareToPlay(kRate, kBlock);
    codes();
    juce::AudioBuffer<float> audio(2, kBlock);
    audio.clear();
    audio.setSample(0, 10, 0.5f);
    juce::MidiBuffer midi;
    midi.addEvent(juce::MidiMessage::noteOn(1, 60, (juce::uint8) 100), 0);
    midi.addEvent(juce::MidiMessage::programChange(1, 9), 1);
    processor().processBlock(audio, midi);
    processor().processBlock(audio, midi);

    EXPECT_TRUE(midi.isEmpty());
    EXPECT_EQ(audio.getSample(0, 10), 0.5f);
    state().SendVST3_Message(juce::MidiMessage::noteOn(1, 60, (juce::uint8) 100));
    processor().processBlock(audio, midi);
    EXPECT_TRUE(midi.isEmpty()) << "no host route in this edition";
    EXPECT_TRUE(codes().empty());
    EXPECT_EQ(state().m_Program.load(), 0);
    EXPECT_TRUE(sentBeforeMarker(*this).empty()) << "no clock, no thru";
}
