#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class MainComp;
class TervixAudioProcessor;

// The plug-in window: a thin shell around the main window controller, with a resizer corner.
// The editor follows MainComp's size when MainComp reports a change, and MainComp follows the
// editor's size whenever the corner changes it.
class TervixAudioProcessorEditor : public juce::AudioProcessorEditor, public juce::ChangeListener
{
public:
    // Reads the geometry file into the device state before the main window is built.
    explicit TervixAudioProcessorEditor(TervixAudioProcessor& processor);
    ~TervixAudioProcessorEditor() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

    static constexpr int kCornerSize = 22;

    MainComp* m_MainComp = nullptr;                       // first child, deleted with the children
    juce::ResizableCornerComponent* m_Corner = nullptr;   // second child
    juce::ComponentBoundsConstrainer m_Constrainer;
    juce::TooltipWindow m_Tooltips;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TervixAudioProcessorEditor)
};
