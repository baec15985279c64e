#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class MidiCntrState;
class PianoKey;
class KeyOverlay;

// The on-screen piano of the keyboard drawer: 65 keys from C over five octaves and three keys,
// with the overlay that turns presses and drags into key presses.
class PianoPad : public juce::Component
{
public:
    explicit PianoPad(MidiCntrState* state);
    // Releases whatever the keys still hold.
    ~PianoPad() override;

    // Lays the pad, its keys and the overlay out for scale.
    void ScaleMe(float scale);

    // Notes from the instrument or the host: note sounds (or stops) and the key that plays it at
    // the current octave is lit (or darkened); notes off the keyboard light nothing.
    void ShowNote(int note, bool down);
    // Lights the keys of the sounding notes where they are at the current octave (after it changed).
    void ShowSounding();

    void paint(juce::Graphics& g) override;

    static constexpr int kKeyCount = 65;
    static constexpr int kTableOctaves = 12;

    MidiCntrState* m_State;
    float m_Layout[4] { 232.0f, 20.0f, 900.0f, 151.0f };
    juce::OwnedArray<PianoKey> m_Keys;
    float m_Scale = 1.0f;
    KeyOverlay* m_Overlay = nullptr;
    juce::Array<int> m_KeyTypes;
    juce::Array<int> m_KeyOffsets;
    // Notes the instrument or the host holds on, whichever key shows them.
    std::array<bool, 128> m_Sounding {};

private:
    std::unique_ptr<KeyOverlay> m_OwnedOverlay;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PianoPad)
};
