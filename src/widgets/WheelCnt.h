#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class MidiCntrState;

// A performance wheel of the keyboard drawer: the pitch-bend wheel, which springs back to its
// centre on release, or the modulation wheel, which stays where it is left. Each change goes to
// the instrument at once and to the host as its host parameter (the controller edition's pitch
// wheel does not report to the host).
class WheelCnt : public juce::Component, public juce::ChangeBroadcaster
{
public:
    WheelCnt(MidiCntrState& state, int initialValue, bool isPitch);
    // A pitch wheel still held returns to its centre and sends it.
    ~WheelCnt() override;

    // Takes value v (clamped to the range) and sends it, unless it is the value already shown.
    void SetValue(int v);
    // Shows v (clamped) without sending: a value that came from the instrument or the host.
    void ShowValue(int v);

    // Lets go of a held wheel, as a release does: the pitch wheel returns to its centre.
    void Release();

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint(juce::Graphics& g) override;
    void resized() override {}

    static constexpr int kFrames = 35;
    static constexpr int kFrameWidth = 55;
    static constexpr int kFrameStep = 54;
    static constexpr int kFrameHeight = 200;
    static constexpr int kPitchCentre = 64;

    MidiCntrState* m_State;
    float m_Scale = 1.0f;
    float m_Value = 0.0f;
    float m_FrameFactor = 34.0f / 127.0f;
    int m_Frame = 0;
    float m_Min = 0.0f;
    float m_Max = 127.0f;
    bool m_IsPitch;
    float m_Layout[4] {};
    juce::Image m_FilmStrip;
    int m_PressY = 0;
    int m_PressValue = 0;
    bool m_Held = false;          // between a press and its release

private:
    void Send(int v);
    int Clamped(int v) const;
    static int FrameOf(int v);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(WheelCnt)
};
