/*
 * Handles the main window's command buttons and their popup menus. HmsBut_Change checks the
 * command bar first, then the transfer overlay's CANCEL, the write page, the bank page's OK and
 * the section buttons, and stops at the first match. The File, Edit and Send menus open beside
 * their command button, and each choice loads, saves, copies, pastes or sends the edit buffer
 * through m_State. Show_Window and Action_Button leave the bank and MIDI windows alone while the
 * write page is up; Show_Window also leaves the about box alone then. CategoryPopup applies one
 * chosen category to the edit buffer, a stored bank slot or the write page's display.
 */
#include "mainwindow/MainComp.h"

#include "device/FileManFunctions.h"
#include "device/programs/DSIProgBank.h"
#include "device/programs/DSIProgram.h"
#include "device/programs/ProgramFormat.h"
#include "editor/AppBar.h"
#include "editor/EditorPanel.h"
#include "mainwindow/BankComp.h"
#include "mainwindow/WriteSnd.h"
#include "params/ParDes.h"
#include "plugin/PluginProcessor.h"
#include "widgets/HmsBut.h"
#include "widgets/HmsGrid.h"
#include "widgets/LCD_Comp.h"
#include "widgets/ProgBar.h"
#include "widgets/MenuRunner.h"

namespace
{
namespace PF = ProgramFormat;

constexpr int kSaveDialog = 99;
constexpr int kSaveProgramType = 101;   // "*.p12p"
// The category menu uses ids 1 to 26, and id c + 1 names category c, so a chosen id minus one is
// the category stored.
constexpr int kCategoryCount = 26;

enum FileItem
{
    kLoadProgram = 1,
    kSaveProgram = 2,
    kAboutItem = 3
};

enum EditItem
{
    kCopy = 1,
    kPaste = 2
};

enum SendItem
{
    kSendCurrent = 1,
    kSendPreset = 2
};

// The "Voice Parameters " submenu: items 101-109, texts as the musician knows them.
const char* const kVoiceItems[] = {
    "OSCILLATORS            [1] ", "CHARACTER                [2] ", "VCA / LPF / HPF           [3] ",
    "HPF / FEEDBACK           [4] ", "VCA                           [5] ", "FEEDBACK  / DELAY      [6] ",
    "LFO                            [7] ", "MODS                        [8] ", "ARP / SLIDERS            [9] ",
};
// The voice items get ids 101 to 109, well clear of the Copy and Paste ids 1 and 2 in the same
// Edit menu.
constexpr int kFirstVoiceItem = 101;

} // namespace

// Returns null when there is no editor or the index is out of range, so callers pass -1 to get no
// anchor button.
juce::Component* MainComp::CommandButton(int index) const
{
    if (m_Editor == nullptr)
        return nullptr;
    const auto& buttons = m_Editor->m_AppBar->m_CommandButtons;
    return index >= 0 && index < buttons.size() ? buttons[index] : nullptr;
}

// With no preset bank the name is empty, and the menus show just "Save ", "Copy Program: " and so
// on.
juce::String MainComp::EditBufferName() const
{
    return m_State.m_PresetBank != nullptr ? m_State.m_PresetBank->PatchGetName() : juce::String();
}

void MainComp::HmsBut_Change(HmsBut* button)
{
    // A command button's m_Id picks the action, and no later check runs for it.
    if (m_Editor != nullptr && button != nullptr && m_Editor->m_AppBar->m_CommandButtons.contains(button))
    {
        Action_Button(button->m_Id);
        return;
    }

    // Only the overlay's own CANCEL ends a transfer.
    if (m_TransferBar != nullptr && button == m_TransferBar->m_CancelButton.get())
    {
        EndTransfer();
        return;
    }

    if (m_WriteShown && m_WritePage != nullptr)
    {
        if (button == m_WritePage->m_WriteButton)
        {
            WriteProgram();
            return;
        }
        if (button == m_WritePage->m_CancelButton)
        {
            CloseWritePage();
            return;
        }
    }

    if (m_BanksShown && m_BankPage != nullptr && button == m_BankPage->m_OkButton)
    {
        // While the write page is up, the bank page's OK leaves the bank page open.
        if (! m_WriteShown)
            show_Banks(false);
        return;
    }

    // Section buttons fall through to here, and the panel is not touched in this method.
    const bool sectionButton = m_Editor != nullptr && m_Editor->m_AppBar->m_SectionButtons.contains(button);
    if (sectionButton)
    {
        // The panel scrolls to the section itself; the window goes back to the editor.
        if (m_BanksShown)
            show_Banks(false);
        if (m_WriteShown)
            show_Write(false);
    }
}

