#include <gtest/gtest.h>

#include "support/KeyboardFixture.h"
#include "support/PanelMouse.h"
#include "support/TestEdition.h"
#include "params/Numbering.h"
#include "widgets/KeyBrd.h"
#include "widgets/KeyOverlay.h"
#include "widgets/KeyPlayClass.h"
#include "widgets/KeyPlayListener.h"
#include "widgets/MenuRunner.h"
#include "widgets/OctaveKeyClass.h"
#include "widgets/PianoKey.h"
#include "widgets/PianoPad.h"
#include "widgets/VelIndClass.h"
#include "widgets/WheelCnt.h"

#include <functional>
#include <memory>
#include <set>

namespace
{
using Keyboards = KeyboardFixture;

// Keys of the computer keyboard as a test holds them: pressed keys stay held until let go.
class Fingers
{
public:
    explicit Fingers(KeyPlayClass& player) : m_Player(player)
    {
        m_Player.m_KeyHeld = [this](int code) { return m_Held.count(code) != 0; };
    }

    bool down(juce::juce_wchar c)
    {
        m_Held.insert(static_cast<int>(c));
        m_Player.keyStateChanged(true);
        return m_Player.keyPressed(juce::KeyPress(static_cast<int>(c), {}, c));
    }
    bool press(int keyCode) { return m_Player.keyPressed(juce::KeyPress(keyCode)); }
    // Lets go of c; the strip then releases at most one note per key event, as the system gives
    // one event per key.
    void up(juce::juce_wchar c)
    {
        m_Held.erase(static_cast<int>(c));
        m_Player.keyStateChanged(false);
    }
    void tap(juce::juce_wchar c)
    {
        down(c);
        up(c);
    }

private:
    KeyPlayClass& m_Player;
    std::set<int> m_Held;
};

int noteOnCount(const std::vector<Sent>& messages)
{
    int n = 0;
    for (const auto& m : messages)
        n += (m.status & 0xF0) == 0x90 ? 1 : 0;
    return n;
}
} // namespace

// ---- piano keys --------------------------------------------------------------------------------

TEST_F(Keyboards, PianoHitTestAtEveryScale)
{
    PianoPad pad(&state());
    struct Case
    {
        float scale;
        int x, y, key;
    };
    const Case cases[] = {
        // Upper zone: black keys win; the white key right of a black one starts 2 px past it.
        { 1.0f, 20, 50, 1 }, { 1.0f, 32, 50, 1 }, { 1.0f, 33, 50, 2 }, { 1.0f, 0, 0, 0 }, { 1.0f, 195, 50, 13 },
        { 1.0f, 208, 50, 14 }, { 1.0f, 20, 99, 1 },
        // Lower zone: white keys only.
        { 1.0f, 20, 100, 0 }, { 1.0f, 20, 120, 0 }, { 1.0f, 24, 120, 0 }, { 1.0f, 25, 120, 2 }, { 1.0f, 949, 140, 64 },
        { 0.7f, 14, 35, 1 }, { 0.7f, 22, 35, 1 }, { 0.7f, 23, 35, 2 }, { 0.7f, 14, 69, 1 }, { 0.7f, 14, 70, 0 },
        { 0.7f, 16, 84, 0 }, { 0.7f, 17, 84, 2 },
        { 1.5f, 30, 75, 1 }, { 1.5f, 48, 75, 1 }, { 1.5f, 49, 75, 2 }, { 1.5f, 30, 149, 1 }, { 1.5f, 30, 150, 0 },
        { 1.5f, 36, 180, 0 }, { 1.5f, 37, 180, 2 },
    };
    for (const auto& c : cases)
    {
        pad.ScaleMe(c.scale);
        EXPECT_EQ(pad.m_Overlay->KeyAt(c.x, c.y), c.key) << c.x << "," << c.y << " at " << c.scale;
    }
}

TEST_F(Keyboards, PianoLaysOutSixtyFiveKeysForItsScale)
{
    PianoPad pad(&state());
    ASSERT_EQ(pad.m_Keys.size(), 65);
    int whites = 0;
    for (auto* key : pad.m_Keys)
        whites += key->m_Type == 0 ? 1 : 0;
    EXPECT_EQ(whites, 38);
    const struct
    {
        float scale;
        juce::Rectangle<int> pad, key1, key13;
    } cases[] = {
        { 1.0f, { 232, 20, 950, 151 }, { 15, 0, 16, 100 }, { 190, 0, 16, 100 } },
        { 0.7f, { 162, 14, 646, 105 }, { 10, 0, 11, 70 }, { 129, 0, 11, 70 } },
        { 1.5f, { 348, 30, 1406, 226 }, { 22, 0, 24, 150 }, { 281, 0, 24, 150 } },
    };
    for (const auto& c : cases)
    {
        pad.ScaleMe(c.scale);
        EXPECT_EQ(pad.getBounds(), c.pad) << c.scale;
        EXPECT_EQ(pad.m_Keys[1]->getBounds(), c.key1) << c.scale;
        EXPECT_EQ(pad.m_Keys[13]->getBounds(), c.key13) << c.scale;
        EXPECT_EQ(pad.m_Overlay->getBounds(), juce::Rectangle<int>(0, 0, c.pad.getWidth(), (int) (152 * c.scale)));
    }
}

