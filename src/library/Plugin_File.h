#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "library/CallerList.h"
#include "library/PlugFileListener.h"

class TervixAudioProcessor;
class Bank_Program;

// The scrolling list of the preset bank page: one row for each of the 99 host programs, read from
// the preset bank at every paint, with a scroll bar and thumb, selection, double click, wheel,
// press-and-hold scrolling and thumb dragging.
class Plugin_File : public juce::Component, private juce::Timer
{
public:
    explicit Plugin_File(TervixAudioProcessor* processor);
    ~Plugin_File() override;

    void addListener(PlugFileListener* listener) { m_Listeners.add(listener); }

    // Writes programs 0 to n - 1 of bank over the same preset slots (n is kept within 1..99);
    // bytes beyond that bank's data are written as 0.
    void Add_From_Bank(Bank_Program* bank, int n);

    // Selects row n (when it differs from the selected one) and scrolls it into view.
    void ShowSelectedRow(int n);

    void paint(juce::Graphics& g) override;
    void resized() override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    bool keyPressed(const juce::KeyPress&) override { return false; }

    // Rows shown at once, rows in all, and the thumb's travel.
    int VisibleRows() const;
    int RowCount() const { return m_RowCount; }
    bool HasScrollBar() const { return m_RowCount > VisibleRows(); }
    int TrackLength() const;
    // Sets the first visible row, kept within 0..rows - visible rows, and repaints.
    void SetTopRow(int wanted);

    // The image of row r (selected or not), as paint draws it.
    juce::Image RowImage(int row, bool selected) const;

    TervixAudioProcessor* m_Processor;
    CallerList<PlugFileListener> m_Listeners;
    int m_RowCount;
    juce::Array<int> m_Rows;
    int m_SelectedRow = -1;
    int m_SelectedSlot = -1;
    int m_TopRow = 0;

    int m_RowHeight = 34;
    int m_ListWidth = 302;
    int m_ThumbWidth = 36;
    int m_ThumbHeight = 43;
    int m_ThumbY = 0;
    bool m_ListPress = false;
    bool m_ThumbPress = false;
    bool m_RepeatUp = false;
    juce::Colour m_Background { 0xff373535 };
    juce::Image m_ThumbImage;

    static constexpr int kRepeatMs = 200;

private:
    void timerCallback() override;
    void TellClick(int code);
    // The preset slot of row r: 0 for a row beyond the table.
    int SlotOfRow(int row) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Plugin_File)
};
