#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The scrolling list of the library window's pages: one rounded bar per row with the row number,
// a program name and its category name, a scroll bar with a thumb at its right, and selection,
// double click, wheel, press-and-hold scrolling and thumb dragging. What a row holds and what a
// press or a double click tells is the list's own (the library list, the preset list).
class RowListView : public juce::Component, public juce::Timer
{
public:
    RowListView();
    ~RowListView() override;

    int rowCount() const { return m_Rows.size(); }
    int visibleRows() const { return m_RowHeight > 0 ? getHeight() / m_RowHeight : 0; }
    bool hasScrollBar() const { return rowCount() > visibleRows(); }
    // Track length: the rows' height less the thumb's.
    int trackLength() const { return visibleRows() * m_RowHeight - m_ThumbHeight; }
    // Sets the first visible row to wanted, kept within the rows, and repaints.
    void setTopRow(int wanted);

    void paint(juce::Graphics& g) override;
    void resized() override {}
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    bool keyPressed(const juce::KeyPress&) override { return false; }
    void timerCallback() override;

    // What each row shows: an index into the list's own data.
    juce::Array<int> m_Rows;
    int m_SelectedRow = -1;
    int m_RowHeight = 34;
    int m_ListWidth = 302;
    int m_ThumbWidth = 36;
    int m_ThumbHeight = 43;
    int m_TopRow = 0;
    int m_ThumbY = 0;
    bool m_ListPress = false;
    bool m_ThumbPress = false;
    bool m_RepeatUp = false;
    juce::Colour m_Background { 0xff373535 };
    juce::Image m_ThumbImage;

    static constexpr int kRepeatMs = 200;

protected:
    // The name and the category byte row r shows.
    virtual juce::String RowName(int row) const = 0;
    virtual int RowCategory(int row) const = 0;
    // A press on the rows selected row (already m_SelectedRow and drawn); -1 when the list has none.
    virtual void RowPressed(const juce::MouseEvent& e, int row) = 0;
    virtual void ListDoubleClicked() = 0;

private:
    int thumbY() const;
    void paintRow(juce::Graphics& g, int row, int y);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(RowListView)
};
