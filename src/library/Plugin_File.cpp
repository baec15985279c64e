/*
 * Shows the host program slots as list rows in slot order, with each row's name and category read
 * from the processor's preset bank whenever a row is painted. A press selects a slot and tells the
 * listeners, and a right or control press also tells which half of the row was hit. Add_From_Bank
 * copies whole program records from a bank into the preset bank's data, record i into slot i.
 */
#include "library/Plugin_File.h"

#include "device/programs/DSIProgBank.h"
#include "device/programs/ProgramFormat.h"
#include "plugin/PluginProcessor.h"

#include <cstring>

namespace
{
namespace PF = ProgramFormat;

// Pop-up-menu presses right of this x report the right half of the row.
constexpr int kMenuRightFrom = 180;
} // namespace

// m_Rows maps row r to slot r, so the row order and the slot order are the same.
Plugin_File::Plugin_File(TervixAudioProcessor* processor) : m_Processor(processor), m_RowCount(PF::kSlots)
{
    for (int slot = 0; slot < m_RowCount; ++slot)
        m_Rows.add(slot);
}

Plugin_File::~Plugin_File() = default;

// A row outside m_Rows falls back to slot 0 rather than reading past the array.
int Plugin_File::SlotOfRow(int row) const { return juce::isPositiveAndBelow(row, m_Rows.size()) ? m_Rows[row] : 0; }

void Plugin_File::ShowSelectedRow(int n)
{
    // Out-of-range rows and the row already selected return early, so neither triggers a repaint.
    if (! juce::isPositiveAndBelow(n, rowCount()) || n == m_SelectedRow)
        return;
    m_SelectedRow = n;
    m_SelectedSlot = SlotOfRow(n);
    // The row goes to the top unless that would leave empty space below. With 100 rows and 10
    // visible, n = 5 gives top row 5 and n = 95 gives 90.
    m_TopRow = juce::jmax(0, juce::jmin(n, rowCount() - visibleRows()));
    repaint();
}

void Plugin_File::Add_From_Bank(Bank_Program* bank, int n)
{
    auto* presets = m_Processor->m_State.m_PresetBank.get();
    if (bank == nullptr || presets == nullptr)
        return;
    // The data only grows to n records and never shrinks, so slots from n on keep their bytes.
    n = juce::jlimit(0, PF::kSlots, n);
    if (presets->m_Data.size() < n * PF::kRecordSize)
        presets->m_Data.resize(n * PF::kRecordSize);
    for (int i = 0; i < n; ++i)
    {
        // Each record is copied kRecordSize bytes at a time into the same slot's place.
        const auto record = bank->GetDataM(i);
        std::memcpy(presets->m_Data.getRawDataPointer() + i * PF::kRecordSize, record.getData(), PF::kRecordSize);
    }
}

juce::String Plugin_File::RowName(int row) const
{
    auto* presets = m_Processor->m_State.m_PresetBank.get();
    // Without a preset bank the row shows an empty name.
    return presets != nullptr ? presets->get_ProgramName(SlotOfRow(row)) : juce::String();
}

int Plugin_File::RowCategory(int row) const
{
    auto* presets = m_Processor->m_State.m_PresetBank.get();
    // The category byte sits at kCategory inside the slot's record. If the data is too short to
    // reach it, the row shows category 0.
    const int at = SlotOfRow(row) * PF::kRecordSize + PF::kCategory;
    return presets != nullptr && at < presets->m_Data.size() ? presets->m_Data[at] : 0;
}

void Plugin_File::TellClick(int code)
{
    m_Listeners.call(this, [code](PlugFileListener& l) { l.Action_PlugClick(code, 0); });
}

void Plugin_File::RowPressed(const juce::MouseEvent& e, int row)
{
    // A row of -1 comes from an empty list: nothing is reported, and m_SelectedSlot keeps its
    // value.
    if (row < 0)
        return;
    m_SelectedSlot = SlotOfRow(row);
    // The selection is always reported first. A menu press then sends a second code, for the right
    // half when the press is at x 180 or more.
    TellClick(PlugFileListener::kSelected);
    // Right button or the control key, on every platform.
    if (e.mods.isRightButtonDown() || e.mods.isCtrlDown())
        TellClick(e.x >= kMenuRightFrom ? PlugFileListener::kMenuRight : PlugFileListener::kMenuLeft);
}

void Plugin_File::ListDoubleClicked()
{
    m_Listeners.call(this, [](PlugFileListener& l) { l.Action_PlugDblClick(0, 0); });
}
