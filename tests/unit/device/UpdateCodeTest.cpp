/*
 * Tests how MidiCntrState packs MIDI and editor events into 32-bit update codes and queues them.
 * Builders put the kind in the top byte and mask each field to its own bits, and readers take the
 * fields back out. Posters queue a code only while an update listener is registered, and
 * TakeUpdateCodes drains the queue in posting order. Listener registration ignores duplicates and
 * null, and calls the most recently registered listener first.
 */
#include <gtest/gtest.h>

#include "device/MidiCntrState.h"
#include "device/UpdateCode.h"
#include "support/TempHome.h"

#include <string>
#include <thread>
#include <vector>

namespace
{
// Records every call, in order, under a name.
struct Recorder : MidiCntrStateListener, stateListener
{
    // log is a reference, so recorders built on one vector write into a single timeline that shows
    // the order of calls between them.
    Recorder(std::vector<std::string>& calls, std::string name) : log(calls), id(std::move(name)) {}
    void handle_Update(MidiCntrState*) override { log.push_back(id + ".update"); }
    void update_GUI_asyn() override { log.push_back(id + ".asyn"); }
    void update_GUI_norm(unsigned) override { log.push_back(id + ".norm"); }

    std::vector<std::string>& log;
    std::string id;
};

class UpdateCodes : public ::testing::Test
{
protected:
    // Declared before state, so the temporary home already exists while state is constructed and
    // outlives it.
    TempHome home;
    MidiCntrState state;
    std::vector<std::string> calls;
    // Declared after calls, so the vector it binds by reference is already constructed.
    Recorder window { calls, "window" };

    // No code is queued until an update listener is registered, so the tests that drain codes call
    // this first.
    void open() { state.addUpdateListener(&window), state.addStateListener(&window); }
    std::vector<juce::uint32> drain()
    {
        // TakeUpdateCodes empties the queue, so a second drain returns only codes posted since the
        // first.
        const auto codes = state.TakeUpdateCodes();
        return std::vector<juce::uint32>(codes.begin(), codes.end());
    }
};
} // namespace

TEST(UpdateCode, EveryKindKeepsItsFieldsInTheirBits)
{
    struct Case
    {
        const char* name;
        juce::uint32 code, expected;
    };
    // These expectations fix the fields: channel in bits 20 to 23; note or controller number in
    // bits 7 to 13 above a 7-bit value; a 14-bit bend; a 12-bit parameter id above an 8-bit value;
    // a 24-bit key-play command. For example, noteOn(1, 60, 100) is 0x09 << 24 | 1 << 20 | 60 << 7
    // | 100 = 0x09101E64.
    const Case cases[] = {
        { "note off", UpdateCode::noteOff(2, 60), 0x0820003C },
        { "note on", UpdateCode::noteOn(1, 60, 100), 0x09101E64 },
        { "controller", UpdateCode::controller(1, 1, 64), 0x0B1000C0 },
        { "controller on 16", UpdateCode::controller(16, 7, 127), 0x0B0003FF },
        { "pitch bend", UpdateCode::pitchBend(3, 8192), 0x0E302000 },
        { "parameter -1", UpdateCode::parameter(306, -1), 0x100132FF },
        { "parameter 255", UpdateCode::parameter(32, 255), 0x100020FF },
        { "parameter 1029", UpdateCode::parameter(1029, 1), 0x10040501 },
        { "edit buffer", UpdateCode::plain(UpdateCode::EditBufferReplaced), 0x11000000 },
        { "progress", UpdateCode::bankProgress(5, 98), 0x17000562 },
        { "latch 2", UpdateCode::sliderLatch(1), 0x1B100000 },
        { "key play", UpdateCode::keyPlay(735), 0x210002DF },
        // Out-of-range fields are cut to their bits and never reach the kind.
        { "channel 17", UpdateCode::controller(17, 1, 64), 0x0B1000C0 },
        { "channel -1", UpdateCode::noteOff(-1, 60), 0x08F0003C },
        { "value 300", UpdateCode::controller(1, 1, 300), 0x0B1000AC },
        { "note 200", UpdateCode::noteOn(1, 200, -1), 0x0910247F },
        { "bend -1", UpdateCode::pitchBend(1, -1), 0x0E103FFF },
        { "parameter id 5000", UpdateCode::parameter(5000, 0x1234), 0x10038834 },
        { "progress 300/300", UpdateCode::bankProgress(300, 300), 0x17002C2C },
        { "key play huge", UpdateCode::keyPlay(-1), 0x21FFFFFF },
    };
    for (const auto& c : cases)
    {
        // Masking example: controller(1, 1, 300) keeps 300 & 0x7F = 44, so the low bits are 1 << 7
        // | 44 = 0xAC. parameter(5000, 0x1234) keeps the id 5000 & 0xFFF = 0x388 and the value
        // 0x34.
        EXPECT_EQ(c.code, c.expected) << c.name;
        // kind() reads the top byte, which is why a masked field can never change it.
        EXPECT_EQ(UpdateCode::kind(c.code), c.expected >> 24) << c.name;
    }
}