// The same spot on a key plays the same velocity at every zoom; the fader's fixed velocity wins
// above 5.
TEST_F(Keyboards, VelocityFromThePressHeightInUnscaledPixels)
{
    PianoPad pad(&state());
    state().m_Velocity = 0;
    struct Case
    {
        int key, unscaledY, velocity;
    };
    const Case cases[] = {
        { 0, 150, 124 }, { 0, 100, 60 }, { 0, 40, 5 }, { 0, 50, 5 }, { 1, 50, 63 }, { 1, 120, 127 }, { 0, 160, -1 },
    };
    for (const float scale : { 0.7f, 1.0f, 1.5f })
    {
        pad.ScaleMe(scale);
        for (const auto& c : cases)
            EXPECT_EQ(pad.m_Keys[c.key]->VelocityAt(static_cast<int>(c.unscaledY * scale + 0.5f)), c.velocity)
                << "key " << c.key << " y " << c.unscaledY << " at " << scale;
    }
    state().m_Velocity = 6;
    for (const int y : { 0, 50, 152, 400 })
        EXPECT_EQ(pad.m_Keys[0]->VelocityAt(y), 6);
}

TEST_F(Keyboards, ClicksAndAGlissandoPairEveryNoteOnTheDeviceChannel)
{
    PianoPad pad(&state());
    pad.ScaleMe(1.0f);
    state().m_Octave = 4;
    state().m_Channel = 5;
    state().m_Velocity = 90;
    PanelMouse mouse(*pad.m_Overlay);

    mouse.click(20, 50);
    EXPECT_EQ(sent(), (std::vector<Sent> { noteOn(5, 49, 90), noteOff(5, 49) }));

    // C to E across D: each key is released before the next one sounds.
    mouse.press(10, 120);
    for (int x = 11; x <= 70; ++x)
        mouse.dragTo(x, 120);
    mouse.release();
    EXPECT_EQ(sent(), (std::vector<Sent> { noteOn(5, 48, 90), noteOff(5, 48), noteOn(5, 50, 90), noteOff(5, 50),
                                           noteOn(5, 52, 90), noteOff(5, 52) }));

    // A fast drag whose first event already lands two keys on still releases the pressed key.
    mouse.press(10, 120);
    mouse.dragTo(60, 120);
    mouse.dragTo(61, 120);
    mouse.release();
    EXPECT_EQ(sent(), (std::vector<Sent> { noteOn(5, 48, 90), noteOff(5, 48), noteOn(5, 52, 90), noteOff(5, 52) }));
}

TEST_F(Keyboards, AKeyReleasesTheNoteItPressedAndNeverPlaysAboveTheLastNote)
{
    PianoPad pad(&state());
    pad.ScaleMe(1.0f);
    state().m_Velocity = 100;
    PanelMouse mouse(*pad.m_Overlay);

    // The octave strip moves while the key is held.
    state().m_Octave = 2;
    mouse.press(10, 120);
    state().m_Octave = 9;
    mouse.release();
    EXPECT_EQ(sent(), (std::vector<Sent> { noteOn(1, 24, 100), noteOff(1, 24) }));
    EXPECT_FALSE(pad.m_Keys[0]->isDown());

    // Octave 9: key 19 (G) is note 127, key 20 (G#) would be 128 and is silent.
    const struct
    {
        int key;
        bool sounds;
    } cases[] = { { 19, true }, { 20, false }, { 64, false } };
    for (const auto& c : cases)
    {
        auto* key = pad.m_Keys[c.key];
        key->NoteON(10);
        EXPECT_EQ(key->isDown(), c.sounds) << c.key;
        key->NoteOFF();
        const auto messages = sent();
        EXPECT_EQ(messages.size(), c.sounds ? 2u : 0u) << c.key;
        EXPECT_TRUE(paired(messages));
    }
}

// ---- computer-keyboard player --------------------------------------------------------------------

