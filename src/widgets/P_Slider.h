#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

class MidiCntrState;

// One of the instrument's two touch sliders. Dragging vertically asks for the slider value
// (1025 "Slider 1" or 1026 "Slider 2"), dragging past the right edge for the common pressure
// (1027 "Slider Press"); on release the value springs back to 0 unless the slider's latch is on.
// The columns show the device state's values, which the main window sets once the sends have
// gone out.
class P_Slider : public juce::Component, public juce::ChangeBroadcaster
{
public:
    P_Slider(MidiCntrState& state, int mode);
    ~P_Slider() override = default;

    // Asks for value and press, each only when it differs from what this slider asked last.
    void setValue(int value, int press);

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    void resized() override {}

    int sliderId() const { return m_Mode == 2 ? 1026 : 1025; }

    // Lit squares of a column: top y (unscaled) and the value from which each is lit.
    static const std::array<int, 9> kSquareTop;
    static const std::array<int, 9> kSquareFrom;

    int m_Mode;
    float m_Scale = 1.0f;

private:
    int shownValue() const;
    void startFromState();

    MidiCntrState& m_State;
    juce::Image m_Image;
    int m_AskedValue = 0;
    int m_AskedPress = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(P_Slider)
};
