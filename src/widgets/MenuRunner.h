#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Every synchronous pop-up menu of the interface is shown through here, so tests can pick an item
// or dismiss a menu without a modal loop. Returns the chosen item id, 0 when dismissed.
class MenuRunner
{
public:
    using Runner = std::function<int(juce::PopupMenu&)>;

    // Shows the menu with the pop-up look and waits for the choice.
    static int show(juce::PopupMenu& menu);
    // The same, the menu attached to target (at the mouse when target is null).
    static int show(juce::PopupMenu& menu, juce::Component* target);
    // The same, the menu attached to area of target (target's coordinates).
    static int show(juce::PopupMenu& menu, juce::Component& target, juce::Rectangle<int> area);

    // Replaces how menus are shown (an empty runner brings back the real menu); tests only.
    static void setRunner(Runner runner);
};