TEST_F(Keyboards, PlayerHoldsReleasesAndRemembersItsNotes)
{
    KeyPlayClass player(state(), KeyPlayClass::kDrawerMode);
    Fingers keys(player);
    state().m_Channel = 3;

    // A held key repeats without sounding again.
    EXPECT_TRUE(keys.down('z'));
    EXPECT_EQ(player.m_Status, "Play Chn: 3 Key: C3 Vel: 100");
    EXPECT_TRUE(keys.down('z'));
    keys.up('z');
    EXPECT_EQ(sent(), (std::vector<Sent> { noteOn(3, 36, 100), noteOff(3, 36) }));

    // Z and V held; V let go releases only V.
    keys.down('z');
    keys.down('v');
    keys.up('v');
    EXPECT_EQ(sent(), (std::vector<Sent> { noteOn(3, 36, 100), noteOn(3, 41, 100), noteOff(3, 41) }));
    keys.up('z');
    EXPECT_EQ(sent(), (std::vector<Sent> { noteOff(3, 36) }));

    // Octave changes while keys are held: each key lets go of what it pressed.
    keys.down('m');
    keys.down('p');
    keys.down('z');
    keys.down('o');
    keys.down('o');
    keys.up('m');
    keys.up('z');
    keys.down('x');
    keys.up('x');
    EXPECT_EQ(sent(), (std::vector<Sent> { noteOn(3, 47, 100), noteOn(3, 48, 100), noteOff(3, 47), noteOff(3, 48),
                                           noteOn(3, 26, 100), noteOff(3, 26) }));

    // Letting go of a key that holds nothing sends nothing; upper-case letters name the same keys.
    keys.up('q');
    EXPECT_TRUE(keys.down('C'));
    keys.up('C');
    EXPECT_EQ(sent(), (std::vector<Sent> { noteOn(3, 28, 100), noteOff(3, 28) }));
}

TEST_F(Keyboards, PlayerOctaveAndVelocityKeysStopAtTheirEnds)
{
    KeyPlayClass player(state(), KeyPlayClass::kDrawerMode);
    Fingers keys(player);
    const struct
    {
        juce::juce_wchar key;
        int times;
        const char* status;
        int baseNote, velocity;
    } steps[] = {
        { 'p', 1, "Octave 2", 48, 100 },    { 'p', 1, "Octave 3", 60, 100 },   { 'o', 3, "Octave 0", 24, 100 },
        { 'o', 1, "Octave -1", 12, 100 },   { 'o', 1, "Octave -2", 0, 100 },   { 'o', 1, "Octave -2", 0, 100 },
        { 'p', 10, "Octave 8", 120, 100 },  { 'p', 1, "Octave 8", 120, 100 },  { 'u', 20, "Note Velocity: 0", 120, 0 },
        { 'u', 1, "Note Velocity: 0", 120, 0 }, { 'i', 24, "Note Velocity: 120", 120, 120 },
        { 'i', 1, "Note Velocity: 125", 120, 125 }, { 'i', 1, "Note Velocity: 125", 120, 125 },
    };
    for (const auto& s : steps)
    {
        for (int i = 0; i < s.times; ++i)
            keys.tap(s.key);
        EXPECT_EQ(player.m_Status, s.status) << (char) s.key << " x" << s.times;
        EXPECT_EQ(player.m_BaseNote, s.baseNote);
        EXPECT_EQ(player.m_Velocity, s.velocity);
    }
    EXPECT_TRUE(sent().empty());

    // Base note 120: G is note 127; H to M would be 128-131 and play nothing, touching no flag.
    player.m_Velocity = 100;
    for (const auto key : { 'g', 'h', 'n', 'j', 'm' })
        keys.down(key);
    EXPECT_EQ(sent(), (std::vector<Sent> { noteOn(1, 126, 100) }));
    for (const auto key : { 'g', 'h', 'n', 'j', 'm' })
        keys.up(key);
    EXPECT_EQ(sent(), (std::vector<Sent> { noteOff(1, 126) }));
    EXPECT_EQ(player.m_NoteOn.getSize(), 128u);
}

