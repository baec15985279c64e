// The processor's 882 host parameters: names, texts and values, host automation, screen and
// instrument edits reported to the host inside gestures, and the host-parameter queue.

#include "support/ProcessorFixture.h"

#include "device/UpdateCode.h"

#include <algorithm>
#include <cmath>
#include <functional>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE("-Wdeprecated-declarations")

namespace
{
using Event = HostLog::Event;
constexpr auto begin = HostLog::begin;
constexpr auto value = HostLog::value;
constexpr auto end = HostLog::end;

Bytes nrpn(int number, int v)
{
    return { 0xB0, 0x63, (juce::uint8) ((number >> 7) & 0x7F), 0xB0, 0x62, (juce::uint8) (number & 0x7F),
             0xB0, 0x06, (juce::uint8) ((v / 128) & 0x7F), 0xB0, 0x26, (juce::uint8) (v & 0x7F) };
}

Bytes joined(const std::vector<Bytes>& messages)
{
    Bytes all;
    for (const auto& m : messages)
        all.insert(all.end(), m.begin(), m.end());
    return all;
}

// A timer that runs its callback once.
class OneShot : private juce::Timer
{
public:
    explicit OneShot(std::function<void()> call) : m_Call(std::move(call)) {}
    ~OneShot() override { stopTimer(); }
    using juce::Timer::startTimer;
    bool ran = false;

private:
    void timerCallback() override
    {
        stopTimer();
        ran = true;
        m_Call();
    }
    std::function<void()> m_Call;
};

class HostParameters : public ProcessorFixture
{
public:
    juce::uint8& editByte(int id) { return state().m_PresetBank->m_Patch.getReference(id); }

    void queueParameterEntry(int id, int v)
    {
        {
            const juce::ScopedLock sl(state().m_HostParamLock);
            state().m_HostParamQueue.add(id << 16 | v);
        }
        state().sendChangeMessage();
    }

    // Runs the message loop until the change messages have drained the host-parameter queue.
    bool queueDrained()
    {
        return Wait::until([&] {
            const juce::ScopedLock sl(state().m_HostParamLock);
            return state().m_HostParamQueue.isEmpty();
        }, 10000, true);
    }

    // Runs the message loop, adding what the host hears to heard, until done(heard) holds.
    bool hearUntil(std::vector<Event>& heard, const std::function<bool(const std::vector<Event>&)>& done)
    {
        return Wait::until([&] {
            const auto more = m_Host.take();
            heard.insert(heard.end(), more.begin(), more.end());
            return done(heard);
        }, 10000, true);
    }

    // What the host hears until the gesture timer has run once more: a gesture begun now on a
    // parameter the tests leave alone ends on that run, and any end an earlier run still owed
    // comes by then. The marker's own events are left out.
    std::vector<Event> heardUntilTheGestureTimerRunsAgain()
    {
        constexpr int markerId = 3;
        const int marker = state().m_IdToHost[markerId];
        processor().CHANGE_PARAMETER(markerId, editByte(markerId) == 1 ? 2 : 1, false, false, false);
        std::vector<Event> heard;
        EXPECT_TRUE(hearUntil(heard, [&](const std::vector<Event>& h) { return ends(h, marker) > 0; })) << "the gesture timer ran";
        heard.erase(std::remove_if(heard.begin(), heard.end(), [&](const Event& e) { return e.index == marker; }), heard.end());
        return heard;
    }

    static long ends(const std::vector<Event>& events, int index)
    {
        return std::count(events.begin(), events.end(), Event { end, index, 0 });
    }
    static long begins(const std::vector<Event>& events, int index)
    {
        return std::count(events.begin(), events.end(), Event { begin, index, 0 });
    }
};
} // namespace

TEST_F(HostParameters, NamesOfEveryKind)
{
    auto& p = processor();
    EXPECT_EQ(p.getNumParameters(), 882);
    const std::pair<int, const char*> names[] = {
        { 0, "A Pitch 1" },     { 310, "B Pitch 1" },  { 618, "Program No." }, { 619, "Slider 1" },
        { 623, "SlidLatch 2" }, { 624, "CC# 0" },      { 625, "MOD WHEEL" },   { 630, "CC# 6" },
        { 631, "VOLUME" },      { 751, "CC# 127" },    { 752, "AT# 0" },       { 879, "AT# 127" },
        { 880, "PITCHBEND" },   { 881, "CHANNELPRESS" }, { 882, "" },          { -1, "" },
    };
    for (const auto& [index, name] : names)
        EXPECT_EQ(p.getParameterName(index), juce::String(name)) << index;

    for (int index = 0; index < 618; ++index)
    {
        const auto name = p.getParameterName(index);
        EXPECT_TRUE(name.startsWith(index < 310 ? "A " : "B ") && name.length() > 2) << index << " " << name;
    }
}

