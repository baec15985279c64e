/*
 * Declares the category selector: a buffered component that owns its buttons and count labels,
 * listens to each button and tells its own listeners which index was pressed.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "library/CallerList.h"
#include "library/CatListener.h"
#include "library/HmBut.h"
#include "library/SimpleLabel.h"

// The category selector: 26 category buttons and "LIST ALL", each with a count label beneath.
class CatContainer : public juce::Component, public juce::ChangeListener
{
public:
    static constexpr int kButtons = 27;
    // The last button; buttons 1-25 show category names and button 0 shows a dashed caption.
    static constexpr int kListAll = 26;

    CatContainer();
    ~CatContainer() override;

    void addListener(CatListener* listener) { m_Listeners.add(listener); }

    void changeListenerCallback(juce::ChangeBroadcaster* source) override;
    void paint(juce::Graphics& g) override;
    // Returns false, so key presses pass on.
    bool keyPressed(const juce::KeyPress&) override { return false; }

    juce::OwnedArray<HmBut> m_Buttons;
    juce::OwnedArray<SimpleLabel> m_Counts;

private:
    CallerList<CatListener> m_Listeners;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CatContainer)
};