TEST_F(Keyboards, PlayerSpaceReleasesEveryNoteAndOtherKeysByMode)
{
    {
        KeyPlayClass player(state(), KeyPlayClass::kDrawerMode);
        Fingers keys(player);
        keys.down('z');
        keys.down('b');
        sent();
        EXPECT_TRUE(keys.press(' '));
        EXPECT_EQ(player.m_Status, "All Notes OFF");
        const auto offs = sent();
        ASSERT_EQ(offs.size(), 128u);
        for (int note = 0; note < 128; ++note)
            EXPECT_EQ(offs[(size_t) note], noteOff(1, note));
        // Nothing is held any more: letting go sends nothing, pressing again sounds again.
        keys.up('z');
        keys.up('b');
        EXPECT_TRUE(sent().empty());
        keys.tap('z');
        EXPECT_EQ(sent(), (std::vector<Sent> { noteOn(1, 36, 100), noteOff(1, 36) }));
    }

    const struct
    {
        int mode, keyCode;
        bool consumed;
        std::vector<juce::uint32> codes;
    } cases[] = {
        { 100, juce::KeyPress::F7Key, true, { UpdateCode::keyPlay(624) } },
        { 100, juce::KeyPress::F8Key, true, { UpdateCode::keyPlay(625) } },
        { 100, juce::KeyPress::F9Key, true, { UpdateCode::keyPlay(623) } },
        { 100, '0', true, { UpdateCode::keyPlay(726) } },
        { 100, '9', true, { UpdateCode::keyPlay(735) } },
        { 101, '9', true, {} },
        { 102, '3', true, {} },
        { 100, juce::KeyPress::leftKey, true, {} },
        { 100, juce::KeyPress::downKey, true, {} },
        { 100, 'q', false, {} },
        { 101, 'Q', false, {} },
        { 100, '@', false, {} },
        { 100, juce::KeyPress::F1Key, false, {} },
    };
    for (const auto& c : cases)
    {
        KeyPlayClass player(state(), c.mode);
        codes();
        EXPECT_EQ(player.keyPressed(juce::KeyPress(c.keyCode)), c.consumed) << c.mode << " " << c.keyCode;
        EXPECT_EQ(codes(), c.codes) << c.mode << " " << c.keyCode;
    }
    EXPECT_TRUE(sent().empty());
}

TEST_F(Keyboards, PlayerLetsGoOfItsNotesWhenItLosesTheFocusOrGoes)
{
    {
        KeyPlayClass player(state(), KeyPlayClass::kDrawerMode);
        Fingers keys(player);
        keys.down('z');
        keys.down('x');
        player.focusLost(juce::Component::focusChangedByMouseClick);
        EXPECT_EQ(sent(), (std::vector<Sent> { noteOn(1, 36, 100), noteOn(1, 38, 100), noteOff(1, 36), noteOff(1, 38) }));
        keys.up('z');
        keys.up('x');
        keys.down('c');
    }
    EXPECT_EQ(sent(), (std::vector<Sent> { noteOn(1, 40, 100), noteOff(1, 40) }));
}

// Keys let go while a menu is up reach the menu, never the player: it lets go of its notes as
// any menu opens, however it is shown.
TEST_F(Keyboards, PlayerLetsGoOfItsNotesWhenAMenuOpens)
{
    juce::Component anchor;
    anchor.setBounds(0, 0, 100, 20);
    const struct
    {
        const char* menu;
        std::function<void()> open;
    } openings[] = {
        { "at the mouse", [] { juce::PopupMenu m; m.addItem(1, "One"); MenuRunner::show(m); } },
        { "at a control", [&] { juce::PopupMenu m; m.addItem(1, "One"); MenuRunner::show(m, &anchor); } },
        { "under an area", [&] { juce::PopupMenu m; m.addItem(1, "One"); MenuRunner::show(m, anchor, { 0, 0, 10, 10 }); } },
        { "a question", [] { MenuRunner::ask("Append Programs?", "YES", "NO"); } },
        { "a notice", [] { MenuRunner::tell("No MIDI output"); } },
    };
    for (const int mode : { KeyPlayClass::kDrawerMode, 101 })
        for (const auto& o : openings)
        {
            KeyPlayClass player(state(), mode);
            Fingers keys(player);
            keys.down('z');
            keys.down('x');
            EXPECT_EQ(noteOnCount(sent()), 2);
            std::vector<Sent> whenShown;
            MenuRunner::setRunner([&](juce::PopupMenu&) {
                whenShown = sent();
                return 0;
            });
            o.open();
            MenuRunner::setRunner({});
            EXPECT_EQ(whenShown, (std::vector<Sent> { noteOff(1, 36), noteOff(1, 38) })) << o.menu << ", mode " << mode;
            // The releases went to the menu; afterwards nothing is held.
            keys.up('z');
            keys.up('x');
            EXPECT_TRUE(sent().empty()) << o.menu;
        }
}