TEST_F(HostParameters, NewInstanceValuesAndTexts)
{
    auto& p = processor();
    EXPECT_FLOAT_EQ(p.getParameter(631), 100.0f / 127.0f);
    EXPECT_EQ(p.getParameterText(631), "100");
    for (int index = 624; index < 882; ++index)
    {
        if (index != 631)
        {
            ASSERT_TRUE(p.getParameter(index) == 0.0f && p.getParameterText(index) == "0") << index;
        }
    }
    EXPECT_EQ(p.getParameter(882), 0.0f);
    EXPECT_EQ(p.getParameterText(882), "0");
    EXPECT_EQ(p.getParameterText(5000), "0");
}

TEST_F(HostParameters, LayerValuesAreBytesOverTheirMaximumClampedForTheHost)
{
    auto& p = processor();
    editByte(1) = 60;
    EXPECT_FLOAT_EQ(p.getParameter(1), 60.0f / 120.0f);
    editByte(512) = 24;   // host 310: layer B Pitch 1, a note name
    EXPECT_EQ(p.getParameterText(310), "C2");

    // An arpeggiator note holding -1 (byte 255) and a byte above its maximum read as 1, never more.
    const int arpNoteHost = state().m_IdToHost[306];
    editByte(306) = 255;
    EXPECT_EQ(p.getParameter(arpNoteHost), 1.0f);
    EXPECT_EQ(p.getParameterText(arpNoteHost), "-1");
    editByte(1) = 250;
    EXPECT_EQ(p.getParameter(1), 1.0f);

    for (int index = 0; index < 882; ++index)
    {
        const float v = p.getParameter(index);
        ASSERT_TRUE(v >= 0.0f && v <= 1.0f) << index;
    }
}

TEST_F(HostParameters, ProgramNumberAndSliderTexts)
{
    auto& p = processor();
    state().m_Bank = 4;
    state().m_Program = 0;
    EXPECT_EQ(p.getParameterText(618), "F 1: P 1 " + state().m_Banks[4]->get_ProgramName(0));
    state().m_Bank = -1;
    state().m_Program = -1;
    EXPECT_EQ(p.getParameterText(618), "");
    state().m_Slider2 = 42;
    EXPECT_EQ(p.getParameterText(620), "42");
    state().m_Latch2 = 1;
    EXPECT_EQ(p.getParameterText(623), "ON");
    EXPECT_EQ(p.getParameterText(622), "OFF");

    EXPECT_TRUE(state().get_BankProgram_name(0).startsWith("U 1: P 1 "));
    EXPECT_TRUE(state().get_BankProgram_name(98).startsWith("U 1: P 99 "));
    EXPECT_TRUE(state().get_BankProgram_name(99).startsWith("U 2: P 1 "));
    EXPECT_TRUE(state().get_BankProgram_name(395).startsWith("U 4: P 99 "));
    EXPECT_TRUE(state().get_BankProgram_name(396).startsWith("F 1: P 1 "));
    EXPECT_EQ(state().get_BankProgram_name(791), "F 4: P 99 " + state().m_Banks[7]->get_ProgramName(98));
    EXPECT_EQ(state().get_BankProgram_name(-1), "");
    EXPECT_EQ(state().get_BankProgram_name(792), "");
}

