#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class HmsLabel;
class MidiCntrState;
class RateSlider;

// The latency panel of the MIDI settings window (instrument edition): edits a copy of the delay
// settings, either one delay per sample rate or, in buffer-range mode, a delay mode with a user
// delay of its own, and sends a change message after each accepted edit; the main window hands the
// copy to the device state.
class MIDI_Sync : public juce::Component, public juce::ChangeListener, public juce::ChangeBroadcaster
{
public:
    // Builds the children and takes the delay settings from the device state.
    explicit MIDI_Sync(MidiCntrState& state);
    ~MIDI_Sync() override;

    void paint(juce::Graphics& g) override;
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

    // The text of the rate label for a sample-rate index (empty for an unknown one).
    static juce::String RateName(int rateIndex);
    // The delay mode menu's text of a mode (empty for the per-rate modes).
    static juce::String ModeName(int mode);

    std::unique_ptr<HmsLabel> m_ModeLabel;
    std::unique_ptr<HmsLabel> m_RateLabel;
    std::unique_ptr<RateSlider> m_Slider;
    std::unique_ptr<juce::Label> m_DelayLabel;
    int m_RangeModes = 0;        // 1: buffer-range mode
    int m_Mode = 0;              // delay mode
    int m_Index = 0;             // the entry of m_Delays the slider edits
    juce::Array<int> m_Delays;   // six delays by sample-rate index, then the delay of mode 400

private:
    void FillFrom(MidiCntrState& state);
    void ModeMenu();
    void ShowSlider(bool show);
    void SetModeText(const juce::String& text);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MIDI_Sync)
};