// A channel change while a note sounds: however the note ends, its note-off goes to the channel
// its note-on went to.
TEST_F(Keyboards, AHeldNoteEndsOnTheChannelItBeganOn)
{
    state().m_Velocity = 100;
    state().m_Octave = 4;
    using Drawer = std::unique_ptr<KeyBrd>;
    const struct
    {
        const char* how;
        bool piano;
        std::function<void(Drawer&, PanelMouse&, Fingers&)> end;
    } cases[] = {
        { "piano key let go", true, [](Drawer&, PanelMouse& mouse, Fingers&) { mouse.release(); } },
        { "player key let go", false, [](Drawer&, PanelMouse&, Fingers& keys) { keys.up('z'); } },
        { "player loses the focus", false,
          [](Drawer& d, PanelMouse&, Fingers&) { d->m_KeyPlayer->focusLost(juce::Component::focusChangedDirectly); } },
        { "drawer goes with a piano key held", true, [](Drawer& d, PanelMouse&, Fingers&) { d.reset(); } },
        { "drawer goes with a player key held", false, [](Drawer& d, PanelMouse&, Fingers&) { d.reset(); } },
    };
    for (const auto& c : cases)
    {
        state().m_Channel = 3;
        auto drawer = std::make_unique<KeyBrd>(state());
        drawer->ScaleMe(1.0f, 0, 1200, 172);
        PanelMouse mouse(*drawer->m_Piano->m_Overlay);
        Fingers keys(*drawer->m_KeyPlayer);
        if (c.piano)
            mouse.press(10, 120);
        else
            keys.down('z');
        state().m_Channel = 7;
        c.end(drawer, mouse, keys);
        const int note = c.piano ? 48 : 36;
        EXPECT_EQ(sent(), (std::vector<Sent> { noteOn(3, note, 100), noteOff(3, note) })) << c.how;
    }

    // Space ends every note on the channel of the moment, and a held note on its own channel too.
    state().m_Channel = 3;
    KeyPlayClass player(state(), KeyPlayClass::kDrawerMode);
    Fingers keys(player);
    keys.down('z');
    state().m_Channel = 7;
    keys.press(' ');
    const auto offs = sent();
    ASSERT_EQ(offs.size(), 130u);
    EXPECT_EQ(offs.front(), noteOn(3, 36, 100));
    EXPECT_EQ(offs[1], noteOff(7, 0));
    EXPECT_EQ(offs.back(), noteOff(3, 36));
    keys.up('z');
    EXPECT_TRUE(sent().empty());
}

TEST_F(Keyboards, PlayerStatusTextGoesAfterAMoment)
{
    KeyPlayClass player(state(), KeyPlayClass::kDrawerMode);
    Fingers keys(player);
    keys.tap('p');
    EXPECT_EQ(player.m_Status, "Octave 2");
    EXPECT_TRUE(Wait::until([&] { return player.m_Status.isEmpty(); }, 10000, true));
}

namespace
{
struct StripListener : KeyPlayListener
{
    void KeyPlayCommand(int, int) override { calls.push_back("command"); }
    void KPMouseDown(int x, int y) override { calls.push_back("down " + std::to_string(x) + "," + std::to_string(y)); }
    void KPMouseUp(int x, int y) override { calls.push_back("up " + std::to_string(x) + "," + std::to_string(y)); }
    void KPMouseDrag(int x, int y) override { calls.push_back("drag " + std::to_string(x) + "," + std::to_string(y)); }
    std::vector<std::string> calls;
};
} // namespace

TEST_F(Keyboards, PlayerStripHandsItsMouseToItsListenersLastAddedFirst)
{
    KeyPlayClass player(state(), KeyPlayClass::kDrawerMode);
    player.setBounds(400, 4, 200, 12);
    StripListener first, second;
    std::vector<std::string> order;
    player.addListener(&first);
    player.addListener(&second);
    player.addListener(&first);
    EXPECT_EQ(player.m_Listeners.size(), 2);
    PanelMouse mouse(player);
    mouse.press(10, 5);
    mouse.dragTo(12, 9);
    mouse.release();
    const std::vector<std::string> expected { "down 410,9", "drag 412,13", "up 412,13" };
    EXPECT_EQ(first.calls, expected);
    EXPECT_EQ(second.calls, expected);
}

// ---- wheels ------------------------------------------------------------------------------------