TEST_F(HostParameters, AutomationOfControllersAftertouchPressureAndPitchBend)
{
    openOutput();
    auto& p = processor();
    p.setParameter(880, 0.5f);
    EXPECT_EQ(sentBytes(), (std::vector<Bytes> { { 0xE0, 0x00, 0x40 } })) << "8191.5 goes to the even neighbour";
    EXPECT_EQ(p.getParameterText(880), "8192");
    EXPECT_EQ(codes(), (std::vector<juce::uint32> { UpdateCode::pitchBend(1, 8192) }));
    m_Backend.clearRecords();
    p.setParameter(880, 0.5f);
    EXPECT_TRUE(sent().empty()) << "unchanged";

    state().m_Channel = 3;
    p.setParameter(631, 64.0f / 127.0f);
    p.setParameter(625, 1.0f);
    p.setParameter(752 + 60, 1.0f);
    p.setParameter(881, 10.0f / 127.0f);
    EXPECT_EQ(sentBytes(), (std::vector<Bytes> { { 0xB2, 0x07, 0x40 }, { 0xB2, 0x01, 0x7F }, { 0xA2, 0x3C, 0x7F }, { 0xD2, 0x0A } }));
    EXPECT_EQ(codes(), (std::vector<juce::uint32> { UpdateCode::controller(3, 1, 127) })) << "the wheel follows";
    EXPECT_TRUE(m_Host.take().empty()) << "the host is not told back";

    m_Backend.clearRecords();
    state().m_Channel = 17;
    p.setParameter(752, 1.0f);
    p.setParameter(881, 1.0f);
    EXPECT_TRUE(sent().empty()) << "no channel to send on";
    EXPECT_EQ(p.getParameterText(881), "127") << "stored all the same";
}

TEST_F(HostParameters, AutomationOfProgramParameters)
{
    openOutput();
    auto& p = processor();
    state().m_DelayMode = 401;   // 62 ms at 48 kHz
    state().m_RateIndex = 1;

    editByte(1) = 60;
    p.setParameter(1, 0.5f);
    EXPECT_TRUE(sent().empty() && codes().empty()) << "the byte already holds 60";

    const double before = juce::Time::getMillisecondCounterHiRes();
    p.setParameter(1, 100.0f / 120.0f);
    const auto out = sent();
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(joined(sentBytes()), nrpn(state().m_IdToNrpn[1], 100));
    EXPECT_GE(out[0].dueMs, before + 62.0 - 1.0) << "host automation leaves after the output delay";
    EXPECT_EQ(editByte(1), 100);
    EXPECT_EQ(codes(), (std::vector<juce::uint32> { UpdateCode::parameter(1, 100) }));

    // Latches change without a send; sliders send their controller.
    m_Backend.clearRecords();
    p.setParameter(622, 1.0f);
    EXPECT_EQ(state().m_Latch1.load(), 1);
    EXPECT_EQ(codes(), (std::vector<juce::uint32> { 0x1B000000 }));
    p.setParameter(619, 1.0f);
    EXPECT_EQ(state().m_Slider1.load(), 127);
    EXPECT_EQ(state().m_SentSliders[0].load(), 127);
    EXPECT_EQ(codes(), (std::vector<juce::uint32> { 0x1A000000 }));
    EXPECT_EQ(sentBytes(), (std::vector<Bytes> { { 0xB0, 0x0E, 0x7F } }));

    // Program number 104 (bank 1, program 5): controller 32 and the program change.
    m_Backend.clearRecords();
    p.setParameter(618, 104.0f / 791.0f);
    EXPECT_EQ(state().m_Bank.load(), 1);
    EXPECT_EQ(state().m_Program.load(), 5);
    EXPECT_EQ(sentBytes(), (std::vector<Bytes> { { 0xB0, 0x20, 0x01 }, { 0xC0, 0x05 } }));
    // The host holds the loaded program's values at once, and takes none of them for an edit or
    // a gesture: it changed the program itself.
    const auto heard = m_Host.take();
    for (const auto& e : heard)
        ADD_FAILURE() << "reported to the host: " << e;
    for (int index = 0; index < 618; ++index)
        ASSERT_EQ(m_Host.held(index), p.getParameter(index)) << index;
}

TEST_F(HostParameters, HostValuesOutsideZeroToOneAreTakenAtTheNearestEnd)
{
    openOutput();
    auto& p = processor();
    p.setParameter(880, 7.0f);
    p.setParameter(881, -3.0f);
    p.setParameter(631, std::nanf(""));
    EXPECT_EQ(p.getParameterText(880), "16383");
    EXPECT_EQ(p.getParameterText(881), "0");
    EXPECT_EQ(p.getParameterText(631), "0");
    p.setParameter(1, 2.0f);
    EXPECT_EQ(editByte(1), 120);
    p.setParameter(882, 1.0f);
    p.setParameter(-1, 1.0f);
}

