#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class MidiCntrState;

// The "Note Velocity" fader of the keyboard drawer: sets the fixed velocity of the on-screen keys
// in the device state.
class VelIndClass : public juce::Component
{
public:
    explicit VelIndClass(MidiCntrState* state);
    ~VelIndClass() override;

    // Shows velocity (clamped to 0-127) and writes it into the device state when it differs from
    // the shown one.
    void setValue(int velocity);

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;

    MidiCntrState* m_State;
    int m_Layout[4] { 35, 38, 120, 70 };   // x, y, height, width, unscaled
    bool m_DragArmed = false;
    float m_Scale = 1.0f;
    int m_Value = -1;
    juce::Image m_Lab;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(VelIndClass)
};
