#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "library/HelpLine.h"
#include "library/LibButListener.h"
#include "widgets/KeyPlayListener.h"

#include <memory>

class TervixAudioProcessor;
class KeyPlayClass;
class LibBut;
class LibClass;
class Plugin_Bank;
class WinMovCan;

// The content of the library window: a dark title strip that drags the window, a close icon, a
// computer-keyboard player strip, the two page tabs, the page shown and a help line. Each page is built the first time it is shown and
// kept, hidden, when the other one is shown. DONE on a page, or the close icon, reaches the
// caption strip's listeners with the close action, on which the main window hides the window.
class Lib_Manager_Comp : public juce::Component,
                         public LibButListener,
                         public KeyPlayListener,
                         public juce::ChangeBroadcaster
{
public:
    explicit Lib_Manager_Comp(TervixAudioProcessor* processor);
    ~Lib_Manager_Comp() override;

    void LibBut_Clicked(LibBut* button, int id) override;
    void LibBut_Enter(LibBut* button, int id) override;
    void LibBut_Exit(LibBut* button, int id) override;

    // The key-player strip in the title strip: a press anywhere on it may drag the window.
    void KeyPlayCommand(int, int) override {}
    void KPMouseDown(int x, int y) override;
    void KPMouseUp(int, int) override {}
    void KPMouseDrag(int x, int y) override;

    void Show_FXB(bool);
    void Show_LIB(bool);

    void paint(juce::Graphics& g) override;
    void resized() override;
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;

    // Presses at or above this y (the title strip) move the window.
    static constexpr int kDragStripBottom = 19;

    TervixAudioProcessor* m_Processor;
    std::unique_ptr<HelpLine> m_HelpLabel;
    juce::String m_PageTitle;
    bool m_Dragging = false;
    juce::Point<int> m_PressPos;
    juce::Component* m_Window = nullptr;
    std::unique_ptr<KeyPlayClass> m_KeyPlayer;
    std::unique_ptr<WinMovCan> m_Caption;
    std::unique_ptr<Plugin_Bank> m_PresetPage;
    juce::OwnedArray<LibBut> m_Tabs;
    // Writes the default library file when it goes (with the window).
    std::unique_ptr<LibClass> m_LibraryPage;

private:
    void HidePage(juce::Component* page);
    void PlacePage(juce::Component* page);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Lib_Manager_Comp)
};
