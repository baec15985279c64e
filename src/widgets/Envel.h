#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class TervixAudioProcessor;

// One envelope of the program (attack, decay, sustain, release) as a filled outline with three
// handles: the attack peak, the decay/sustain corner and the release end. It sends nothing itself:
// a drag stores the asked values in the four value fields and reports change code 1; the owning
// section turns them into parameter changes. The outline follows the drag and then shows the
// values the owner gives back with PaintMeP (the device's).
class Envel : public juce::Component, public juce::ChangeBroadcaster, public juce::Timer
{
public:
    explicit Envel(TervixAudioProcessor* processor);
    ~Envel() override;

    // Takes the four values as shown, rebuilds the corner points and the outline at the current
    // scale; does not repaint.
    void PaintMeP();
    // Handle under (x, y) in the component: 0 attack peak, 1 decay/sustain corner, 2 release end,
    // -1 none.
    int FindControl(int x, int y) const;

    // Unscaled corner point i (0-4) of the outline as shown.
    juce::Point<float> corner(int i) const;
    int grabbedHandle() const { return m_Handle; }
    bool isDragging() const { return m_Dragging; }

    void mouseMove(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;

    // Change codes.
    static constexpr int kAskFlash = 100;
    static constexpr int kGrabbed = 67;
    static constexpr int kMoved = 1;
    static constexpr int kReleased = 66;

    static constexpr float kStep = 48.0f / 127.0f;   // one value step in unscaled pixels
    static constexpr float kLeft = 16.0f;
    static constexpr float kTop = 16.0f;
    static constexpr float kBase = 70.0f;
    static constexpr float kFlashLimit = 0.6f;

    int m_ChangeCode = 0;
    float m_Attack = 30.0f;
    float m_Decay = 30.0f;
    float m_Sustain = 30.0f;
    float m_Release = 30.0f;
    int m_EnvId = 0;
    float m_Scale = 1.0f;

private:
    float scale() const;

    TervixAudioProcessor* m_Processor;
    juce::Image m_Back;
    juce::Image m_Glass;
    // Both images resized for the current scale once, so a repaint only blits them.
    juce::Image m_BackScaled;
    juce::Image m_GlassScaled;
    float m_ScaledFor = 0.0f;
    float m_PointX[5] {};
    float m_PointY[5] {};
    juce::Path m_Path;
    int m_Handle = -1;
    bool m_Dragging = false;
    int m_PressX = 0;
    int m_PressY = 0;
    float m_AtPress[4] {};
    int m_LastX = 0;
    int m_LastY = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Envel)
};
