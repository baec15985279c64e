#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "plugin/PendingWindowEvents.h"

class TervixAudioProcessor;

// The plug-in window: a thin shell around the main window controller, with a resizer corner.
// The editor follows MainComp's size when MainComp reports a change, and MainComp follows the
// editor's size whenever the corner changes it. MainComp sits on the floor above and is built
// through EditorFactory, so the shell knows it only as a component.
class TervixAudioProcessorEditor : public juce::AudioProcessorEditor, public juce::ChangeListener
{
public:
    // The main window reads the geometry file into the device state before it is laid out.
    explicit TervixAudioProcessorEditor(TervixAudioProcessor& processor);
    ~TervixAudioProcessorEditor() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;

    static constexpr int kCornerSize = 22;
    static constexpr int kMinWidth = 454;
    static constexpr int kMinHeight = 298;

    juce::Component* m_MainComp = nullptr;                // first child, deleted with the children
    juce::ResizableCornerComponent* m_Corner = nullptr;   // second child
    juce::ComponentBoundsConstrainer m_Constrainer;
    juce::TooltipWindow m_Tooltips;
    // Clicks the X library read ahead are handled at once, not at the next pointer move.
    PendingWindowEvents m_PendingWindowEvents;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TervixAudioProcessorEditor)
};
