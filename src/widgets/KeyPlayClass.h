#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

class MidiCntrState;
class KeyPlayListener;

// A thin strip that takes the computer keyboard's focus and plays the instrument from it: twelve
// letter keys play one octave, others change octave and velocity, release every note or send
// key-play commands. A status text tells what happened for a moment. Presses, drags and releases
// on the strip go to its listeners, which move their window with them.
class KeyPlayClass : public juce::Component, private juce::Timer
{
public:
    // mode 100: the keyboard drawer (digits send key-play command 726 + digit); 101 and 102: digits
    // do nothing.
    KeyPlayClass(MidiCntrState& state, int mode);
    // Releases every note the strip holds.
    ~KeyPlayClass() override;

    void addListener(KeyPlayListener* listener);

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    bool keyPressed(const juce::KeyPress& key) override;
    bool keyStateChanged(bool isKeyDown) override;
    void modifierKeysChanged(const juce::ModifierKeys&) override {}
    void focusLost(FocusChangeType cause) override;
    void resized() override {}

    // True when the key is not held, in upper or lower case.
    bool CheckKeyState(int keyCode) const;
    // Whether a key (by key code) is held now; the system's keyboard state unless replaced.
    std::function<bool(int)> m_KeyHeld;

    // Note-off for every note the strip holds (and only those); the flags are cleared.
    void ReleaseHeld();
    // Every strip lets go of its notes: keys let go while a menu is up reach the menu, never the
    // strip. Called as any menu opens.
    static void ReleaseEveryStrip();

    // The semitone of a note key (lower-case letter), -1 for others.
    static int SemitoneOf(int lowerCaseChar);

    static constexpr int kDrawerMode = 100;
    static constexpr int kStatusMs = 750;

    MidiCntrState* m_State;
    int m_Mode;
    juce::Array<KeyPlayListener*> m_Listeners;
    juce::CriticalSection m_ListenerLock;
    juce::uint32 m_Background = 0xFF000000;
    juce::uint32 m_TextColour = 0xFFFFFFFF;
    int m_Velocity = 100;
    int m_BaseNote = 36;
    float m_FontHeight = 12.0f;
    juce::String m_Status;
    juce::MemoryBlock m_NoteOn { 128, true };
    // The note each of the twelve note keys holds on, -1 for none: a key releases what it pressed.
    std::array<int, 12> m_KeyNote;
    // The channel each held note went to: its note-off goes there whatever the channel is now.
    std::array<int, 128> m_NoteChannel {};

    // The note keys in semitone order.
    static const char kNoteKeys[13];

private:
    void timerCallback() override;
    void ShowStatus(const juce::String& text);
    void PlayKey(int semitone);
    // Calls f on every listener, the last added first.
    template <typename F>
    void forEachListener(F f);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(KeyPlayClass)
};