TEST_F(Keyboards, WheelsSendWhatTheyShowOncePerChange)
{
    WheelCnt pitch(state(), 64, true);
    WheelCnt mod(state(), 0, false);
    state().m_Channel = 2;
    EXPECT_EQ(pitch.m_Frame, 17);
    EXPECT_EQ(mod.m_Frame, 0);
    hostParams();

    PanelMouse pitchMouse(pitch);
    pitchMouse.press(15, 60);
    pitchMouse.dragBy(0, -10);
    EXPECT_EQ(pitch.m_Frame, 19);
    EXPECT_EQ(sent(), (std::vector<Sent> { bend(2, 9472) }));
    EXPECT_EQ(hostParams(), (std::vector<int> { MidiCntrState::MakeHostParameterEntry(Numbering::kPitchBendIndex, 9472) }));
    pitchMouse.dragBy(0, 0);   // the value it has: nothing
    pitchMouse.release();
    EXPECT_EQ(pitch.m_Frame, 17);
    EXPECT_EQ(sent(), (std::vector<Sent> { bend(2, 8192) }));
    EXPECT_EQ(hostParams(), (std::vector<int> { MidiCntrState::MakeHostParameterEntry(Numbering::kPitchBendIndex, 8192) }));

    // Up 200 px, a pixel a step: 127 values, then nothing more; the wheel stays on release.
    PanelMouse modMouse(mod);
    modMouse.press(15, 100);
    for (int i = 0; i < 200; ++i)
        modMouse.dragBy(0, -1);
    modMouse.release();
    EXPECT_EQ(mod.m_Value, 127.0f);
    EXPECT_EQ(mod.m_Frame, 34);
    const auto messages = sent();
    ASSERT_EQ(messages.size(), 127u);
    EXPECT_EQ(messages.front(), modWheel(2, 1));
    EXPECT_EQ(messages.back(), modWheel(2, 127));
    EXPECT_EQ(hostParams().size(), 127u);

    // The mouse wheel steps by one; past the end it sends nothing.
    modMouse.wheel(1.0f);
    modMouse.wheel(0.0f);
    modMouse.wheel(-1.0f);
    EXPECT_EQ(sent(), (std::vector<Sent> { modWheel(2, 126) }));
    EXPECT_EQ(hostParams(), (std::vector<int> { MidiCntrState::MakeHostParameterEntry(Numbering::kModWheelIndex, 126) }));

    // What the instrument or host plays is shown, not sent back.
    pitch.ShowValue(127);
    mod.ShowValue(-4);
    EXPECT_EQ(pitch.m_Frame, 34);
    EXPECT_EQ(mod.m_Value, 0.0f);
    EXPECT_TRUE(sent().empty());
    EXPECT_TRUE(hostParams().empty());
}

// A wheel that goes while the hand still holds it (the editor closed, the drawer gone) never sees
// the release: the pitch wheel springs back as it goes, so the instrument is not left bent.
TEST_F(Keyboards, PitchWheelGoingWhileHeldReturnsTheBendToTheCentre)
{
    const struct
    {
        const char* what;
        bool pitch, inDrawer, held;
        int dragUp;
        std::vector<Sent> atGoing;
    } cases[] = {
        { "pitch wheel held up", true, false, true, 20, { bend(2, 8192) } },
        { "drawer with its pitch wheel held down", true, true, true, -30, { bend(2, 8192) } },
        { "pitch wheel held at the centre", true, false, true, 0, {} },
        { "modulation wheel held", false, false, true, 20, {} },
        { "pitch wheel showing the instrument's bend", true, false, false, 0, {} },
    };
    state().m_Channel = 2;
    for (const auto& c : cases)
    {
        std::unique_ptr<KeyBrd> drawer;
        std::unique_ptr<WheelCnt> alone;
        WheelCnt* wheel = nullptr;
        if (c.inDrawer)
        {
            drawer = std::make_unique<KeyBrd>(state());
            drawer->ScaleMe(1.0f, 0, 1200, 172);
            wheel = c.pitch ? drawer->m_PitchWheel : drawer->m_ModWheel;
        }
        else
        {
            alone = std::make_unique<WheelCnt>(state(), c.pitch ? 64 : 0, c.pitch);
            wheel = alone.get();
        }
        PanelMouse mouse(*wheel);
        if (c.held)
        {
            mouse.press(15, 60);
            mouse.dragBy(0, -c.dragUp);
        }
        else
        {
            wheel->ShowValue(100);
        }
        sent();
        hostParams();
        drawer.reset();
        alone.reset();
        EXPECT_EQ(sent(), c.atGoing) << c.what;
        const auto reported = hostParams();
        if (c.atGoing.empty())
            EXPECT_TRUE(reported.empty()) << c.what;
        else
            EXPECT_EQ(reported, (std::vector<int> { MidiCntrState::MakeHostParameterEntry(Numbering::kPitchBendIndex, 8192) }))
                << c.what << ": the host sees the centre too";
    }
}

TEST_F(Keyboards, ControllerEditionPitchWheelTellsTheHostNothing)
{
    ScopedEdition control(true);
    WheelCnt pitch(state(), 64, true);
    WheelCnt mod(state(), 0, false);
    hostParams();
    pitch.SetValue(70);
    mod.SetValue(5);
    EXPECT_EQ(sent(), (std::vector<Sent> { bend(1, 70 * 128), modWheel(1, 5) }));
    EXPECT_EQ(hostParams(), (std::vector<int> { MidiCntrState::MakeHostParameterEntry(Numbering::kModWheelIndex, 5) }));
}

// ---- drawer --------------------------------------------------------------------------------------

