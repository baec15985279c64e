#pragma once

#include "BundleProbes.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <thread>

// Chooses an item of the plug-in's next pop-up menu with a click of the pointer. A menu of the
// plug-in runs its own loop on the message thread until it closes, so the click that opens it does
// not return before then: the choosing happens on a thread of its own, started before that click.
// The menu's items are found in the plug-in's component tree by their text; a menu without the
// item, or one the click did not close, is dismissed by a press outside it.
class MenuPicker
{
public:
    // Long enough for a loaded machine, where every look at the tree and every move of the pointer
    // may take a while; only a menu that never shows the item waits it out.
    static constexpr int kTimeoutMs = 60000;

    MenuPicker(const BundleProbes& probes, juce::String itemText, int timeoutMs = kTimeoutMs);
    // Through submenus: the pointer rests on each item of path but the last until the submenu it
    // opens shows the next, then the last is clicked.
    MenuPicker(const BundleProbes& probes, juce::StringArray path, int timeoutMs = kTimeoutMs);
    ~MenuPicker();

    // Waits for the thread; true when the item was found and clicked.
    bool finish();
    // The item texts of the menus seen (for a failure's message).
    juce::StringArray seenItems() const;
    // Where the item was shown on the screen; empty until it is found.
    juce::Rectangle<int> itemOnScreen() const;

private:
    void run();
    // The item's middle on the screen; treeRead tells whether the plug-in's tree could be read.
    std::optional<juce::Point<int>> findItem(const juce::String& text, bool* treeRead = nullptr);

    const BundleProbes& m_Probes;
    const juce::StringArray m_Path;
    const juce::String m_ItemText;
    const int m_TimeoutMs;
    std::atomic<bool> m_Clicked { false }, m_Finished { false };
    mutable std::mutex m_Lock;
    juce::StringArray m_Seen;
    juce::Rectangle<int> m_ItemOnScreen;
    std::thread m_Thread;
};