TEST_F(HostParameters, ScreenEditInsideAGestureEndedAfter200ms)
{
    openOutput();
    auto& p = processor();
    const double changed = juce::Time::getMillisecondCounterHiRes();
    p.CHANGE_PARAMETER(5, 70, false, true, true);
    EXPECT_EQ(editByte(5), 70);
    EXPECT_EQ(m_Host.take(), (std::vector<Event> { { begin, 5, 0 }, { value, 5, 0.7f } }));
    EXPECT_EQ(joined(sentBytes()), nrpn(state().m_IdToNrpn[5], 70)) << "sent at once";
    EXPECT_EQ(sent()[0].dueMs, sent()[3].dueMs);
    EXPECT_EQ(codes(), (std::vector<juce::uint32> { UpdateCode::parameter(5, 70) }));

    std::vector<Event> heard;
    ASSERT_TRUE(hearUntil(heard, [](const std::vector<Event>& h) { return ends(h, 5) > 0; })) << "the gesture ends";
    EXPECT_GE(juce::Time::getMillisecondCounterHiRes() - changed, 190.0) << "not before its 200 ms";
    EXPECT_EQ(heard, (std::vector<Event> { { end, 5, 0 } }));
    EXPECT_TRUE(heardUntilTheGestureTimerRunsAgain().empty()) << "ended once";
}

TEST_F(HostParameters, EachGestureEnds200msAfterItsOwnLastChange)
{
    // Parameter 1 is edited once; parameter 2 keeps changing every 50 ms, as an instrument
    // sending a stream of edits does, for 700 ms and on until gesture 1 has ended (a loaded
    // machine may run the timer late). Gesture 1 ends on its own meanwhile; gesture 2 ends once,
    // after its last change.
    auto& p = processor();
    const double start = juce::Time::getMillisecondCounterHiRes();
    p.CHANGE_PARAMETER(1, 10, false, true, true);
    std::vector<Event> during, after;
    bool streaming = true;
    double endOfOne = -1.0;
    const auto collect = [&] {
        const double now = juce::Time::getMillisecondCounterHiRes();
        for (const auto& e : m_Host.take())
        {
            (streaming ? during : after).push_back(e);
            if (e == Event { end, 1, 0 } && endOfOne < 0.0)
                endOfOne = now - start;
        }
    };
    // Started with gesture 1's timer, on the same timer thread, which runs timers in the order
    // they fall due however late: gesture 1, due after 200 ms, has ended by the time this one
    // of 400 ms runs, unless it was held open.
    bool endedBeforeProbe = false;
    OneShot probe([&] {
        collect();
        endedBeforeProbe = endOfOne >= 0.0;
    });
    probe.startTimer(400);

    double longestGap = 0.0;
    double last = start;
    for (int k = 0; k < 14 || (endOfOne < 0.0 && last - start < 10000.0); ++k)
    {
        // Paces the stream; the check that depends on its timing is judged by the gaps measured.
        pump(50);
        const double now = juce::Time::getMillisecondCounterHiRes();
        longestGap = std::max(longestGap, now - last);
        last = now;
        p.CHANGE_PARAMETER(2, 20 + k % 64, false, true, true);
        collect();
    }
    streaming = false;
    ASSERT_TRUE(Wait::until([&] {
        collect();
        return probe.ran && ends(during, 1) + ends(after, 1) > 0 && ends(during, 2) + ends(after, 2) > 0;
    }, 10000, true)) << "both gestures end";
    const auto later = heardUntilTheGestureTimerRunsAgain();
    after.insert(after.end(), later.begin(), later.end());

    EXPECT_EQ(ends(during, 1), 1) << "gesture 1 ends while parameter 2 keeps changing";
    EXPECT_GE(endOfOne, 190.0) << "not before its 200 ms";
    EXPECT_TRUE(endedBeforeProbe) << "gesture 1 ended within 400 ms; it ended after " << endOfOne << " ms";
    EXPECT_EQ(ends(during, 1) + ends(after, 1), 1);
    // Its last gesture ends after the changes stop, each one it begins ends once.
    EXPECT_EQ(ends(after, 2), 1);
    EXPECT_EQ(begins(during, 2) + begins(after, 2), ends(during, 2) + ends(after, 2));
    // Judged only when the loop kept time (each change of parameter 2 within 150 ms of the one
    // before, so the gesture timer never found it 200 ms old): gesture 2 stays open until its
    // changes stop, one gesture.
    if (longestGap < 150.0)
    {
        EXPECT_EQ(ends(during, 2), 0);
    }
}