TEST_F(UpdateCodes, PostersQueueMaskedCodesWhileAWindowListens)
{
    open();
    state.Internal_ControlChange(1, 1, 64);
    // Channel 16 is masked to 0, giving 7 << 7 | 100 = 0x0B0003E4.
    state.Internal_ControlChange(16, 7, 100);
    // 33 & 0xF is 1 and 200 & 0x7F is 72, so the low bits are 2 << 7 | 72, giving 0x0B100148.
    state.Internal_ControlChange(33, 2, 200);   // channel and value masked
    state.Internal_ControlChange(1, 128, 0);    // posts nothing
    // A controller number outside 0 to 127 posts nothing, whereas an out-of-range channel or value
    // is masked. The NoteOff calls below show the same rule for notes.
    state.Internal_ControlChange(1, -1, 0);
    state.Internal_NoteOff(2, 60);
    state.Internal_NoteOff(1, 128);
    state.Internal_NoteOff(1, -5);
    state.Internal_UpdInt(UpdateCode::parameter(306, -1));
    state.Internal_UpdInt(0x11000000);

    const std::vector<juce::uint32> expected { 0x0B1000C0, 0x0B0003E4, 0x0B100148, 0x0820003C, 0x100132FF, 0x11000000 };
    EXPECT_EQ(drain(), expected);
    EXPECT_EQ(calls.size(), expected.size()) << "one handle_Update per code posted";
    EXPECT_TRUE(drain().empty()) << "draining empties the queue";
}

TEST_F(UpdateCodes, CodesFromEveryThreadKeepTheOrderTheyWerePosted)
{
    // This thread plays the host's audio callback: a host-automation value, then a program from
    // the instrument's thread, then another value, then the screen's section choice. Drained in
    // that order, so the program replaces only the older value on screen.
    open();
    // This thread is marked as the audio thread, yet codes posted from it and from other threads
    // still land in one queue in posting order.
    state.SetAudioThread();
    // Each join finishes the other thread's post before this thread posts again, which fixes the
    // posting order.
    const auto elsewhere = [this](juce::uint32 code) { std::thread([&] { state.Internal_UpdInt(code); }).join(); };
    const auto value40 = UpdateCode::parameter(5, 40);
    const auto program = UpdateCode::plain(UpdateCode::EditBufferReplaced);
    const auto value41 = UpdateCode::parameter(5, 41);
    const auto section = UpdateCode::keyPlay(735);
    state.Internal_UpdInt(value40);
    elsewhere(program);
    state.Internal_UpdInt(value41);
    elsewhere(section);
    state.Internal_NoteOff(1, 60);

    const std::vector<juce::uint32> expected { value40, program, value41, section, UpdateCode::noteOff(1, 60) };
    EXPECT_EQ(drain(), expected);
}

TEST_F(UpdateCodes, KeyPlayCommandsGoToStateListenersOnly)
{
    open();
    struct Case
    {
        int command, type;
        juce::uint32 code;   // 0: nothing posted
    };
    // Commands 623 to 625 post themselves whatever the type. Command 726 posts 726 plus a type
    // from 0 to 9, so 726/9 gives 735 (0x2DF). Other types, command 700, and the neighbours 622
    // and 727 post nothing.
    const Case cases[] = {
        { 623, 0, 0x2100026F }, { 624, 99, 0x21000270 }, { 625, -4, 0x21000271 }, { 726, 0, 0x210002D6 },
        { 726, 3, 0x210002D9 }, { 726, 9, 0x210002DF }, { 726, 10, 0 }, { 726, -1, 0 }, { 700, 0, 0 },
        { 622, 0, 0 }, { 727, 1, 0 },
    };
    for (const auto& c : cases)
    {
        calls.clear();
        // A posted key-play code lands in the update queue but reaches the window only through
        // update_GUI_asyn, with no handle_Update call.
        state.KeyPlayCommand(c.command, c.type);
        if (c.code == 0)
        {
            EXPECT_TRUE(drain().empty()) << c.command << "/" << c.type;
            EXPECT_TRUE(calls.empty());
        }
        else
        {
            EXPECT_EQ(drain(), std::vector<juce::uint32>({ c.code })) << c.command << "/" << c.type;
            EXPECT_EQ(calls, std::vector<std::string>({ "window.asyn" }));
        }
    }
}

