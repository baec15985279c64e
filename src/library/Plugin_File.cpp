#include "library/Plugin_File.h"

#include "device/programs/DSIProgBank.h"
#include "device/programs/ProgramFormat.h"
#include "params/ParDes.h"
#include "plugin/PluginProcessor.h"
#include "resources/ImageSet.h"

#include <cstring>

namespace
{
namespace PF = ProgramFormat;

// Presses this far left of the row area's right edge belong to the scroll bar's strip.
constexpr int kScrollStrip = 30;
// Pop-up-menu presses right of this x report the right half of the row.
constexpr int kMenuRightFrom = 180;

juce::Font Arial(float height, bool bold)
{
    return juce::Font("Arial", height, bold ? juce::Font::bold : juce::Font::plain);
}
} // namespace

Plugin_File::Plugin_File(TervixAudioProcessor* processor)
    : m_Processor(processor), m_RowCount(PF::kSlots), m_ThumbImage(ImageSet::get("suvGridTmb"))
{
    for (int slot = 0; slot < m_RowCount; ++slot)
        m_Rows.add(slot);
    setOpaque(true);
    setWantsKeyboardFocus(true);
}

Plugin_File::~Plugin_File() = default;

int Plugin_File::VisibleRows() const { return m_RowHeight > 0 ? getHeight() / m_RowHeight : 0; }

int Plugin_File::TrackLength() const { return VisibleRows() * m_RowHeight - m_ThumbHeight; }

int Plugin_File::SlotOfRow(int row) const { return juce::isPositiveAndBelow(row, m_Rows.size()) ? m_Rows[row] : 0; }

void Plugin_File::SetTopRow(int wanted)
{
    const int last = juce::jmax(0, juce::jmin(m_RowCount - 1, m_RowCount - VisibleRows()));
    m_TopRow = juce::jlimit(0, last, wanted);
    repaint();
}

void Plugin_File::ShowSelectedRow(int n)
{
    if (m_RowCount <= 0 || ! juce::isPositiveAndBelow(n, m_RowCount) || n == m_SelectedRow)
        return;
    m_SelectedRow = n;
    m_SelectedSlot = SlotOfRow(n);
    m_TopRow = juce::jmax(0, juce::jmin(n, m_RowCount - VisibleRows()));
    repaint();
}

void Plugin_File::Add_From_Bank(Bank_Program* bank, int n)
{
    auto* presets = m_Processor->m_State.m_PresetBank.get();
    if (bank == nullptr || presets == nullptr)
        return;
    n = juce::jlimit(0, PF::kSlots, n);
    if (presets->m_Data.size() < n * PF::kRecordSize)
        presets->m_Data.resize(n * PF::kRecordSize);
    for (int i = 0; i < n; ++i)
    {
        const auto record = bank->GetDataM(i);
        std::memcpy(presets->m_Data.getRawDataPointer() + i * PF::kRecordSize, record.getData(), PF::kRecordSize);
    }
}

juce::Image Plugin_File::RowImage(int row, bool selected) const
{
    const int width = juce::jmax(1, m_ListWidth - 4);
    juce::Image image(juce::Image::ARGB, width, juce::jmax(1, m_RowHeight), true);
    juce::Graphics g(image);
    g.fillAll(m_Background);

    const juce::Rectangle<float> bar(0.0f, 4.0f, static_cast<float>(width), static_cast<float>(m_RowHeight - 8));
    g.setColour(juce::Colour(selected ? 0xff7b7f95 : 0xff3b3b43));
    g.fillRoundedRectangle(bar, 4.0f);
    g.setColour(juce::Colours::black);
    g.drawRoundedRectangle(bar, 4.0f, 2.0f);

    auto* presets = m_Processor->m_State.m_PresetBank.get();
    const int slot = SlotOfRow(row);
    const juce::String name = presets != nullptr ? presets->get_ProgramName(slot) : juce::String();
    const int categoryAt = slot * PF::kRecordSize + PF::kCategory;
    const int category = presets != nullptr && categoryAt < presets->m_Data.size() ? presets->m_Data[categoryAt] : 0;

    g.setFont(Arial(14.0f, selected));
    g.setColour(juce::Colour(selected ? 0xffeeeeee : 0xffaaaaaa));
    g.drawSingleLineText(juce::String(row + 1), 7, 18);

    g.setFont(Arial(15.0f, selected));
    g.setColour(juce::Colour(selected ? 0xffffffff : 0xffcccccc));
    g.drawSingleLineText(name, 44, 22);

    if (category >= 0 && category <= 25)
    {
        g.setFont(Arial(12.0f, selected));
        g.setColour(juce::Colour(selected ? 0xffffffff : 0xffbbbbbb));
        g.drawText(ParDes::CategoryName(category), 0, 6, m_ListWidth - 20, 20, juce::Justification::bottomRight, true);
    }
    return image;
}

