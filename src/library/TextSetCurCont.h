#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "library/CallerList.h"
#include "library/LibBut.h"
#include "library/LibButListener.h"
#include "library/NameField.h"
#include "library/textSetCurListener.h"

class TervixAudioProcessor;

// The overlay of SET CURRENT on the preset bank page: a name for the program being edited and
// the preset slot it will replace, answered with OK or CANCEL. The page prepares, shows and hides
// it; the overlay itself changes nothing.
class TextSetCurCont : public juce::Component, public LibButListener, public juce::ChangeBroadcaster
{
public:
    explicit TextSetCurCont(TervixAudioProcessor* processor);
    ~TextSetCurCont() override;

    void addListener(textSetCurListener* listener) { m_Listeners.add(listener); }

    // The slot box's text for slot: its number counted from 1, four spaces, its program's name.
    juce::String SlotText(int slot) const;

    void LibBut_Clicked(LibBut* button, int id) override;
    void LibBut_Enter(LibBut*, int) override {}
    void LibBut_Exit(LibBut*, int) override {}

    void paint(juce::Graphics& g) override;
    void resized() override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent&) override {}
    bool keyPressed(const juce::KeyPress&) override { return false; }

    static constexpr int kFirstSlotItem = 1000;

    TervixAudioProcessor* m_Processor;
    CallerList<textSetCurListener> m_Listeners;
    NameField m_Editor;
    juce::Colour m_Background { 0xff191919 };
    juce::Rectangle<int> m_SlotBox { 0, 140, 280, 30 };
    int m_Slot = 0;
    LibBut m_OkButton { "OK", LibBut::idOk, 12.0f };
    LibBut m_CancelButton { "CANCEL", LibBut::idCancel, 12.0f };
    juce::String m_SlotText;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TextSetCurCont)
};
