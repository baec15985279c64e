#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class MidiCntrState;

// The octave strip of the keyboard drawer: a picture of the whole note range with the part that
// the on-screen keyboard shows left bright. A click or drag picks the keyboard's first octave and
// writes it into the device state (m_Octave), where the piano keys read it.
class OctaveKeyClass : public juce::Component, public juce::ChangeBroadcaster
{
public:
    explicit OctaveKeyClass(MidiCntrState& state);
    ~OctaveKeyClass() override;

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;

    // Pixels from an octave's start (25 pixels per octave) of each semitone 0-11.
    static int KeyOffset(int semitone);
    // The strip's x of note at scale 1.
    static int NoteX(int note);

    MidiCntrState& m_State;
    // Called after a click or drag has moved the keyboard to another octave.
    std::function<void()> onOctaveChange;
    float m_Scale = 1.0f;
    int m_BaseNote = 0;    // multiple of 12, 0-72
    int m_KeyCount = 65;   // keys of the on-screen keyboard
    juce::Image m_Image;

private:
    void PickAt(float x);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(OctaveKeyClass)
};
