#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class MidiCntrState;

// One key of the on-screen piano. It plays its note on the device channel, remembers the note and
// channel it pressed (so an octave or channel change while it is held cannot strand that note) and
// shows its press and release a moment later, on its own timer.
class PianoKey : public juce::Component, public juce::ChangeBroadcaster, private juce::Timer
{
public:
    PianoKey(MidiCntrState* state, int type, int index);
    ~PianoKey() override;

    // Presses the key; y is the press height in the overlay, in pixels at the key's scale.
    void NoteON(int y);
    // Releases the note the key pressed, on the channel it pressed it on.
    void NoteOFF();

    // The velocity a press at height y (pixels at the key's scale) plays, or -1 when it plays
    // nothing. Heights count unscaled, so a spot on the key gives one velocity at every zoom.
    int VelocityAt(int y) const;

    bool isDown() const { return m_Down; }
    // Shows the key down or up without playing (a note the instrument or the host plays).
    void ShowPlayed(bool down);

    void paint(juce::Graphics& g) override;

    MidiCntrState* m_State;
    float m_HitRect[4] {};        // x, y, width, height in the pad
    float m_HitLeft = 0.0f;
    float m_HitWidth = 0.0f;
    bool m_ShownDown = false;
    bool m_Down = false;
    float m_Scale = 1.0f;
    int m_Type;                   // 0 white, 1 black
    int m_Index;                  // 0-64 from the lowest C
    int m_Velocity = 0;
    int m_Note = -1;              // the note the key holds on, -1 for none
    int m_NoteChannel = 0;        // the channel that note went to
    bool m_Played = false;        // lit by a note from elsewhere

    static constexpr int kWhiteWidth = 25;
    static constexpr int kWhiteHeight = 152;
    static constexpr int kBlackWidth = 16;
    static constexpr int kBlackHeight = 100;

private:
    void timerCallback() override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PianoKey)
};
