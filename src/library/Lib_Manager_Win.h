#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class TervixAudioProcessor;
class Lib_Manager_Comp;

// The library window: a desktop window of 1000 x 620 without a native title bar, whose content
// (Lib_Manager_Comp) draws its own title strip and holds the PRESET BANK and LIBRARY pages. The
// main window builds it on the first request and keeps it, hidden when closed.
class Lib_Manager_Win : public juce::DocumentWindow
{
public:
    static constexpr int kWidth = 1000;
    static constexpr int kHeight = 620;

    // Builds the window and its content, opened on the PRESET BANK page, centred on the screen; it
    // is not shown yet (BringToFront does that).
    explicit Lib_Manager_Win(TervixAudioProcessor* processor);
    // Deletes the content first.
    ~Lib_Manager_Win() override;

    // Brings the window to the front and shows it.
    void BringToFront();

    // The content covers the window and keeps its own bounds.
    void paint(juce::Graphics&) override {}
    void resized() override {}

    Lib_Manager_Comp* m_Content = nullptr;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Lib_Manager_Win)
};
