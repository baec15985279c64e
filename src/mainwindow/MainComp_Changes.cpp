/*
 * Answers change messages from the editor panel's parts. PanelChanged matches the source against
 * the channel label, the LCD, the zoom box and the panel itself, and reports whether it was one of
 * them. The channel and program menus set the device state, and a program menu choice ends in a
 * program change. Zoom drags clamp the requested panel height to the limit for the monitor,
 * rescale the panel, resize this component and tell the editor shell with a change message.
 */
#include "mainwindow/MainComp.h"

#include "device/programs/DSIProgBank.h"
#include "device/programs/ProgramFormat.h"
#include "editor/AppBar.h"
#include "editor/EditorPanel.h"
#include "params/Numbering.h"
#include "params/ParDes.h"
#include "widgets/AppSetBarBut.h"
#include "widgets/CorButton.h"
#include "widgets/HmsLabel.h"
#include "widgets/HorScrollClass.h"
#include "widgets/KeyBrd.h"
#include "widgets/LCD_Comp.h"
#include "widgets/MenuRunner.h"
#include "widgets/WinMovCan.h"

namespace
{
namespace PF = ProgramFormat;

// Channels 1-16 serve directly as menu item ids.
constexpr int kChannels = 16;
// Bank items start at 100000 and program items at 1000, so with 99 slots the program items run
// 1000-1098, far below the bank items.
constexpr int kFirstBankItem = 100000;
constexpr int kFirstProgramItem = 1000;
// The LCD's change codes for its program and category fields.
constexpr int kLcdProgramField = 1;
constexpr int kLcdCategoryField = 3;
// The smallest height the zoom lets the panel take.
constexpr int kSmallestPanel = 200;

bool validBank(int bank) { return bank >= 0 && bank < Numbering::kBanks; }
bool validProgram(int program) { return program >= 0 && program < Numbering::kSlots; }
} // namespace

float MainComp::MaxEditorScale(int monitorHeight)
{
    // Taller monitors allow more zoom: 1440 gives 1.5, 1080 gives 1.2 and 900 stays at 1.0.
    if (monitorHeight >= 1201)
        return 1.5f;
    if (monitorHeight >= 1001)
        return 1.2f;
    return 1.0f;
}

// The panel's senders, in the order they are told apart; true when source was one of them.
bool MainComp::PanelChanged(juce::ChangeBroadcaster* source)
{
    if (m_Editor == nullptr)
        return false;

    if (source == m_Editor->m_MenuButton.get())
    {
        // The library window opens here once it exists; until then the button does nothing.
        return true;
    }
    if (source == m_Editor->m_AppBar->m_ChannelLabel.get())
    {
        ChannelMenu();
        return true;
    }
    if (source == m_Editor->m_Lcd.get())
    {
        const int code = m_Editor->m_Lcd->m_ChangeCode;
        if (code == kLcdProgramField)
        {
            ProgramMenu();
        }
        else if (code == kLcdCategoryField)
        {
            // Kind 87 sets the edit buffer's category. The LCD is then refreshed from the category
            // byte of the edit buffer record, or from 0 if the record is too short.
            CategoryPopup(87, 0, 0);
            const auto& patch = m_State.m_PresetBank->m_Patch;
            const int category = patch.size() > PF::kCategory ? patch.getUnchecked(PF::kCategory) : 0;
            m_Editor->m_Lcd->m_CategoryText = ParDes::CategoryName(category);
            m_Editor->m_Lcd->repaint();
        }
        return true;
    }
    if (source == m_Editor->m_ZoomBox.get())
    {
        ZoomBoxChanged(m_Editor->m_ZoomBox->m_ChangeCode);
        return true;
    }
    // The panel and its top bar (drags) are heard and left alone.
    return source == m_Editor.get() || source == m_Editor->m_AppBar.get();
}

void MainComp::ChannelMenu()
{
    juce::PopupMenu menu;
    for (int n = 1; n <= kChannels; ++n)
        menu.addItem(n, "Channel " + juce::String(n));
    const int choice = MenuRunner::show(menu, m_Editor->m_AppBar->m_ChannelLabel.get());
    // A dismissed menu (0) changes nothing.
    if (choice < 1 || choice > kChannels)
        return;
    // The device state is set first, then the top bar's label.
    m_State.SetChannel(choice);
    m_Editor->m_AppBar->SetChannel(choice);
}