TEST_F(UpdateCodes, NothingIsQueuedWithoutAnUpdateListener)
{
    // With only a state listener registered, key-play commands still reach the window, but no code
    // of any kind is queued.
    state.addStateListener(&window);
    for (int i = 0; i < 1000; ++i)
    {
        state.Internal_UpdInt(0x11000000);
        state.Internal_ControlChange(1, 1, i);
        state.KeyPlayCommand(623, 0);
    }
    EXPECT_TRUE(drain().empty());
    EXPECT_EQ(calls.size(), 1000u) << "state listeners are still told of key-play commands";

    // open() adds the window as a state listener a second time, which the last test shows is
    // ignored.
    open();
    state.Internal_UpdInt(0x12000000);
    // Removing the update listener stops new codes from being queued but leaves the codes already
    // waiting.
    state.removeUpdateListener(&window);
    state.Internal_UpdInt(0x13000000);
    EXPECT_EQ(drain(), std::vector<juce::uint32>({ 0x12000000 })) << "a code queued before the window left waits";
}

TEST_F(UpdateCodes, ListenersAreCalledLastRegisteredFirstAndEnteredOnce)
{
    Recorder a { calls, "a" }, b { calls, "b" };
    state.addUpdateListener(&a);
    state.addUpdateListener(&b);
    // Adding a listener again, or adding nullptr, still leaves one entry per listener.
    state.addUpdateListener(&a);
    state.addStateListener(&a);
    state.addStateListener(&b);
    state.addStateListener(&b);
    state.addUpdateListener(nullptr);
    EXPECT_EQ(state.m_UpdateListeners.size(), 2);
    EXPECT_EQ(state.m_stateListeners.size(), 2);

    state.Internal_UpdInt(0x11000000);
    state.KeyPlayCommand(726, 1);
    // b was registered last, so it is called before a in both lists.
    EXPECT_EQ(calls, std::vector<std::string>({ "b.update", "a.update", "b.asyn", "a.asyn" }));

    calls.clear();
    state.removeUpdateListener(&b);
    state.removeStateListener(&a);
    state.removeStateListener(&a);
    state.Internal_NoteOff(1, 1);
    state.KeyPlayCommand(623, 0);
    EXPECT_EQ(calls, std::vector<std::string>({ "a.update", "b.asyn" }));

    struct Cable : CableListener
    {
        void CHANGE_PARAMETER(int, int, bool, bool, bool) override {}
    } cable;
    state.addCableListener(&cable);
    state.addCableListener(&cable);
    EXPECT_EQ(state.m_CableListeners.size(), 1);
    state.removeCableListener(&cable);
    EXPECT_TRUE(state.m_CableListeners.isEmpty());
}

TEST(UpdateCode, ReadersGiveBackWhatTheBuildersWrote)
{
    struct Case
    {
        const char* name;
        int got, expected;
    };
    // Channel 16 reads back as 0 and value -1 as 255 because the builders keep only each field's
    // bits; the readers cannot restore what masking dropped.
    const Case cases[] = {
        { "note off channel", UpdateCode::channel(UpdateCode::noteOff(2, 60)), 2 },
        { "note off note", UpdateCode::noteOffNote(UpdateCode::noteOff(2, 60)), 60 },
        { "note on note", UpdateCode::noteOnNote(UpdateCode::noteOn(1, 60, 100)), 60 },
        { "note on velocity", UpdateCode::noteOnVelocity(UpdateCode::noteOn(1, 60, 100)), 100 },
        { "channel 16 reads as 0", UpdateCode::channel(UpdateCode::controller(16, 7, 127)), 0 },
        { "controller number", UpdateCode::controllerNumber(UpdateCode::controller(1, 7, 127)), 7 },
        { "controller value", UpdateCode::controllerValue(UpdateCode::controller(1, 7, 127)), 127 },
        { "pitch bend", UpdateCode::pitchBendValue(UpdateCode::pitchBend(3, 16383)), 16383 },
        { "parameter id", UpdateCode::parameterId(UpdateCode::parameter(1029, 1)), 1029 },
        { "parameter -1", UpdateCode::parameterValue(UpdateCode::parameter(306, -1)), 255 },
        { "progress bank", UpdateCode::progressBank(UpdateCode::bankProgress(5, 98)), 5 },
        { "progress program", UpdateCode::progressProgram(UpdateCode::bankProgress(5, 98)), 98 },
        { "latch", UpdateCode::sliderLatchIndex(UpdateCode::sliderLatch(1)), 1 },
        { "key play", UpdateCode::keyPlayCommand(UpdateCode::keyPlay(735)), 735 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.name;
}
