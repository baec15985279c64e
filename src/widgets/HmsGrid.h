#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "widgets/GridListener.h"

class MidiCntrState;

// The scrolling list of programs of the bank and write pages: each row a program of the device
// banks in two lines (label and layer mode; name, category and arpeggiator mark), either the 99
// programs of one bank or every user-bank program of one category. A press selects a row and
// reports 91; a context click then reports 88 (category zone) or 90 (elsewhere) for the owner's
// menu. It has its own scroll bar with a draggable thumb.
class HmsGrid : public juce::Component, public juce::ChangeListener
{
public:
    explicit HmsGrid(MidiCntrState& state);
    ~HmsGrid() override;

    // Grid action codes.
    enum Action
    {
        kCategoryMenu = 88,
        kProgramMenu = 90,
        kRowPressed = 91
    };
    // Populate modes.
    enum Mode
    {
        kBankMode = 0,
        kCategoryMode = 1
    };

    void Initialize(juce::Array<int> widths);
    // The set-up both pages give their grid: columns 50, 140, 100, 0 with two hit-tested, rows of
    // 46, text of 14, a 32-pixel scroll bar, the page colours. Then Populate.
    void SetUpForPage();
    void Populate(int mode, int n);
    // "U1 P 5", "F2 P 99"; a row beyond the list counts as U1 P 1.
    juce::String FormatBANK(int row) const;
    void addListener(GridListener* listener);
    // Selects row and shows it as the first row as far as the rows allow (-1: none selected).
    void SelectAndShow(int row);
    // Rows that fit the grid's height.
    int VisibleRows() const;

    void changeListenerCallback(juce::ChangeBroadcaster*) override {}
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint(juce::Graphics& g) override;
    void resized() override;

    MidiCntrState* m_State;
    juce::Array<GridListener*> m_Listeners;
    juce::CriticalSection m_ListenerLock;
    int m_Width = 0;
    int m_Height = 0;
    int m_SelRow = -1;
    int m_RowCount = 0;
    int m_HitColumns = 0;
    // No row pressed yet: a context click then names no program.
    int m_SelProgram = -1;
    int m_SelBank = -1;
    // The last press landed on a row: a context click anywhere else (an empty list, the scroll
    // bar) still reports, with the program of an earlier press.
    bool m_RowHit = false;
    int m_Action = 0;
    juce::Array<int> m_RowPrograms;
    juce::Array<int> m_RowBanks;
    int m_Mode = kBankMode;
    int m_ModeArg = 0;
    int m_ThumbHeight = 31;
    int m_ScrollBarWidth = 18;
    juce::Image m_LcdImage;
    juce::Image m_ThumbImage;
    // Row background, selected-row background, other rows' label, name, category, the selected
    // row's label, name, category.
    juce::uint32 m_Colours[8] = { 0x00000000, 0x22038FBE, 0xFFD6D6D6, 0xFFD6D6D6,
                                  0xFF35C5F4, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF76D8F8 };
    int m_FirstRow = 0;
    int m_RowHeight = 46;
    float m_RowsPerPixel = 0.0f;
    int m_LastScrollPos = 0;
    int m_ScrollPos = 0;
    int m_FontSize = 14;
    juce::Array<int> m_ColumnWidths;
    bool m_RowDrag = false;
    bool m_ThumbDrag = false;

private:
    void TellListeners();
    // The first row for a scroll position: at most the last row, then within what can be shown.
    int FirstRowFor(int position) const;
    int LastFirstRow() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(HmsGrid)
};