TEST_F(HostParameters, ExplicitGestureEndAndUnexposedIds)
{
    auto& p = processor();
    p.CHANGE_PARAMETER(1, 10, true, false, false);
    EXPECT_EQ(m_Host.take(), (std::vector<Event> { { begin, 1, 0 }, { value, 1, 10.0f / 120.0f }, { end, 1, 0 } }));

    // Id 64 has no host parameter: stored and posted, the host hears nothing.
    p.CHANGE_PARAMETER(64, 9, false, false, true);
    EXPECT_EQ(editByte(64), 9);
    EXPECT_TRUE(m_Host.take().empty());
    EXPECT_EQ(codes(), (std::vector<juce::uint32> { UpdateCode::parameter(64, 9) }));

    p.CHANGE_PARAMETER(1030, 1, true, true, true);
    p.CHANGE_PARAMETER(-1, 1, true, true, true);
    EXPECT_TRUE(m_Host.take().empty() && codes().empty());

    // -1 is stored as 255: the host hears what it reads back (1), and nothing is rewritten or
    // sent by the pass through setParameter.
    openOutput();
    const int arpNoteHost = state().m_IdToHost[306];
    p.CHANGE_PARAMETER(306, -1, true, false, false);
    EXPECT_EQ(editByte(306), 255);
    EXPECT_EQ(m_Host.take(), (std::vector<Event> { { begin, arpNoteHost, 0 }, { value, arpNoteHost, 1.0f }, { end, arpNoteHost, 0 } }));
    EXPECT_EQ(p.getParameter(arpNoteHost), 1.0f);
    EXPECT_EQ(p.getParameterText(arpNoteHost), "-1");
    EXPECT_TRUE(sent().empty());
    EXPECT_TRUE(codes().empty());
}

TEST_F(HostParameters, SliderAndProgramEditsFromTheScreen)
{
    openOutput();
    auto& p = processor();
    state().m_Slider1 = 33;   // the slider stores its own value before it reports
    p.CHANGE_PARAMETER(1025, 33, true, true, true);
    EXPECT_EQ(sentBytes(), (std::vector<Bytes> { { 0xB0, 0x0E, 0x21 } }));
    EXPECT_EQ(state().m_SentSliders[0].load(), 33);
    EXPECT_EQ(codes(), (std::vector<juce::uint32> { 0x1A000000, UpdateCode::parameter(1025, 33) }));

    // As the instrument's program change does: the selection is stored, then reported.
    m_Backend.clearRecords();
    state().m_Bank = 1;
    state().m_Program = 5;
    p.CHANGE_PARAMETER(1024, 104, true, true, true);
    EXPECT_EQ(sentBytes(), (std::vector<Bytes> { { 0xB0, 0x20, 0x01 }, { 0xC0, 0x05 } }));
    EXPECT_EQ(m_Host.take().back(), (Event { end, 618, 0 }));

    // Above 791 the current program again; a negative number leaves no program selected.
    m_Backend.clearRecords();
    p.CHANGE_PARAMETER(1024, 900, true, true, true);
    EXPECT_EQ(state().m_Bank.load() * 99 + state().m_Program.load(), 104);
    for (const auto& message : sentBytes())
        EXPECT_TRUE(message == (Bytes { 0xB0, 0x20, 0x01 }) || message == (Bytes { 0xC0, 0x05 }));
    p.CHANGE_PARAMETER(1024, -1, true, true, true);
    EXPECT_EQ(state().m_Bank.load(), -1);
    EXPECT_EQ(state().m_Program.load(), -1);
}

