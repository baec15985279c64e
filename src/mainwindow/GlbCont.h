#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class MidiCntrState;

// One row of the global settings panel: a knob, a value box with a pop-up list or an LED switch
// bound to one of the instrument's global parameters (0-25). It holds no copy of the value: each
// paint reads the device state's global data. An edit that changes the value stores it there and
// sends it at once as NRPN 1024 + the parameter's number.
class GlbCont : public juce::Component
{
public:
    enum Kind
    {
        kValueBox = 0,
        kLed = 1,
        kKnob = 3
    };

    explicit GlbCont(MidiCntrState& state);
    ~GlbCont() override;

    // Takes the caption, kind, range and place of global parameter number (0-25) and its images.
    void Configure(int number);

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint(juce::Graphics& g) override;

    void SwitchGesture();
    // The value text of global parameter number.
    static juce::String Main_ValDes(int number, int value);
    static juce::String Caption(int number);
    // The row's caption into the panel's background, offset pixels left of the row.
    void paintCaption(juce::Graphics& g, int offset);

    // The stored value (a signed byte of the global data; 0 beyond it).
    int Value() const;
    // The knob's film-strip frame for value v.
    int KnobFrame(int v) const;

    MidiCntrState& m_State;
    int m_Number = -1;
    int m_Min = 0;
    int m_Max = 0;
    float m_X = 0.0f, m_Y = 0.0f, m_W = 0.0f, m_H = 0.0f;
    juce::Image m_KnobImage;
    juce::Image m_BoxLeft;
    juce::Image m_BoxRight;
    juce::Image m_Glass;
    juce::Image m_LedImage;
    int m_DragStart = 0;
    int m_Kind = kValueBox;
    bool m_Dragging = false;
    bool m_Pressed = false;
    int m_DownY = 0;
    int m_DownX = 0;
    int m_Steps = 0;
    float m_Scale = 1.0f;

private:
    // Stores and sends value, limited to the range, when it differs from the stored one.
    void Edit(int value);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(GlbCont)
};