TEST_F(Keyboards, DrawerLaysOutItsChildrenForItsScale)
{
    KeyBrd drawer(state());
    EXPECT_EQ(drawer.m_StatusText, "OFF-LINE");
    EXPECT_EQ(drawer.m_KeyPlayer->getBounds(), juce::Rectangle<int>(400, 4, 200, 12));
    EXPECT_TRUE(drawer.m_KeyPlayer->getWantsKeyboardFocus());
    EXPECT_EQ(drawer.m_VelocityFader->m_Value, state().m_Velocity);
    const struct
    {
        float scale;
        juce::Rectangle<int> drawer, pitch, mod, fader, piano, octaves;
    } cases[] = {
        { 1.0f, { 0, 710, 1200, 172 }, { 110, 45, 31, 112 }, { 170, 45, 31, 112 }, { 35, 38, 70, 120 },
          { 232, 20, 950, 151 }, { 38, 25, 188, 11 } },
        { 0.7f, { 0, 500, 840, 120 }, { 77, 31, 21, 78 }, { 119, 31, 21, 78 }, { 24, 26, 49, 84 },
          { 162, 14, 646, 105 }, { 26, 18, 131, 7 } },
    };
    for (const auto& c : cases)
    {
        drawer.ScaleMe(c.scale, c.drawer.getY(), 1200, 172);
        SCOPED_TRACE(c.scale);
        EXPECT_EQ(drawer.getBounds(), c.drawer);
        EXPECT_EQ(drawer.m_PitchWheel->getBounds(), c.pitch);
        EXPECT_EQ(drawer.m_ModWheel->getBounds(), c.mod);
        EXPECT_EQ(drawer.m_VelocityFader->getBounds(), c.fader);
        EXPECT_EQ(drawer.m_Piano->getBounds(), c.piano);
        EXPECT_EQ(drawer.m_OctaveStrip->getBounds(), c.octaves);
        EXPECT_FLOAT_EQ(drawer.m_OctaveStrip->m_Scale, 0.7f * c.scale);
        EXPECT_FLOAT_EQ(drawer.m_PitchWheel->m_Scale, c.scale);
        EXPECT_TRUE(drawer.isAlwaysOnTop());
        EXPECT_LE(drawer.m_Piano->getRight(), drawer.getWidth()) << "the keys lie inside the drawer";
    }
    // A scale above 1 widens the drawer only; height and children keep the scale they had.
    drawer.ScaleMe(0.8f, 0, 1000, 172);
    drawer.ScaleMe(1.2f, 0, 1000, 172);
    EXPECT_EQ(drawer.getBounds(), juce::Rectangle<int>(0, 0, 1200, 137));
    EXPECT_FLOAT_EQ(drawer.m_Scale, 0.8f);
    EXPECT_FLOAT_EQ(drawer.m_Piano->m_Scale, 0.8f);
}

TEST_F(Keyboards, DrawerSlidesByItsTitleBarAndItsPlayerStrip)
{
    juce::Component window;
    window.setSize(1200, 900);
    KeyBrd drawer(state());
    window.addAndMakeVisible(drawer);
    drawer.ScaleMe(1.0f, 710, 1200, 172);
    int messages = 0;
    struct Count : juce::ChangeListener
    {
        int& n;
        explicit Count(int& c) : n(c) {}
        void changeListenerCallback(juce::ChangeBroadcaster*) override { ++n; }
    } count(messages);
    drawer.addChangeListener(&count);
    PanelMouse mouse(drawer);
    const auto delivered = [&] {
        drawer.dispatchPendingMessages();
        const int n = messages;
        messages = 0;
        return n;
    };

    // Up by the title bar: each drag event moves by the pointer's travel in the drawer; never
    // above the top bar.
    mouse.press(300, 10);
    mouse.dragTo(300, -90);
    EXPECT_EQ(drawer.getY(), 610);
    mouse.dragTo(300, -800);
    EXPECT_EQ(drawer.getY(), 54);
    mouse.release();
    EXPECT_EQ(delivered(), 1);
    EXPECT_EQ(drawer.getBounds().withY(0), juce::Rectangle<int>(0, 0, 1200, 172));

    // Within 60 px of the right end: the press starts a drag, the first drag event ends it.
    mouse.press(1150, 10);
    mouse.dragTo(1150, 40);
    EXPECT_EQ(drawer.getY(), 54);
    mouse.release();
    EXPECT_EQ(delivered(), 0);

    // Below the title bar: no drag.
    mouse.press(300, 30);
    mouse.dragTo(300, 80);
    mouse.release();
    EXPECT_EQ(drawer.getY(), 54);
    EXPECT_EQ(delivered(), 0);

    // The player strip drags it too.
    PanelMouse strip(*drawer.m_KeyPlayer);
    strip.press(20, 6);
    strip.dragTo(20, 106);
    EXPECT_EQ(drawer.getY(), 154);
    strip.release();
    EXPECT_EQ(delivered(), 1);

    // The keys and the wheels never move it.
    PanelMouse keys(*drawer.m_Piano->m_Overlay);
    keys.press(10, 10);
    keys.dragTo(10, 90);
    keys.release();
    PanelMouse wheel(*drawer.m_ModWheel);
    wheel.press(5, 5);
    wheel.dragTo(5, 50);
    wheel.release();
    EXPECT_EQ(drawer.getY(), 154);
    EXPECT_EQ(delivered(), 0);
    drawer.removeChangeListener(&count);
}