void MainComp::Action_Button(int id)
{
    switch (id)
    {
        case kBanks:
            if (! m_WriteShown)
                show_Banks(! m_BanksShown);
            break;

        case kFile:
        {
            juce::PopupMenu menu;
            menu.addItem(kLoadProgram, "Load Single Program");
            menu.addItem(kSaveProgram, "Save " + EditBufferName());
            menu.addSeparator();
            menu.addItem(kAboutItem, "About");
            // m_FileIndex selects the File button in m_CommandButtons as the menu's anchor.
            const int choice = MenuRunner::show(menu, CommandButton(m_Editor != nullptr ? m_Editor->m_AppBar->m_FileIndex : -1));
            if (choice == kLoadProgram)
            {
                // A cancelled dialog or a file without a program frame leaves the edit buffer.
                if (m_Files.Load_Program_Single() && m_Files.m_Program != nullptr)
                    m_State.SEND_PROGRAM(false, 0, 0, m_Files.m_Program->m_Data);
            }
            else if (choice == kSaveProgram)
            {
                SaveProgramFile();
            }
            else if (choice == kAboutItem)
            {
                // The 0 passes through Show_Window to OpenAbout, which starts a close timer only
                // for a positive time, so this box stays until it is clicked. While the write page
                // is shown, Show_Window does nothing for this id.
                Show_Window(102, ! m_AboutShown, 0);
            }
            break;
        }

        case kEdit:
        {
            juce::PopupMenu menu;
            menu.addItem(kCopy, "Copy Program: " + EditBufferName());
            // Without a clipboard the item reads just "Paste ", and PasteProgram returns at once
            // if it is chosen.
            menu.addItem(kPaste, m_ClipboardValid && m_Clipboard != nullptr ? "Paste " + m_Clipboard->GetName()
                                                                             : juce::String("Paste "));
            menu.addSeparator();
            juce::PopupMenu voices;
            for (int k = 0; k < static_cast<int>(std::size(kVoiceItems)); ++k)
                voices.addItem(kFirstVoiceItem + k, kVoiceItems[k]);
            menu.addSubMenu("Voice Parameters ", voices);
            const int choice = MenuRunner::show(menu, CommandButton(m_Editor != nullptr ? m_Editor->m_AppBar->m_EditIndex : -1));
            if (choice == kCopy)
                CopyProgram();
            else if (choice == kPaste)
                PasteProgram(false, 0, 0);
            else if (const int section = EditorPanel::SectionOfMenuItem(choice); section > 0 && m_Editor != nullptr)
                m_Editor->ArrangeMe(section);
            break;
        }

        case kMidi:
            if (! m_WriteShown)
                show_MIDI(! m_MidiShown);
            break;

        case kSend:
        {
            if (m_State.m_HostProgram < 0)
                m_State.m_HostProgram = 0;
            // A stored host program past the last slot shows the last slot's name without changing
            // m_HostProgram, because only the clamped copy is used.
            const int preset = juce::jlimit(0, Numbering::kSlots - 1, m_State.m_HostProgram.load());
            juce::PopupMenu menu;
            menu.addItem(kSendCurrent, "Current Preset: " + EditBufferName());
            menu.addItem(kSendPreset, "FX Bank Preset: "
                                          + (m_State.m_PresetBank != nullptr ? m_State.m_PresetBank->get_ProgramName(preset)
                                                                             : juce::String()));
            const int choice = MenuRunner::show(menu, CommandButton(m_Editor != nullptr ? m_Editor->m_AppBar->m_SendIndex : -1));
            if (choice == kSendCurrent)
                TransmitBuffer();
            else if (choice == kSendPreset)
                m_State.SEND_HOST_DISPLAY();
            break;
        }

        case kRecv:
            m_State.Dump_Request(6, 0, 0);
            break;

        case kWrite:
            show_Write(! m_WriteShown);
            break;

        case kTransmit:
            TransmitBuffer();
            break;

        case kAbout:
            Show_Window(102, ! m_AboutShown, 0);
            break;

        default:
            break;
    }
}

void MainComp::CopyProgram()
{
    // Each copy replaces the previous clipboard object, and the record it holds is the edit buffer
    // as it is now.
    m_Clipboard = std::make_unique<DSI_Program>();
    m_Clipboard->m_Data = m_State.EditBufferRecord();
    m_ClipboardValid = true;
    // Copying changes nothing on the instrument: the screen is redrawn, nothing is sent.
    m_State.SEND_PROGRAM(false, 0, 0, m_State.EditBufferRecord());
}

