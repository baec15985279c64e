#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "library/CallerList.h"
#include "library/LibButListener.h"

// The skinned push button of the library window. A press acts at once, on mouse-down; there is no
// pressed look and no release handling.
class LibBut : public juce::Component
{
public:
    // Library button ids: the command a listener is told.
    enum Id
    {
        idNo = 1200,
        idOk = 1201,     // also DONE
        idCancel = 1202,
        idRename = 1203,
        idDelete = 1204,
        idClearAll = 1205,
        idApply = 1206,
        idAddCurrent = 1207,
        idSave = 1209,
        idLoadPresets = 1211,
        idLibraryTab = 1217,
        idPresetBankTab = 1218,
        idSetCurrent = 1316,
        idLoadLibrary = 1319
    };

    LibBut(juce::String text, int id, float fontHeight);
    ~LibBut() override;

    void addListener(LibButListener* listener) { m_Listeners.add(listener); }
    // Calls LibBut_Clicked(this, m_Id) on every listener, as a single press does.
    void Press();
    // The click count of the press being told: above 1 when it continues a click sequence that
    // began earlier (the second press of a double click); 1 for Press().
    int pressClicks() const { return m_PressClicks; }

    void setCaption(const juce::String& text);
    const juce::String& getCaption() const { return m_Caption; }

    void mouseDown(const juce::MouseEvent& e) override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;

    juce::String m_HelpText;
    int m_Id;

private:
    void Tell(int clicks);

    CallerList<LibButListener> m_Listeners;
    int m_PressClicks = 1;
    juce::String m_Caption;
    float m_FontHeight;
    juce::Image m_LeftImage;
    juce::Image m_RightImage;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LibBut)
};