void Plugin_File::paint(juce::Graphics& g)
{
    g.fillAll(m_Background);
    const int visible = VisibleRows();
    for (int i = 0; i < juce::jmin(visible, m_RowCount); ++i)
    {
        const int row = m_TopRow + i;
        if (row >= m_RowCount)
            continue;
        g.drawImageAt(RowImage(row, row == m_SelectedRow), 0, i * m_RowHeight);
    }

    if (! HasScrollBar())
        return;
    const juce::Rectangle<float> track(static_cast<float>(m_ListWidth + m_ThumbWidth / 18 + 1), 0.0f,
                                       static_cast<float>(m_ThumbWidth - 12), static_cast<float>(getHeight()));
    g.setColour(juce::Colour(0x50323030));
    g.fillRoundedRectangle(track, 3.0f);
    g.setColour(juce::Colour(0x5a4b4f57));
    g.drawRoundedRectangle(track, 3.0f, 2.1f);

    // The top row mapped onto the thumb's travel; a list too short for a thumb keeps it on top.
    const int travel = TrackLength();
    m_ThumbY = travel > 0 ? m_TopRow * travel / (m_RowCount - visible) : 0;
    g.setOpacity(1.0f);
    g.drawImageAt(m_ThumbImage, m_ListWidth + m_ThumbWidth / 18, m_ThumbY);
}

void Plugin_File::resized() { SetTopRow(m_TopRow); }

void Plugin_File::TellClick(int code)
{
    m_Listeners.call(this, [code](PlugFileListener& l) { l.Action_PlugClick(code, 0); });
}

void Plugin_File::mouseDown(const juce::MouseEvent& e)
{
    m_ListPress = false;
    m_ThumbPress = false;
    if (isShowing())
        grabKeyboardFocus();

    const int x = e.x, y = e.y;
    if (x > 0 && x < m_ListWidth - kScrollStrip)
    {
        m_ListPress = true;
        int row = juce::jmax(0, y / m_RowHeight + m_TopRow);
        if (row >= m_RowCount)
            row = m_RowCount - 1;
        if (m_RowCount > 0)
        {
            m_SelectedRow = row;
            m_SelectedSlot = SlotOfRow(row);
            repaint();
            TellClick(PlugFileListener::kSelected);
        }
        repaint();
        // Right button or the control key, on every platform.
        if (e.mods.isRightButtonDown() || e.mods.isCtrlDown())
            TellClick(x >= kMenuRightFrom ? PlugFileListener::kMenuRight : PlugFileListener::kMenuLeft);
        return;
    }

    if (x > m_ListWidth - kScrollStrip && HasScrollBar())
    {
        if (y > m_ThumbY && y < m_ThumbY + m_ThumbHeight)
        {
            m_ThumbPress = true;
        }
        else if (y <= m_ThumbY)
        {
            SetTopRow(m_TopRow - 1);
            m_RepeatUp = true;
            startTimer(kRepeatMs);
        }
        else if (y > m_ThumbY + m_ThumbHeight)
        {
            SetTopRow(m_TopRow + 1);
            m_RepeatUp = false;
            startTimer(kRepeatMs);
        }
    }
}

void Plugin_File::mouseDrag(const juce::MouseEvent& e)
{
    if (m_ThumbPress)
    {
        const int travel = TrackLength();
        if (travel <= 0)
            return;
        int p = juce::jmax(0, e.y - m_ThumbHeight + 20);
        if (p > travel)
            p = travel + 1;
        SetTopRow(p * (m_RowCount - VisibleRows()) / travel);
    }
    else if (m_ListPress)
    {
        if (e.y > getHeight())
            SetTopRow(m_TopRow + 1);
        else if (e.y < 0)
            SetTopRow(m_TopRow - 1);
    }
}

void Plugin_File::mouseUp(const juce::MouseEvent&) { stopTimer(); }

void Plugin_File::timerCallback() { SetTopRow(m_RepeatUp ? m_TopRow - 1 : m_TopRow + 1); }

void Plugin_File::mouseDoubleClick(const juce::MouseEvent&)
{
    m_Listeners.call(this, [](PlugFileListener& l) { l.Action_PlugDblClick(0, 0); });
}

void Plugin_File::mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (! HasScrollBar() || wheel.deltaY == 0.0f)
        return;
    SetTopRow(wheel.deltaY > 0.0f ? m_TopRow - 1 : m_TopRow + 1);
}