TEST_F(Keyboards, DrawerGoingReleasesEveryNoteItHolds)
{
    state().m_Velocity = 100;
    {
        KeyBrd drawer(state());
        drawer.ScaleMe(1.0f, 0, 1200, 172);
        PanelMouse keys(*drawer.m_Piano->m_Overlay);
        keys.press(10, 120);
        Fingers fingers(*drawer.m_KeyPlayer);
        fingers.down('z');
        fingers.down('m');
        EXPECT_EQ(noteOnCount(sent()), 3);
    }
    const auto offs = sent();
    EXPECT_EQ(offs.size(), 3u);
    EXPECT_EQ(noteOnCount(offs), 0);
}

// The octave strip shows the octave the keys play, and a click there moves what they play.
TEST_F(Keyboards, DrawerOctaveStripPicksWhatTheKeysPlay)
{
    state().m_Octave = 2;
    state().m_Velocity = 100;
    KeyBrd drawer(state());
    drawer.ScaleMe(1.0f, 0, 1200, 172);
    EXPECT_EQ(drawer.m_OctaveStrip->m_BaseNote, 24);
    PanelMouse strip(*drawer.m_OctaveStrip);
    strip.click(drawer.m_OctaveStrip->getWidth() - 1, 5);
    EXPECT_EQ(state().m_Octave, 6);
    PanelMouse keys(*drawer.m_Piano->m_Overlay);
    keys.click(10, 120);
    EXPECT_EQ(sent(), (std::vector<Sent> { noteOn(1, 72, 100), noteOff(1, 72) }));
}

// Keys lit by notes from the instrument show those notes: an octave change moves the light to
// where the note now is (or off the keyboard), and a note-off darkens its own note wherever it is.
TEST_F(Keyboards, DrawerLightsSoundingNotesWhereverTheOctavePutsThem)
{
    state().m_Octave = 2;
    KeyBrd drawer(state());
    drawer.ScaleMe(1.0f, 0, 1200, 172);
    auto& pad = *drawer.m_Piano;
    auto& strip = *drawer.m_OctaveStrip;

    // Picks an octave on the strip as a user would, sliding along it until the keys play from there.
    auto pickOctave = [&](int octave) {
        PanelMouse mouse(strip);
        for (int x = 0; x < strip.getWidth(); ++x)
        {
            mouse.click(x, 5);
            if (state().m_Octave == octave)
                return;
        }
        FAIL() << "no place on the strip picks octave " << octave;
    };
    auto lit = [&] {
        std::set<int> keys;
        for (auto* key : pad.m_Keys)
            if (key->m_Played)
                keys.insert(key->m_Index);
        return keys;
    };

    enum Step { On, Off, Octave };
    const struct
    {
        Step step;
        int value;
        std::set<int> lit;
    } steps[] = {
        { On, 60, { 36 } },           // keys play 24-88
        { Octave, 3, { 24 } },        // 36-100: 60 moves down the keyboard
        { On, 95, { 24, 59 } },
        { Octave, 0, { 60 } },        // 0-64: 95 is off the keyboard
        { On, 100, { 60 } },          // off the keyboard: lights nothing
        { Off, 60, {} },              // its own key, not the one it was lit on
        { Octave, 3, { 59, 64 } },    // the notes still sounding come back into view
        { Off, 100, { 59 } },
        { Octave, 6, { 23 } },        // 72-136
        { Off, 95, {} },
        { On, 127, { 55 } },          // the last note; keys past it light nothing
        { On, 128, { 55 } },          // no such note
        { On, -1, { 55 } },
        { Octave, 2, {} },
        { Off, 127, {} },
        { Octave, 6, {} },            // nothing left sounding
    };
    for (const auto& s : steps)
    {
        SCOPED_TRACE(juce::String(s.step == On ? "on " : s.step == Off ? "off " : "octave ") + juce::String(s.value));
        if (s.step == Octave)
            pickOctave(s.value);
        else
            pad.ShowNote(s.value, s.step == On);
        EXPECT_EQ(lit(), s.lit);
    }
    for (auto* key : pad.m_Keys)
        EXPECT_FALSE(key->isDown()) << "lighting plays nothing";
    EXPECT_TRUE(sent().empty());
}
