#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The three-bar menu button at the left end of the editor's top bar: every release after a press
// on it sends a change message with change code 128.
class AppSetBarBut : public juce::Component, public juce::ChangeBroadcaster
{
public:
    static constexpr int kMenuCode = 128;

    AppSetBarBut();
    ~AppSetBarBut() override;

    void mouseUp(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    void resized() override {}

    int m_ChangeCode = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(AppSetBarBut)
};
