#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "widgets/KeyPlayListener.h"

class MidiCntrState;
class WheelCnt;
class KeyPlayClass;
class VelIndClass;
class PianoPad;
class OctaveKeyClass;

// The sliding drawer under the editor with the performance controls: velocity fader, piano keys,
// pitch and modulation wheels, octave strip and the computer-keyboard player. Its title bar shows
// the instrument's connection; dragging the title bar or the player strip moves the drawer up and
// down, never above the top bar. A change message goes out when such a drag ends.
class KeyBrd : public juce::Component,
               public juce::ChangeListener,
               public KeyPlayListener,
               public juce::ChangeBroadcaster
{
public:
    explicit KeyBrd(MidiCntrState& state);
    // Every note the drawer's keys and player hold is released first.
    ~KeyBrd() override;

    // Places the drawer at (0, y) for width x scale and height x the kept scale (a scale above 1
    // widens it but leaves its children at the scale they have), and lays the children out.
    void ScaleMe(float scale, int y, int width, int height);

    // Lets go of everything held: note-off for what the keys and the player hold, and a held pitch
    // wheel springs back to its centre.
    void ReleaseHeld();

    void mouseMove(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;

    void changeListenerCallback(juce::ChangeBroadcaster*) override {}
    void KeyPlayCommand(int, int) override {}
    void KPMouseDown(int x, int y) override;
    void KPMouseUp(int x, int y) override;
    void KPMouseDrag(int x, int y) override;

    static constexpr int kTitleHeight = 20;
    static constexpr int kTopLimit = 54;
    static constexpr int kRightNoHandle = 60;

    MidiCntrState* m_State;
    float m_Scale = 1.0f;
    OctaveKeyClass* m_OctaveStrip = nullptr;
    WheelCnt* m_ModWheel = nullptr;
    WheelCnt* m_PitchWheel = nullptr;
    juce::String m_StatusText { "OFF-LINE" };
    KeyPlayClass* m_KeyPlayer = nullptr;
    VelIndClass* m_VelocityFader = nullptr;
    PianoPad* m_Piano = nullptr;
    juce::Image m_WheelWell;
    int m_PressY = 0;
    bool m_Dragging = false;
    juce::Image m_TitleImage;

private:
    void MoveBy(int pointerY);
    void FloatOnTop();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(KeyBrd)
};