TEST_F(HostParameters, QueueDrainKeepsParameterAndHostEntriesApart)
{
    openOutput();
    auto& p = processor();
    queueParameterEntry(1, 100);     // an NRPN edit from the instrument
    queueParameterEntry(64, 5);      // not exposed to the host
    queueParameterEntry(700, 3);     // layer-B id 700, not host parameter 700
    state().Send_ParamVST3(625, 64); // the modulation wheel
    ASSERT_TRUE(queueDrained());
    // The drain tells the host at once; the timer ends the gestures later (on a loaded machine
    // maybe in the same turn of the message loop).
    std::vector<Event> heard;
    ASSERT_TRUE(hearUntil(heard, [](const std::vector<Event>& h) { return h.size() >= 9; })) << "the gestures end";
    const auto later = heardUntilTheGestureTimerRunsAgain();
    heard.insert(heard.end(), later.begin(), later.end());

    EXPECT_EQ(editByte(1), 100);
    EXPECT_EQ(editByte(64), 5);
    EXPECT_EQ(editByte(700), 3);
    EXPECT_FLOAT_EQ(p.getParameter(1), 100.0f / 120.0f);
    EXPECT_FLOAT_EQ(p.getParameter(625), 64.0f / 127.0f);
    EXPECT_EQ(p.getParameterText(700), "0") << "host value 700 untouched";
    EXPECT_TRUE(sent().empty()) << "nothing goes back to the instrument";

    const int host700 = state().m_IdToHost[700];
    const std::vector<Event> told(heard.begin(), heard.begin() + std::min<long>(6, static_cast<long>(heard.size())));
    EXPECT_EQ(told, (std::vector<Event> { { begin, 1, 0 }, { value, 1, 100.0f / 120.0f },
                                          { begin, host700, 0 }, { value, host700, 3.0f / state().m_ParMax[700] },
                                          { begin, 625, 0 }, { value, 625, 64.0f / 127.0f } }));
    EXPECT_EQ(codes(), (std::vector<juce::uint32> { UpdateCode::parameter(1, 100), UpdateCode::parameter(64, 5),
                                                    UpdateCode::parameter(700, 3) }));
    std::vector<Event> ended(heard.begin() + static_cast<long>(told.size()), heard.end());
    std::vector<Event> expected { { end, 1, 0 }, { end, host700, 0 }, { end, 625, 0 } };
    const auto byIndex = [](const Event& a, const Event& b) { return a.index < b.index; };
    std::sort(ended.begin(), ended.end(), byIndex);
    std::sort(expected.begin(), expected.end(), byIndex);
    EXPECT_EQ(ended, expected) << "each gesture ended by the timer, once";
}

TEST_F(HostParameters, InstrumentControllersReachTheQueue)
{
    state().SendVST3_Message(juce::MidiMessage::pitchWheel(1, 8192));
    state().SendVST3_Message(juce::MidiMessage::controllerEvent(1, 1, 50));
    state().SendVST3_Message(juce::MidiMessage::controllerEvent(1, 32, 2));
    state().SendVST3_Message(juce::MidiMessage::aftertouchChange(1, 60, 70));
    state().SendVST3_Message(juce::MidiMessage::channelPressureChange(1, 80));
    state().SendVST3_Message(juce::MidiMessage::programChange(1, 3));

    std::vector<int> entries;
    {
        const juce::ScopedLock sl(state().m_HostParamLock);
        entries.assign(state().m_HostParamQueue.begin(), state().m_HostParamQueue.end());
    }
    const auto host = [](int index, int v) { return MidiCntrState::MakeHostParameterEntry(index, v); };
    EXPECT_EQ(entries, (std::vector<int> { host(880, 8192), host(625, 50), host(812, 70), host(881, 80) }));
    EXPECT_EQ(codes(), (std::vector<juce::uint32> { UpdateCode::pitchBend(1, 8192), UpdateCode::controller(1, 1, 50) }));
    for (const int e : entries)
        EXPECT_TRUE(MidiCntrState::IsHostParameterEntry(e));
}

TEST_F(HostParameters, DestructionEndsEveryOpenGestureOnce)
{
    auto& p = processor();
    p.CHANGE_PARAMETER(1, 10, false, false, false);
    p.CHANGE_PARAMETER(513, 10, false, false, false);
    state().Send_ParamVST3(881, 3);
    p.changeListenerCallback(&state());   // the drain, without letting the gesture timer run
    m_Host.take();

    state().removeUpdateListener(&m_Updates);
    m_Processor.reset();
    auto ends = m_Host.take();
    std::sort(ends.begin(), ends.end(), [](const Event& a, const Event& b) { return a.index < b.index; });
    EXPECT_EQ(ends, (std::vector<Event> { { end, 1, 0 }, { end, 311, 0 }, { end, 881, 0 } }));
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
