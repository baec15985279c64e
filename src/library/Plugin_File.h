#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "library/CallerList.h"
#include "library/PlugFileListener.h"
#include "library/RowListView.h"

class TervixAudioProcessor;
class Bank_Program;

// The scrolling list of the preset bank page: one row for each of the 99 host programs, read from
// the preset bank at every paint. A press on a row reports the selection, and for a pop-up-menu
// click which half of the row it hit.
class Plugin_File : public RowListView
{
public:
    explicit Plugin_File(TervixAudioProcessor* processor);
    ~Plugin_File() override;

    void addListener(PlugFileListener* listener) { m_Listeners.add(listener); }

    // Writes programs 0 to n - 1 of bank over the same preset slots (n is kept within 0..99);
    // bytes beyond that bank's data are written as 0.
    void Add_From_Bank(Bank_Program* bank, int n);

    // Selects row n (when it differs from the selected one) and scrolls it into view.
    void ShowSelectedRow(int n);

    TervixAudioProcessor* m_Processor;
    CallerList<PlugFileListener> m_Listeners;
    int m_RowCount;
    int m_SelectedSlot = -1;

protected:
    juce::String RowName(int row) const override;
    int RowCategory(int row) const override;
    void RowPressed(const juce::MouseEvent& e, int row) override;
    void ListDoubleClicked() override;

private:
    // The preset slot of row r: 0 for a row beyond the table.
    int SlotOfRow(int row) const;
    void TellClick(int code);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Plugin_File)
};
