#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class MidiCntrState;

// The XY pad of the SLIDERS section: the vertical position drives Slider 1 (1025), the horizontal
// position Slider 2 (1026); on release each springs back to 0 unless its latch is on. The cross
// lines show the device state's slider values.
class P_Pad : public juce::Component, public juce::ChangeBroadcaster
{
public:
    explicit P_Pad(MidiCntrState& state);
    ~P_Pad() override = default;

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    void resized() override {}

    int m_ValueY = 0;
    int m_ValueX = 0;
    float m_Scale = 1.0f;

private:
    MidiCntrState& m_State;
    juce::Image m_Image;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(P_Pad)
};
