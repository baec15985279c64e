#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// An overlay that blocks the window it lies over, and only that one: its owner sizes it to cover
// the window and keeps it in front, so every click there lands on it, and it takes the keyboard
// focus, so no key goes to what lies beneath (keys it leaves go up to the host).
//
// It never enters JUCE's modal state: that holds for every window of the process, so it would
// block the editors of the other plug-in instances in the host, and bring this window over theirs
// whenever one of them came to the front.
class BlockingOverlay : public juce::Component
{
public:
    BlockingOverlay();
    ~BlockingOverlay() override;

    // Takes the keyboard focus when on the screen.
    void TakeKeys();

protected:
    // Built before its window was on the screen, it takes the keys once it is.
    void parentHierarchyChanged() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(BlockingOverlay)
};