void MainComp::ProgramMenu()
{
    const int current = m_State.m_Bank;
    juce::PopupMenu menu;
    // Bank items are offered for the user banks only, with the current one ticked.
    for (int b = 0; b < Numbering::kUserBanks && b < m_State.m_Banks.size(); ++b)
        menu.addItem(kFirstBankItem + b, m_State.m_Banks[b]->m_Name, true, b == current);
    // Without a current bank there are no programs to list.
    if (validBank(current) && current < m_State.m_Banks.size())
    {
        menu.addSeparator();
        auto* bank = m_State.m_Banks[current];
        for (int p = 0; p < Numbering::kSlots; ++p)
            menu.addItem(kFirstProgramItem + p, bank->get_ProgramName(p));
    }

    const int choice = MenuRunner::show(menu);
    if (choice >= kFirstBankItem && choice < kFirstBankItem + Numbering::kUserBanks)
    {
        // A bank keeps the program number; with none current there is nothing to keep.
        if (! validProgram(m_State.m_Program))
            return;
        m_State.m_Bank = choice - kFirstBankItem;
    }
    else if (choice >= kFirstProgramItem && choice < kFirstProgramItem + Numbering::kSlots && validBank(current))
    {
        m_State.m_Program = choice - kFirstProgramItem;
    }
    else
    {
        return;
    }
    // Both paths end in one program change for the updated bank and program.
    m_State.PROGRAM_MESSAGE(Numbering::programNumber(m_State.m_Bank, m_State.m_Program), true, true);
}

void MainComp::ZoomBoxChanged(int code)
{
    // On release, the monitor area is stored as x, y, width, height; ZoomTo reads its height at
    // index 3 for the limit.
    if (code == CorButton::released)
    {
        const auto monitor = MonitorAreaOf(*this);
        m_State.m_MonitorArea = { monitor.getX(), monitor.getY(), monitor.getWidth(), monitor.getHeight() };
    }
    else if (code == CorButton::pressed)
    {
        m_Editor->hideFlash();
        ScrollToFirstSection();
    }
    else
    {
        // Any other code is a drag step toward the box's requested height.
        ZoomTo(m_Editor->m_ZoomBox->m_RequestedHeight);
    }
}

void MainComp::ZoomTo(int requestedHeight)
{
    const float maxScale = MaxEditorScale(m_State.m_MonitorArea[3]);
    // With a 1080-high monitor the limit is 640 * 1.2 + 70 = 838. A request of 500 gives scale
    // (500 - 70) / 640, about 0.67, shown as 67%.
    const float height = juce::jmin(static_cast<float>(juce::jmax(kSmallestPanel, requestedHeight)),
                                    kEditorBaseHeight * maxScale + kEditorBarHeight);
    const float scale = (height - kEditorBarHeight) / kEditorBaseHeight;

    m_Editor->setBounds(m_Editor->getX(), m_Editor->getY(), getWidth(), static_cast<int>(height));
    m_Editor->ScaleMe(scale);
    ScrollToFirstSection();
    // This component's height becomes the panel's height plus the keyboard drawer's.
    setBounds(getX(), getY(), getWidth(), (m_Keyboard != nullptr ? m_Keyboard->getHeight() : 0) + static_cast<int>(height));
    ShowZoom(scale);
    // The editor shell takes the new size.
    sendChangeMessage();
}

void MainComp::ShowZoom(float scale)
{
    // The percentage is truncated, not rounded.
    m_Editor->m_ZoomBox->m_Percent = static_cast<int>(scale * 100.0f);
    m_Editor->m_ZoomBox->repaint();
}

void MainComp::ScrollToFirstSection()
{
    auto& bar = *m_Editor->m_ScrollBar;
    bar.m_Pos = 0;
    // Position 0 goes out as a synchronous change message, so the scroll bar's listeners hear it
    // before the call returns.
    bar.sendSynchronousChangeMessage();
    bar.repaint();
}

void MainComp::WIN_Action(WinMovCan*, int)
{
    // Only the library window's strip acts here, and that window comes with its own step; the
    // top bar's hidden strip does nothing.
}
