#include "EditorHostFixture.h"
#include "Hosted.h"
#include "support/RunningPlayHead.h"

#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// A knob's value changed by host automation on the audio thread and by programs the instrument
// selects, in either order and interleaved: the window ends showing what the edit buffer holds.
// Each round lets no message run between the steps, so that what one thread posted is still queued
// when the other posts: the window must take them in the order they were posted.
TEST_F(EditorHostUser, KnobEndsShowingTheEditBufferWhicheverThreadChangedItLast)
{
    const auto golden = goldenById();
    const auto own = ownParameters(instance());
    // A playing transport: the hosting then hands automation to the processor only in its blocks,
    // on the audio thread, as during playback.
    RunningPlayHead transport;
    instance().setPlayHead(&transport);
    const auto audioBlock = [&] {
        std::thread audio([&] {
            juce::AudioBuffer<float> buffer(2, 512);
            buffer.clear();
            juce::MidiBuffer midi;
            instance().processBlock(buffer, midi);
        });
        audio.join();
    };
    audioBlock();

    openEditor();
    const auto knob = editableKnob(golden, 0, 0);
    ASSERT_TRUE(knob.has_value()) << "a knob in view";
    const auto& row = golden.at(knob->id);
    const auto editBuffer = [&] {
        const auto chunk = bankChunkOf(instance());
        return chunk.getSize() == (size_t) kBankChunkSize
                   ? (int) static_cast<const juce::uint8*>(chunk.getData())[29 + 99 * 1024 + knob->id]
                   : -1;
    };
    const auto shown = [&] {
        const auto c = control(knob->id);
        return c.has_value() ? c->value : -1;
    };

    // The value each of two programs holds for the knob, learnt once with the messages running.
    int programValue[3] = { -1, -1, -1 };
    for (const int program : { 1, 2 })
    {
        ASSERT_TRUE(m_Probes->sendProgramChange(1, 0, program));
        ASSERT_TRUE(Wait::until([&] {
            const auto lcd = find("LCD_Comp");
            return lcd.has_value() && lcd->value == program;
        }, DesktopUser::kPatienceMs, true)) << "the instrument's program " << program << " on screen";
        programValue[program] = editBuffer();
        ASSERT_TRUE(waitForShown(knob->id, programValue[program]));
    }
    int current = 2;

    // Without running messages: a program the instrument selects (the other of the two), applied
    // on the instrument's cable thread; automation applied in one audio block.
    const auto program = [&]() -> int {
        current = 3 - current;
        EXPECT_TRUE(m_Probes->sendProgramChange(1, 0, current));
        const int wanted = programValue[current];
        EXPECT_TRUE(Wait::until([&] { return editBuffer() == wanted; }, DesktopUser::kPatienceMs, false))
            << "program " << current;
        return wanted;
    };
    int lastAutomated = -1, candidate = 0;
    const auto automate = [&]() -> int {
        // Never a program's value nor the value automated last, so that every step changes it.
        do
            candidate = (candidate + 37) % (row.max + 1);
        while (candidate == programValue[1] || candidate == programValue[2] || candidate == lastAutomated);
        lastAutomated = candidate;
        own.at(row.host)->setValue((float) candidate / (float) row.max);
        audioBlock();
        EXPECT_EQ(editBuffer(), candidate) << "automation applied in the block";
        return candidate;
    };

    using Steps = std::function<int()>;
    const struct
    {
        const char* order;
        Steps run;
    } orders[] = {
        { "automation, then a program", [&] { automate(); return program(); } },
        { "a program, then automation", [&] { program(); return automate(); } },
        { "automation, a program, automation", [&] { automate(); program(); return automate(); } },
        { "a program, automation, a program", [&] { program(); automate(); return program(); } },
    };

    constexpr int kRounds = 16;
    for (int round = 0; round < kRounds; ++round)
    {
        const auto& o = orders[round % 4];
        SCOPED_TRACE("round " + std::to_string(round) + ": " + o.order);
        const int last = o.run();
        EXPECT_TRUE(Wait::until([&] { return shown() == last && editBuffer() == last; }, DesktopUser::kPatienceMs,
                                true))
            << "the knob shows " << shown() << ", the edit buffer holds " << editBuffer() << ", the last change was "
            << last;
        // Nothing still queued changes it afterwards: what was posted to the plug-in's message
        // thread before now has run.
        EXPECT_TRUE(awaitPluginMessages(*m_Probes));
        EXPECT_EQ(shown(), editBuffer());
    }
    instance().setPlayHead(nullptr);
}
