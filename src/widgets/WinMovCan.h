#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "widgets/winToolListener.h"

// A window's caption icons: close, minimise and full screen, or a single close icon. A completed
// click on an icon reports its window action to every listener.
class WinMovCan : public juce::Component
{
public:
    // Window actions passed to winToolListener::WIN_Action.
    static constexpr int kMinimise = 120;
    static constexpr int kFullScreen = 121;
    static constexpr int kClose = 122;

    // (true, true, true): three icons; (false, false, true): one close icon; anything else draws
    // nothing and ignores the mouse.
    WinMovCan(bool threeIcons, bool iconSet, bool enabled = true);
    ~WinMovCan() override;

    void addListener(winToolListener* listener);
    // Calls WIN_Action(this, action) on every listener, the last added first.
    void TellListeners(int action);

    void mouseMove(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseEnter(const juce::MouseEvent&) override {}
    void mouseDrag(const juce::MouseEvent&) override {}
    void paint(juce::Graphics& g) override;
    void resized() override {}
    void moved() override {}

    bool IsThreeIconMode() const { return m_ThreeIcons && m_IconSet && m_Enabled; }
    bool IsOneIconMode() const { return ! m_ThreeIcons && ! m_IconSet && m_Enabled; }
    // Window action of an x position in the strip.
    int ZoneOf(int x) const;

    juce::Array<winToolListener*> m_Listeners;
    juce::CriticalSection m_ListenerLock;
    int m_ReleasedAction = 0;
    int m_PressedAction = 0;
    juce::Image m_ImageOff;
    juce::Image m_ImageOn;
    int m_CloseX = 0;
    int m_MinimiseX = 18;
    int m_FullScreenX = 34;
    bool m_MinimiseLit = false;
    bool m_FullScreenLit = false;
    bool m_CloseLit = false;
    bool m_ThreeIcons;
    bool m_IconSet;
    bool m_Enabled;

private:
    // Lights the icon of action alone; false when it was lit already.
    bool Light(int action);
    void PaintIcon(juce::Graphics& g, int x, bool lit, int action);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(WinMovCan)
};
