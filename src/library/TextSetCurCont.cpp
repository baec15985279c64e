/*
 * Builds the overlay that asks for a name and for the preset slot the program will replace. A
 * press inside the slot box lists every slot as its number and program name from the preset bank.
 * The choice is kept in m_Slot and shown in the box. OK reports m_Slot to the listeners, and
 * CANCEL reports nothing more. resized keeps the field, slot box and buttons centred on the width.
 */
#include "library/TextSetCurCont.h"

#include "device/programs/DSIProgBank.h"
#include "device/programs/ProgramFormat.h"
#include "plugin/PluginProcessor.h"
#include "widgets/MenuRunner.h"

namespace
{
constexpr int kFieldWidth = 280;
} // namespace

TextSetCurCont::TextSetCurCont(TervixAudioProcessor* processor) : m_Processor(processor)
{
    for (auto* button : { &m_OkButton, &m_CancelButton })
    {
        addAndMakeVisible(button);
        button->addListener(this);
    }

    addAndMakeVisible(m_Editor);

    // The box's y is fixed at 140; its x is set again by resized.
    m_SlotBox = { 0, 140, kFieldWidth, 30 };
    setSize(600, 400);
}

TextSetCurCont::~TextSetCurCont() = default;

juce::String TextSetCurCont::SlotText(int slot) const
{
    auto* presets = m_Processor->m_State.m_PresetBank.get();
    // For example, slot 0 holding a program named Pad gives "1    Pad". Without a preset bank,
    // only the number and spaces remain.
    return juce::String(slot + 1) + "    " + (presets != nullptr ? presets->get_ProgramName(slot) : juce::String());
}

void TextSetCurCont::LibBut_Clicked(LibBut*, int id)
{
    // m_Slot stays 0 until a slot is chosen from the menu.
    const int slot = m_Slot;
    if (id == LibBut::idOk)
        m_Listeners.call(this, [slot](textSetCurListener& l) { l.SetCur_Action_OK(slot); });
    else if (id == LibBut::idCancel)
        m_Listeners.call(this, [](textSetCurListener& l) { l.SetCur_Action_CANCEL(); });
}

void TextSetCurCont::resized()
{
    const int w = getWidth();
    m_Editor.setBounds((w - kFieldWidth) / 2, 64, kFieldWidth, 24);
    m_SlotBox.setX((w - kFieldWidth) / 2);
    // Two 100 px buttons with a 120 px step span 220 px, centred at y 256.
    m_OkButton.setBounds((w - 220) / 2, 256, 100, 34);
    m_OkButton.repaint();
    m_CancelButton.setBounds((w - 220) / 2 + 120, 256, 100, 34);
    m_CancelButton.repaint();
}

void TextSetCurCont::paint(juce::Graphics& g)
{
    const int w = getWidth();
    g.fillAll(m_Background);

    // The frame reaches 1 px outside the box on the top, left and right, and 3 px below it.
    const auto frame = juce::Rectangle<int>(m_SlotBox.getX() - 1, m_SlotBox.getY() - 1, m_SlotBox.getWidth() + 2,
                                            m_SlotBox.getHeight() + 4);
    g.setColour(juce::Colours::black);
    g.fillRect(frame);
    g.setColour(juce::Colours::white);
    g.drawRect(frame, 1);

    // The slot text is drawn in white, the colour left from drawing the frame.
    g.setFont(juce::Font(20.0f));
    g.drawText(m_SlotText, m_SlotBox, juce::Justification::centred, true);

    g.setFont(juce::Font(24.0f));
    g.drawText("Preset name:", 20, 24, w - 40, 30, juce::Justification::centred, true);
    // Centring in a 180 px area that starts at y 24 puts this line near y 114, between the title
    // and the slot box.
    g.drawText("Replace:", 20, 24, w - 40, 180, juce::Justification::centred, true);
}

void TextSetCurCont::mouseDown(const juce::MouseEvent& e)
{
    const auto& b = m_SlotBox;
    if (! (e.x > b.getX() && e.x < b.getRight() && e.y > b.getY() && e.y < b.getBottom()))
        return;

    juce::PopupMenu menu;
    // Item ids start at kFirstSlotItem, so id 1004 means slot 4.
    for (int slot = 0; slot < ProgramFormat::kSlots; ++slot)
        menu.addItem(kFirstSlotItem + slot, SlotText(slot));
    const int chosen = MenuRunner::show(menu);
    // A dismissed menu returns 0, below the first id, and changes nothing.
    if (chosen < kFirstSlotItem || chosen >= kFirstSlotItem + ProgramFormat::kSlots)
        return;
    m_Slot = chosen - kFirstSlotItem;
    m_SlotText = SlotText(m_Slot);
    repaint();
}
