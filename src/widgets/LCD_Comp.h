#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The emulated two-line display of the instrument: bank and program with the category on top,
// the name with the layer mode and the arpeggiator mark below. A click on one of three zones
// reports the zone as the change code so that the owner can open the matching menu.
class LCD_Comp : public juce::Component, public juce::ChangeBroadcaster
{
public:
    LCD_Comp();
    ~LCD_Comp() override = default;

    void Set_LCD(int bank, int program, int category, juce::String name, juce::String categoryText,
                 juce::String modeText, juce::String markText);
    // Only the bank and program change (the write page's target slot).
    void Set_Num(int bank, int program);

    // "U1 P 1" ... "F4 P 99"; empty for a bank outside 0-7 or a program outside 0-98 (none chosen).
    static juce::String ProgramText(int bank, int program);
    // What the display shows of a program record besides its name: the category name ("- Not
    // Assigned -" for a record too short to hold it, empty above 25), the layer mode ("NOR" for a
    // record too short, empty above 2) and "(A)" when either layer's arpeggiator is on. size is
    // the number of record bytes at record (0 for a program beyond its bank's data).
    struct RecordTexts
    {
        juce::String category, mode, mark;
    };
    static RecordTexts TextsOf(const juce::uint8* record, int size);

    // Change code of a click at (x, y): 2 name line, 3 category, 1 bank and program, 0 none.
    static int ZoneAt(int x, int y);

    void mouseDown(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    void resized() override {}

    static constexpr int kWidth = 217;
    static constexpr int kHeight = 46;

    juce::String m_NameText;
    juce::String m_ProgText;
    juce::String m_CategoryText;
    juce::String m_MarkText;
    juce::String m_ModeText;
    int m_Program = 0;
    int m_Bank = 0;
    int m_Category = 0;
    int m_ChangeCode = 0;

private:
    juce::Image m_Background;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(LCD_Comp)
};
