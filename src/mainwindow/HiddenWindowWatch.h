#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Tells its owner whenever the window it watches leaves the screen: the component or a parent
// hidden, taken off the desktop, or the host's own window that holds it unmapped (Ardour hides its
// plug-in windows that way; JUCE reports nothing of it). The owner then lets go of whatever is
// held, since the release of a button or key would go elsewhere. It also finds a mouse button
// that JUCE takes as held over the window but that is no longer down, and releases it there.
class HiddenWindowWatch : private juce::ComponentMovementWatcher, private juce::Timer
{
public:
    HiddenWindowWatch(juce::Component& watched, std::function<void()> letGo);
    ~HiddenWindowWatch() override;

    // Showing, and where the windowing can tell, its window viewable on the screen.
    static bool OnScreen(const juce::Component& component);
    // Each mouse button that JUCE takes as held on within or inside it is released, as a release
    // outside the window would be: the pressed component gets its mouseUp.
    static void ReleasePointer(juce::Component& within);
    // A mouse button is held on within or inside it, as JUCE has it.
    static bool PointerHeld(const juce::Component& within);

    static constexpr int kPollMs = 100;
    // Ticks in a row on which the button must be found up: a release still on its way to the
    // window is left to arrive.
    static constexpr int kReleasedTicks = 2;

private:
    void componentMovedOrResized(bool, bool) override {}
    void componentPeerChanged() override { Check(); }
    void componentVisibilityChanged() override { Check(); }
    void timerCallback() override;
    void Check();

    juce::Component& m_Watched;
    std::function<void()> m_LetGo;
    bool m_Shown = false;     // on the screen at the last look
    bool m_Showing = false;   // showing as JUCE has it at the last look
    int m_FoundUp = 0;

    JUCE_DECLARE_NON_COPYABLE(HiddenWindowWatch)
};
