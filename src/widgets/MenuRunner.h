#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Every synchronous pop-up menu of the interface is shown through here, so tests can pick an item
// or dismiss a menu without a modal loop. Returns the chosen item id, 0 when dismissed.
class MenuRunner
{
public:
    using Runner = std::function<int(juce::PopupMenu&)>;

    // Shows the menu with the pop-up look and waits for the choice. The menu is drawn inside the
    // window of its target (at the mouse: the window under it) and is gone when this returns.
    static int show(juce::PopupMenu& menu);
    // The same, the menu attached to target (at the mouse when target is null).
    static int show(juce::PopupMenu& menu, juce::Component* target);
    // The same, the menu attached to area of target (target's coordinates).
    static int show(juce::PopupMenu& menu, juce::Component& target, juce::Rectangle<int> area);

    // A yes/no question as a menu under its text: true only when yes was chosen.
    static bool ask(const juce::String& question, const juce::String& yes, const juce::String& no);
    // Something the user is to know (why nothing was done), as a menu under its text with "OK".
    static void tell(const juce::String& text);
    // Item ids of those two menus.
    static constexpr int kYes = 1;
    static constexpr int kNo = 2;

    // Replaces how menus are shown (an empty runner brings back the real menu); tests only.
    static void setRunner(Runner runner);
    // The same, for a runner that also sees where the menu is attached (null: at the mouse).
    using TargetedRunner = std::function<int(juce::PopupMenu&, juce::Component* target)>;
    static void setTargetedRunner(TargetedRunner runner);
};
