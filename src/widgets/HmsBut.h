#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "widgets/hmsbutChangeListener.h"

// The push button of every panel: a framework text button as its body, its own caption drawn over
// it, and a click reported to every listener.
class HmsBut : public juce::Component, public juce::Button::Listener
{
public:
    // Button styles.
    enum Style
    {
        styleCommand = 130,
        styleSection = 135,
        styleDialog = 140
    };

    HmsBut(juce::String caption, int id, int style);
    ~HmsBut() override;

    // Builds the body; setBounds false leaves the placing to the owner.
    void InitializeMe(int x, int y, int width, int height, bool setBounds);
    void addListener(hmsbutChangeListener* listener);

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    void paintOverChildren(juce::Graphics& g) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;

    juce::Array<hmsbutChangeListener*> m_Listeners;
    juce::CriticalSection m_ListenerLock;
    juce::String m_Caption;
    int m_Id;
    juce::Colour m_TextColour { 0xFFFFFFFF };
    int m_Style;
    float m_FontHeight = 12.0f;
    std::unique_ptr<juce::TextButton> m_Child;
    bool m_Pressed = false;

private:
    // Styles whose body covers the whole button; a press never reaches the button itself.
    bool BodyCoversAll() const { return m_Style == styleCommand || m_Style == styleSection; }
    void TellListeners();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(HmsBut)
};
