#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class HmsBut;
class HmsLabel;
class MidiCntrState;
class WinMovCan;

// The button bar of the editor's top strip: seven command buttons with the MIDI channel label
// beside them, and below them the twelve section buttons that scroll the section strip. It draws
// nothing itself (the panel's top-bar fill shows through) and only reports: the buttons are heard
// by the panel and the main window, which run what they stand for.
class AppBar : public juce::Component, public juce::ChangeBroadcaster
{
public:
    static constexpr int kCommandButtons = 7;
    static constexpr int kSectionButtons = 12;
    static constexpr int kWidth = 1024;
    static constexpr int kHeight = 54;
    static constexpr int kDragCode = 123;

    // Builds every button, the channel label and the (hidden) caption icons, 1024 x 54.
    explicit AppBar(MidiCntrState* state);
    ~AppBar() override;

    void mouseMove(const juce::MouseEvent&) override {}
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void paint(juce::Graphics&) override {}
    void resized() override;

    // "Chan: " and the channel in decimal, repainting the label when the text changes.
    void SetChannel(int channel);

    MidiCntrState* m_State;
    juce::Point<int> m_DragPoint;
    juce::Point<int> m_PressPoint;
    std::unique_ptr<WinMovCan> m_CaptionIcons;   // a child, hidden
    int m_CommandEnd = 0;
    int m_ChangeCode = kDragCode;
    int m_SendIndex = -1;
    int m_FileIndex = -1;
    int m_EditIndex = -1;
    juce::OwnedArray<HmsBut> m_CommandButtons;
    std::unique_ptr<HmsLabel> m_ChannelLabel;
    juce::OwnedArray<HmsBut> m_SectionButtons;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AppBar)
};
