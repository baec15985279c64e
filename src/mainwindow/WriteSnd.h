#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "widgets/GridListener.h"
#include "widgets/hmsbutChangeListener.h"

class HmsBut;
class HmsGrid;
class LCD_Comp;
class MidiCntrState;
class RenameCnt;

// The write page: the slot the edit buffer is to be written into, chosen on a program grid of the
// user banks and shown on a program display with the name it will get, which can be changed
// there. Its WRITE and CANCEL report to the main window, which writes and closes the page.
class WriteSnd : public juce::Component,
                 public hmsbutChangeListener,
                 public juce::ChangeListener,
                 public GridListener,
                 public juce::ChangeBroadcaster
{
public:
    static constexpr int kNameLength = 16;

    // The page for the edit buffer, its target the slot of bank and program.
    WriteSnd(MidiCntrState* state, int bank, int program);
    ~WriteSnd() override;

    void paint(juce::Graphics& g) override;
    void resized() override {}
    void changeListenerCallback(juce::ChangeBroadcaster*) override {}
    void HmsBut_Change(HmsBut* button) override;
    void Action_Grid(HmsGrid* grid) override;

    void SetPosition(int width, int height);
    // Opens the rename box with name (its first 16 characters).
    void ChangeName(juce::String name);
    // The name the program is written under: m_Name, or the edit buffer's while none was chosen.
    juce::String NameToWrite() const { return m_Name; }

    MidiCntrState* m_State;
    juce::Array<HmsBut*> m_BankButtons;
    HmsGrid* m_Grid = nullptr;
    HmsBut* m_WriteButton = nullptr;
    HmsBut* m_CancelButton = nullptr;
    LCD_Comp* m_Display = nullptr;
    bool m_Renaming = false;
    RenameCnt* m_RenameBox = nullptr;
    juce::String m_Name;

private:
    void CloseRenameBox();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(WriteSnd)
};