void MainComp::PasteProgram(bool toBank, int bank, int slot)
{
    if (! m_ClipboardValid || m_Clipboard == nullptr)
        return;
    // A bank slot past the banks' 99 is never written.
    if (toBank && (bank < 0 || bank >= m_State.m_Banks.size() || slot < 0 || slot >= Numbering::kSlots))
        return;
    // For the edit buffer this is the same SEND_PROGRAM then SendEditBuffer pair as
    // TransmitBuffer.
    m_State.SEND_PROGRAM(toBank, bank, slot, m_Clipboard->m_Data);
    // The instrument plays what the screen shows; a bank slot is the plug-in's copy only.
    if (! toBank)
        m_State.SendEditBuffer();
}

void MainComp::TransmitBuffer()
{
    // Stores the current record again through SEND_PROGRAM, then sends the whole edit buffer to
    // the instrument.
    m_State.SEND_PROGRAM(false, 0, 0, m_State.EditBufferRecord());
    m_State.SendEditBuffer();
}

bool MainComp::SaveProgramFile() { return SaveProgramFile(m_State.EditBufferRecord(), EditBufferName()); }

bool MainComp::SaveProgramFile(const juce::Array<juce::uint8>& record, const juce::String& programName)
{
    // The default name shows the extension the file gets.
    const auto name = programName.trim();
    // An empty trimmed name gives an empty default rather than a bare ".p12p". For example, "Pad
    // " becomes "Pad.p12p". When ShowMeOpen returns false, nothing is written.
    if (! m_Files.ShowMeOpen(kSaveDialog, kSaveProgramType, name.isEmpty() ? name : name + ".p12p"))
        return false;
    // The file holds the edit-dump form that EditDumpOf builds from the record, not the raw record
    // bytes.
    const auto dump = DSI_Program::EditDumpOf(record);
    if (FileManFunctions::ReplaceWhole(m_Files.m_File, dump.begin(), static_cast<size_t>(dump.size())))
        return true;
    // A failed write is reported to the user as well as returned as false.
    MenuRunner::tell("The program could not be written to " + m_Files.m_File.getFullPathName() + ".");
    return false;
}

void MainComp::CategoryPopup(int kind, int bank, int program)
{
    juce::PopupMenu menu;
    for (int c = 0; c < kCategoryCount; ++c)
        menu.addItem(c + 1, ParDes::CategoryName(c));
    const int choice = MenuRunner::show(menu);
    // A dismissed menu gives 0 and returns here, so no target is changed.
    if (choice < 1 || choice > kCategoryCount)
        return;
    const int category = choice - 1;

    // Kind 87 targets the edit buffer, 88 a stored bank slot and 89 the write page's display. Any
    // other kind does nothing.
    switch (kind)
    {
        case 87:
            // The category has no NRPN (sent as one it would go out as number 16383): it is
            // stored, shown and told to the host here, and the instrument gets the whole edit
            // buffer instead.
            m_Processor->CHANGE_PARAMETER(PF::kCategory, category, true, false, true);
            m_State.SendEditBuffer();
            break;
        case 88:
            // Stored programs only: a slot outside the banks is never written.
            if (bank >= 0 && bank < m_State.m_Banks.size() && program >= 0 && program < PF::kSlots)
            {
                auto& data = m_State.m_Banks[bank]->m_Data;
                // The bank's slots lie end to end, so slot 2's category byte sits at 2 *
                // kRecordSize + kCategory.
                const int at = program * PF::kRecordSize + PF::kCategory;
                // A short bank record is padded with zeros up to the offset, so set() always lands
                // inside the array.
                while (data.size() <= at)
                    data.add(0);
                data.set(at, static_cast<juce::uint8>(category));
                if (m_BanksShown && m_BankPage != nullptr)
                    m_BankPage->m_Grid->repaint();
            }
            break;
        case 89:
            if (m_WritePage != nullptr)
            {
                auto& display = *m_WritePage->m_Display;
                display.m_Category = category;
                // Both the number and its text are stored, and the display draws the text without
                // looking it up.
                display.m_CategoryText = ParDes::CategoryName(category);
                display.repaint();
            }
            break;
        default:
            break;
    }
}

void MainComp::Show_Window(int id, bool show, int ms)
{
    // Id 100 is handled before the write-page check so the write page can also be closed here.
    // After it, if the write page is showing, the other ids are ignored.
    if (id == 100)
        show_Write(show);
    if (m_WriteShown)
        return;
    switch (id)
    {
        case 103: show_Banks(show); break;
        case 102:
            if (show)
                OpenAbout(ms);
            else
                CloseAbout();
            break;
        case 104: show_MIDI(show); break;
        default: break;
    }
}
