/*
 * Runs the bank page and its menus, bank files, bank transfers with their progress overlay, and
 * the write page. show_Banks shrinks the editor panel to the top bar and lays the page over the
 * rest of the window. The page's change codes arrive in ComAction_BANK and its grid's clicks in
 * Action_Grid; both set the device state's current bank and program, then send a program change or
 * a stored record. A bank transfer starts from a menu item that transferOf turns into a mode, a
 * first bank and a direction. The overlay is shown before the device state starts the transfer, is
 * moved on or told why it stopped, and EndTransfer cancels the transfer and deletes the overlay
 * later. The write page is built on request; WriteProgram stores the edit buffer in the chosen
 * slot, sends it and closes the page, again with a deferred delete.
 */
#include "mainwindow/MainComp.h"

#include "device/FileManFunctions.h"
#include "device/UpdateCode.h"
#include "device/programs/DSIProgBank.h"
#include "device/programs/DSIProgram.h"
#include "device/programs/ProgramFormat.h"
#include "editor/EditorPanel.h"
#include "mainwindow/BankComp.h"
#include "mainwindow/WriteSnd.h"
#include "params/Numbering.h"
#include "widgets/DeleteLater.h"
#include "widgets/HmsBut.h"
#include "widgets/HmsFont.h"
#include "widgets/HmsGrid.h"
#include "widgets/LCD_Comp.h"
#include "widgets/MenuRunner.h"
#include "widgets/ProgBar.h"
#include "widgets/SwitchLED.h"

namespace
{
namespace PF = ProgramFormat;

// The dialog kind and the file type passed together to ShowMeOpen when a bank is saved.
constexpr int kSaveDialog = 99;
constexpr int kSaveBankType = 103;   // "*.p12b"
// The editor panel shrinks to this height while the bank page is shown, and both the bank page and
// the write page start just below it.
constexpr int kTopBarHeight = 54;
// Space left under the bank page: in a 600-high window the page is 600 - 54 - 20 = 526 high.
constexpr int kPageBottomMargin = 20;

// Item ids of the presets menu: a factory load is 100 plus the user bank's index, so 99 can never
// collide with one.
enum PresetsItem
{
    kInitializeBank = 99,
    kFirstFactoryLoad = 100
};

// Load items are 100 plus the user bank's index and save items 200 plus it; BankFileMenu tells the
// two ranges apart.
enum FileItem
{
    kFirstLoad = 100,
    kFirstSave = 200
};

// Item ids of the grid's program menu; a dismissed menu returns 0, which matches none of them.
enum GridMenuItem
{
    kCopyItem = 1,
    kPasteItem = 2,
    kSaveItem = 3,
    kLoadItem = 4
};

// What a bank transfer menu item asks for: the mode handed to StartBankTransfer, the index of the
// first bank and the direction. Mode -1 marks a choice that is no transfer.
struct Transfer
{
    int mode = -1;
    int firstBank = 0;
    bool receive = false;
};

// The bank transfer menu's items.
Transfer transferOf(int choice)
{
    // Receive items 1-8 name bank indexes 0-7: choice 3 gives mode 0, bank 2, receive.
    if (choice >= 1 && choice <= 8)
        return { 0, choice - 1, true };
    // Transmit items 100-107 name the bank by index: choice 104 gives mode 100, bank 4 (Factory
    // Bank 1), transmit.
    if (choice >= 100 && choice <= 107)
        return { 100, choice - 100, false };
    switch (choice)
    {
        // The all-banks items start at bank 0 for the user banks and at bank 4 for the factory
        // banks, following the order of kBankNames.
        case 200: return { 777, 0, true };
        case 250: return { 778, 4, true };
        case 300: return { 888, 0, false };
        case 350: return { 887, 4, false };
        // Anything else, including 0 from a dismissed menu, keeps mode -1.
        default: return {};
    }
}

// Indexed by bank: 0-3 the user banks, 4-7 the factory banks. Used for menu items, messages and
// default file names.
const char* const kBankNames[] = { "User Bank 1", "User Bank 2", "User Bank 3", "User Bank 4",
                                   "Factory Bank 1", "Factory Bank 2", "Factory Bank 3", "Factory Bank 4" };

// Both indexes must be in range, so -1 for no current bank or program fails.
bool validSlot(int bank, int program)
{
    return bank >= 0 && bank < Numbering::kBanks && program >= 0 && program < Numbering::kSlots;
}

// Copies one slot's stored record out of the memory block GetDataM returns, as a byte array of the
// block's size.
juce::Array<juce::uint8> slotBytes(Bank_Program& bank, int program)
{
    const auto block = bank.GetDataM(program);
    return { static_cast<const juce::uint8*>(block.getData()), static_cast<int>(block.getSize()) };
}

// Why frames read from a bank file cannot become a bank; empty when they can: exactly 99
// program dumps of a Prophet 12.
juce::String bankFileFault(const juce::Array<juce::uint8>& frames, int count)
{
    // The caller passes 0 when the load reported failure, so a failed read ends here too.
    if (count == 0)
        return "The file holds no program dumps.";
    if (count != Numbering::kSlots)
        return "The file holds " + juce::String(count) + " program dumps; a bank takes 99.";
    // Frame k starts k * kProgramDumpSize bytes in. Byte 1 must equal kDsiId, byte 2 must pass
    // isProphet12Id and byte 3 must equal kProgramDump; byte 0 is not checked.
    for (int k = 0; k < count; ++k)
    {
        const auto* f = frames.getRawDataPointer() + k * PF::kProgramDumpSize;
        if (f[1] != Numbering::kDsiId || ! Numbering::isProphet12Id(f[2]) || f[3] != Numbering::kProgramDump)
            return "Dump " + juce::String(k + 1) + " of the file is not a Prophet 12 program.";
    }
    // An empty string means the frames can be loaded.
    return {};
}
} // namespace

// ---- bank page ----------------------------------------------------------------------------------

void MainComp::show_Banks(bool show)
{
    // The flag is recorded even when no page exists, so it follows the request.
    m_BanksShown = show;
    if (m_BankPage == nullptr)
        return;
    if (show)
    {
        // The LED takes the device state's flag, so the switch shows the current choice each time
        // the page appears.
        m_BankPage->m_UseLoadedLed->m_State = m_State.m_UseLoadedData;
        auto& grid = *m_BankPage->m_Grid;
        // The grid is filled for the current bank before it is laid out and a row is selected.
        grid.Populate(HmsGrid::kBankMode, m_State.m_Bank);
        PlaceBankPage(getWidth(), getHeight());
        const int program = m_State.m_Program;
        // A program outside the grid's rows selects nothing (-1).
        grid.SelectAndShow(program >= 0 && program < grid.m_RowCount ? program : -1);
        if (m_Editor != nullptr)
            {
            // The height is kept only while the panel is taller than the bar. A second show while
            // already shrunk therefore does not store 54 as the height to restore.
            if (m_Editor->getHeight() > kTopBarHeight)
                m_EditorHeight = m_Editor->getHeight();
            m_Editor->setBounds(0, 0, getWidth(), kTopBarHeight);
        }
        // Raised once, as it comes up; a layout after that leaves the order alone, so whatever
        // is put in front of the page (the transfer overlay, the write page) stays in front.
        m_BankPage->setAlwaysOnTop(false);
        m_BankPage->setAlwaysOnTop(true);
        m_BankPage->setVisible(true);
    }
    else
    {
        // The hidden page is parked, small, just off the left edge.
        m_BankPage->setBounds(-20, kTopBarHeight, 10, 10);
        m_BankPage->setVisible(false);
        if (m_Editor != nullptr)
            m_Editor->setBounds(0, 0, getWidth(), m_EditorHeight);
    }
    ResizePanels();
}

void MainComp::PlaceBankPage(int width, int height)
{
    m_BankPage->setBounds(0, kTopBarHeight, width, height - kTopBarHeight - kPageBottomMargin);
    // The page's own layout gets the whole window size, not just the page's height.
    m_BankPage->PlaceFor(width, height);
    m_BankPage->repaint();
}

void MainComp::RefreshBankGrid()
{
    // Re-fills the grid in whatever mode and argument it shows now, so the view follows edits to
    // the banks.
    if (m_BankPage != nullptr)
        m_BankPage->m_Grid->Populate(m_BankPage->m_Grid->m_Mode, m_BankPage->m_Grid->m_ModeArg);
}

void MainComp::ComAction_BANK(int code)
{
    // The bank page must exist here; these codes only come from it.
    auto& grid = *m_BankPage->m_Grid;
    switch (code)
    {
        case BankComp::kBankChosen:
            // Only a grid in bank mode names a bank, as its mode argument.
            if (grid.m_Mode != HmsGrid::kBankMode)
                break;
            m_State.m_Bank = grid.m_ModeArg;
            // Without a current program there is nothing to select in the new bank.
            if (validSlot(m_State.m_Bank, m_State.m_Program))
                m_State.PROGRAM_MESSAGE(Numbering::programNumber(m_State.m_Bank, m_State.m_Program), true, true);
            RefreshBankGrid();
            break;
        case BankComp::kPresets:
            PresetsMenu();
            break;
        case BankComp::kUseLoaded:
            // Messages coalesce: the switch's state is the truth, never a toggle of a copy.
            m_State.m_UseLoadedData = m_BankPage->m_UseLoadedLed->m_State;
            break;
        case BankComp::kFileMenu:
            BankFileMenu();
            break;
        case BankComp::kMidiMenu:
            BankPopupMIDI();
            break;
        default:
            break;
    }
}

void MainComp::PresetsMenu()
{
    auto& grid = *m_BankPage->m_Grid;
    // Presets act on banks, so they are offered only while the grid shows one.
    if (grid.m_Mode != HmsGrid::kBankMode)
        return;
    juce::PopupMenu factory;
    // The targets are the user banks: item 100 + b loads the factory presets into user bank b.
    for (int b = 0; b < Numbering::kUserBanks; ++b)
        factory.addItem(kFirstFactoryLoad + b, kBankNames[b]);
    juce::PopupMenu menu;
    menu.addSubMenu("Load Factory Presets to", factory);
    const int current = m_State.m_Bank;
    // The initialize item is added only when the current bank is a user bank; a factory bank or no
    // bank (-1) leaves it out.
    const bool userBank = current >= 0 && current < Numbering::kUserBanks;
    if (userBank)
    {
        menu.addSeparator();
        menu.addItem(kInitializeBank, "Initialize User Program Bank " + juce::String(current + 1));
    }
    const int choice = MenuRunner::show(menu, m_BankPage->m_PresetsButton);
    if (choice >= kFirstFactoryLoad && choice < kFirstFactoryLoad + Numbering::kUserBanks)
    {
        const int n = choice - kFirstFactoryLoad;
        // PreloadFactoryData is also given the bank's index.
        m_State.m_Banks[n]->PreloadFactoryData(n);
    }
    else if (choice == kInitializeBank && userBank)
    {
        auto& bank = *m_State.m_Banks[current];
        // A default-constructed program supplies the record every slot is filled with.
        DSI_Program initial;
        // The data is emptied and then the initial record is appended once per slot, so the bank
        // holds kSlots copies end to end; m_Patch takes the same record.
        bank.m_Data.clearQuick();
        bank.m_Patch = initial.m_Data;
        for (int p = 0; p < Numbering::kSlots; ++p)
            bank.m_Data.addArray(initial.m_Data);
    }
    else
    {
        // A dismissed menu leaves the grid as it is.
        return;
    }
    RefreshBankGrid();
}

void MainComp::BankFileMenu()
{
    juce::PopupMenu menu;
    for (int b = 0; b < Numbering::kUserBanks; ++b)
        menu.addItem(kFirstLoad + b, "Load Program Bank To Bank " + juce::String(Numbering::bankLabel(b)));
    menu.addSeparator();
    for (int b = 0; b < Numbering::kUserBanks; ++b)
        menu.addItem(kFirstSave + b, "Save Program Bank " + juce::String(Numbering::bankLabel(b)));
    const int choice = MenuRunner::show(menu, m_BankPage->m_FileButton);
    // Each range maps back to a user bank index: choice 202 saves bank 2.
    if (choice >= kFirstLoad && choice < kFirstLoad + Numbering::kUserBanks)
        LoadBankFile(choice - kFirstLoad);
    else if (choice >= kFirstSave && choice < kFirstSave + Numbering::kUserBanks)
        SaveBankFile(choice - kFirstSave);
}

void MainComp::LoadBankFile(int bank)
{
    // The holder is reset first because a null holder afterwards is how a cancelled dialog is told
    // apart.
    m_Files.m_Program.reset();
    const bool found = m_Files.Load_Program_Bank();
    // Cancelled: the dialog made no program holder.
    if (m_Files.m_Program == nullptr)
        return;
    const auto& frames = m_Files.m_Program->m_Data;
    // A failed load is checked as zero frames, which gives the "no program dumps" message.
    const auto fault = bankFileFault(frames, found ? m_Files.m_Program->m_FrameCount : 0);
    if (fault.isNotEmpty())
    {
        // For example: "The file holds 50 program dumps; a bank takes 99. User Bank 2 is
        // unchanged."
        MenuRunner::tell(fault + " " + juce::String(kBankNames[bank]) + " is unchanged.");
        return;
    }
    // Only a file of exactly kSlots checked dumps reaches the bank.
    m_State.m_Banks[bank]->AddPBankPackedData(frames);
    // The grid is re-filled only when the bank page is shown.
    if (m_BanksShown)
        RefreshBankGrid();
}

void MainComp::SaveBankFile(int bank)
{
    // The default name is the bank's name plus ".p12b", e.g. "User Bank 1.p12b"; a cancelled
    // dialog writes nothing.
    if (! m_Files.ShowMeOpen(kSaveDialog, kSaveBankType, juce::String(kBankNames[bank]) + ".p12b"))
        return;
    juce::Array<juce::uint8> file;
    auto& source = *m_State.m_Banks[bank];
    // Each slot's record is wrapped by ProgramDumpOf for this bank and slot, and the wrapped
    // records are appended in slot order.
    for (int p = 0; p < Numbering::kSlots; ++p)
        file.addArray(DSI_Program::ProgramDumpOf(bank, p, slotBytes(source, p)));
    // The file is replaced as a whole; a failed write is reported with its full path.
    if (! FileManFunctions::ReplaceWhole(m_Files.m_File, file.getRawDataPointer(), static_cast<size_t>(file.size())))
        MenuRunner::tell("The bank could not be written to " + m_Files.m_File.getFullPathName() + ".");
}

void MainComp::Action_Grid(HmsGrid* grid)
{
    // Only the bank page's own grid is handled; any other grid, or a call with no page, is
    // ignored.
    if (m_BankPage == nullptr || grid != m_BankPage->m_Grid)
        return;
    // A context click on no row names no program: the current one stays, and no menu opens.
    if (grid->m_Action != HmsGrid::kRowPressed && ! grid->m_RowHit)
        return;
    // The selection goes into the device state before the range check, even when it names no valid
    // slot.
    const int bank = grid->m_SelBank;
    const int program = grid->m_SelProgram;
    m_State.m_Bank = bank;
    m_State.m_Program = program;
    // A grid without a pressed row names no program: nothing to act on.
    if (! validSlot(bank, program))
        return;

    switch (grid->m_Action)
    {
        case HmsGrid::kCategoryMenu:
            // Kind 88 is the category of a stored program, here the clicked slot's.
            CategoryPopup(88, bank, program);
            break;
        case HmsGrid::kProgramMenu:
            ProgramMenuOfGrid(bank, program);
            break;
        case HmsGrid::kRowPressed:
            // With loaded data off, a program change for the slot is sent. With it on, the slot's
            // stored record goes to SEND_PROGRAM with false and bank and slot 0 instead.
            if (! m_State.m_UseLoadedData)
                m_State.PROGRAM_MESSAGE(Numbering::programNumber(bank, program), true, true);
            else
                m_State.SEND_PROGRAM(false, 0, 0, slotBytes(*m_State.m_Banks[bank], program));
            break;
        default:
            break;
    }
}

void MainComp::ProgramMenuOfGrid(int bank, int program)
{
    auto& stored = *m_State.m_Banks[bank];
    // The stored name labels the copy and save items and becomes the default file name.
    const auto name = stored.get_ProgramName(program);
    juce::PopupMenu menu;
    menu.addItem(kCopyItem, "Copy Program: " + name);
    // Paste shows the clipboard's program name only while the clipboard holds one; otherwise the
    // item reads just "Paste ".
    menu.addItem(kPasteItem, m_ClipboardValid && m_Clipboard != nullptr ? "Paste " + m_Clipboard->GetName()
                                                                         : juce::String("Paste "));
    menu.addSeparator();
    menu.addItem(kSaveItem, "Save " + name);
    menu.addItem(kLoadItem, "Load Program ");
    // The menu is shown without a target component.
    switch (MenuRunner::show(menu))
    {
        case kCopyItem:
            CopyProgram();
            break;
        case kPasteItem:
            PasteProgram(true, bank, program);
            break;
        case kSaveItem:
            // The stored slot is saved under its own name; the edit buffer is not involved.
            SaveProgramFile(slotBytes(stored, program), name);
            break;
        case kLoadItem:
            // A single program file that loads goes into this slot through SEND_PROGRAM with true
            // plus the bank and slot, the same call WriteProgram uses to store. The grid is then
            // re-filled.
            if (m_Files.Load_Program_Single() && m_Files.m_Program != nullptr)
            {
                m_State.SEND_PROGRAM(true, bank, program, m_Files.m_Program->m_Data);
                RefreshBankGrid();
            }
            break;
        default:
            break;
    }
}

// ---- bank transfers -----------------------------------------------------------------------------

void MainComp::BankPopupMIDI()
{
    const int current = m_State.m_Bank;
    // Without a current bank, the title of the transmit submenu has an empty name.
    const juce::String currentName = current >= 0 && current < Numbering::kBanks ? kBankNames[current] : "";
    juce::PopupMenu receive, transmit, menu;
    for (int b = 0; b < Numbering::kBanks; ++b)
    {
        // Item ids follow transferOf: receive 1-8 and transmit 100-107, by bank index.
        receive.addItem(1 + b, kBankNames[b]);
        transmit.addItem(100 + b, kBankNames[b]);
    }
    menu.addSubMenu("Receive Program Bank ", receive);
    menu.addItem(200, "Receive All User Banks");
    menu.addItem(250, "Receive All Factory Banks");
    menu.addSeparator();
    menu.addSubMenu("Transmit Program " + currentName + " to:", transmit);
    menu.addItem(300, "Transmit All User Banks");
    menu.addItem(350, "Transmit All Factory Banks");
    // The chosen id, 0 when the menu is dismissed, goes straight to the other overload.
    BankPopupMIDI(MenuRunner::show(menu, m_BankPage != nullptr ? m_BankPage->m_MidiButton : nullptr));
}

void MainComp::BankPopupMIDI(int choice)
{
    const auto transfer = transferOf(choice);
    // A non-transfer choice does nothing, and so does any choice while an overlay is up, whether a
    // transfer is running or its stop message is showing.
    if (transfer.mode < 0 || m_TransferBar != nullptr)
        return;
    // Only transmissions ask first, because they overwrite the instrument's banks.
    if (! transfer.receive)
    {
        // Nothing to send from without a current bank: the overlay says so.
        if (transfer.mode == 100 && (m_State.m_Bank < 0 || m_State.m_Bank >= Numbering::kBanks))
        {
            ShowTransferBar();
            ShowTransferStopped(MidiCntrState::kStopNoBank);
            return;
        }
        const juce::String target = transfer.mode == 100 ? juce::String(kBankNames[transfer.firstBank])
                                    : transfer.mode == 888 ? juce::String("User Banks 1-4")
                                                           : juce::String("Factory Banks 1-4");
        if (! MenuRunner::ask("Overwrite " + target + " on the instrument?", "Overwrite " + target, "Cancel"))
            return;
    }
    // The overlay is up before the transfer starts, so progress codes have somewhere to go. If the
    // device state refuses to start, EndTransfer cancels and removes the overlay at once.
    ShowTransferBar();
    if (! m_State.StartBankTransfer(transfer.mode, transfer.firstBank, transfer.receive))
        EndTransfer();
}

void MainComp::ShowTransferBar()
{
    const int W = getWidth(), H = getHeight();
    // The overlay is a child of this component, tracked in m_TransferBar until EndTransfer deletes
    // it.
    auto* bar = new ProgBar();
    bar->m_Value = 0;
    bar->m_Min = 0;
    // The range is 0-127 and the fill grows 3 pixels per step, so 127 fills 381 of the 384-pixel
    // track.
    bar->m_Max = 127;
    // Centred for a 400 x 40 layout: in an 800 x 600 window, x = 200 and y = 280.
    bar->m_X = (W - 400) / 2;
    bar->m_Y = (H - 40) / 2;
    const int x = bar->m_X, y = bar->m_Y;

    // The track and the fill are text buttons with no text.
    bar->m_BarBack = std::make_unique<juce::TextButton>(juce::String());
    bar->m_BarBack->setColour(juce::TextButton::buttonColourId, juce::Colour(0xFF767681));
    bar->m_BarBack->setColour(juce::TextButton::buttonOnColourId, juce::Colour(0xFF9B9BA6));
    bar->m_BarBack->setBounds(x, y, 384, 24);
    bar->addAndMakeVisible(*bar->m_BarBack);

    bar->m_BarFill = std::make_unique<juce::TextButton>(juce::String());
    bar->m_BarFill->setConnectedEdges(juce::Button::ConnectedOnRight);
    bar->m_BarFill->setColour(juce::TextButton::buttonColourId, juce::Colour(0xFF37A6C8));
    bar->m_BarFill->setColour(juce::TextButton::buttonOnColourId, juce::Colour(0xFF113F48));
    // The fill starts at zero width at the track's left edge.
    bar->m_BarFill->setBounds(x, y, 0, 24);
    bar->addAndMakeVisible(*bar->m_BarFill);

    bar->m_Label = std::make_unique<juce::Label>("-", "-");
    bar->m_Label->setFont(HmsFont::get("Arial", 18.0f, juce::Font::bold));
    bar->m_Label->setJustificationType(juce::Justification::centred);
    bar->m_Label->setEditable(false, false, false);
    bar->m_Label->setColour(juce::Label::textColourId, juce::Colour(0xFFFCF5F5));
    bar->m_Label->setColour(juce::TextEditor::textColourId, juce::Colours::black);
    bar->m_Label->setColour(juce::TextEditor::backgroundColourId, juce::Colours::transparentBlack);
    // The label sits under the bar and stays narrow until a stop message widens it.
    bar->m_Label->setBounds(x, y + 40, 88, 24);
    bar->addAndMakeVisible(*bar->m_Label);

    bar->m_CancelButton = std::make_unique<HmsBut>("CANCEL", 999, HmsBut::styleDialog);
    bar->addAndMakeVisible(*bar->m_CancelButton);
    // CANCEL goes at the right end of the row under the bar, from x + 319 to x + 379.
    bar->m_CancelButton->InitializeMe(x + 319, y + 40, 60, 24, true);

    bar->CoverAndCentre(W, H);
    addAndMakeVisible(bar);
    m_TransferBar = bar;
    // The overlay is set always on top and brought to the front, so it sits over the bank page,
    // which is also always on top.
    bar->setAlwaysOnTop(true);
    bar->toFront(false);
    // CANCEL reports to this component's HmsBut_Change.
    bar->m_CancelButton->addListener(this);
    bar->TakeKeys();
}

void MainComp::ShowTransferProgress(int bank, int program)
{
    auto* bar = m_TransferBar;
    if (bar == nullptr)
        return;
    // The value is clamped to 0-127 from the program index; the bank plays no part in the fill.
    bar->m_Value = juce::jlimit(bar->m_Min, bar->m_Max, program);
    // Only banks and programs that exist are named.
    const juce::String text = bank < Numbering::kBanks && program < Numbering::kSlots
                                  ? juce::String(Numbering::progressLabel(bank, program))
                                  : juce::String();
    // Positions out of range leave the label blank.
    bar->m_Text = text;
    bar->m_Label->setText(text, juce::dontSendNotification);
    // The fill width is 3 pixels per step: program 50 gives 150 pixels.
    bar->m_BarFill->setBounds(bar->m_BarFill->getX(), bar->m_BarFill->getY(), 3 * bar->m_Value, 24);
}

void MainComp::ShowTransferStopped(int reason)
{
    auto* bar = m_TransferBar;
    if (bar == nullptr)
        return;
    static const std::pair<int, const char*> kReasons[] = {
        { MidiCntrState::kStopNoAnswer, "NO ANSWER" },
        { MidiCntrState::kStopBadDump, "BAD DUMP" },
        { MidiCntrState::kStopNoOutput, "NO MIDI OUT" },
        { MidiCntrState::kStopNoBank, "NO CURRENT BANK" },
    };
    // A reason missing from the table shows "STOPPED".
    juce::String text = "STOPPED";
    for (const auto& [code, words] : kReasons)
        if (code == reason)
            text = words;
    bar->m_Text = text;
    // The label widens to take the words; CANCEL closes the overlay.
    bar->m_Label->setBounds(bar->m_X, bar->m_Label->getY(), 300, 24);
    bar->m_Label->setJustificationType(juce::Justification::centredLeft);
    bar->m_Label->setText(text, juce::dontSendNotification);
    bar->repaint();
}

void MainComp::EndTransfer()
{
    // Cancelling is asked of the device state every time, even when no transfer ran, as after a
    // stop message.
    m_State.CancelBankTransfer();
    if (auto* bar = m_TransferBar)
    {
        // The pointer is cleared before the deferred delete, so BankPopupMIDI and the progress
        // methods see no overlay from here on.
        m_TransferBar = nullptr;
        // CANCEL may be telling its listeners right now: the overlay goes after that.
        DeleteLater(bar);
    }
}

// ---- write page ---------------------------------------------------------------------------------

void MainComp::show_Write(bool show)
{
    // The flag follows the request even when no page gets built.
    m_WriteShown = show;
    if (! show)
    {
        CloseWritePage();
        return;
    }
    // There is at most one write page, and none is built without the device state's preset bank.
    if (m_WritePage != nullptr || m_State.m_PresetBank == nullptr)
        return;
    const int bank = m_State.m_Bank, program = m_State.m_Program;
    // The page starts at the current bank and program.
    m_WritePage = new WriteSnd(&m_State, bank, program);
    m_WritePage->setBounds(0, kTopBarHeight, getWidth(), getHeight());
    // The page is added hidden and made visible only after its listeners, position and selection
    // are set.
    addChildComponent(m_WritePage);
    m_WritePage->setAlwaysOnTop(true);
    m_WritePage->toFront(false);
    // Change messages from the page and its display, and both buttons, report to this component.
    m_WritePage->addChangeListener(this);
    m_WritePage->m_Display->addChangeListener(this);
    m_WritePage->m_WriteButton->addListener(this);
    m_WritePage->m_CancelButton->addListener(this);
    // The page is laid out for the window below the top bar.
    m_WritePage->SetPosition(getWidth(), getHeight() - kTopBarHeight);
    m_WritePage->m_Grid->SelectAndShow(program >= 0 && program < m_WritePage->m_Grid->m_RowCount ? program : -1);
    m_WritePage->setVisible(true);
}

void MainComp::CloseWritePage()
{
    m_WriteShown = false;
    if (auto* page = m_WritePage)
    {
        m_WritePage = nullptr;
        // Its change listeners are removed at once, so no message from the page arrives after this
        // point.
        page->removeChangeListener(this);
        page->m_Display->removeChangeListener(this);
        // Its WRITE or CANCEL may be telling its listeners right now: the page goes after that.
        DeleteLater(page);
    }
}

void MainComp::WriteProgram()
{
    // The target bank and slot come from the page's display, not from the current program.
    const int bank = m_WritePage->m_Display->m_Bank;
    const int program = m_WritePage->m_Display->m_Program;
    // The bank must also be one the device state actually holds.
    if (validSlot(bank, program) && bank < m_State.m_Banks.size())
    {
        // The edit buffer under the page's name and category; the edit buffer itself stays.
        DSI_Program written;
        written.m_Data = m_State.EditBufferRecord();
        written.Rename(m_WritePage->NameToWrite());
        // The display's category goes into the record's category byte.
        written.m_Data.set(PF::kCategory, static_cast<juce::uint8>(m_WritePage->m_Display->m_Category));
        // The written slot becomes the current bank and program.
        m_State.m_Bank = bank;
        m_State.m_Program = program;
        // The record is first stored in the plug-in's bank, then sent to the instrument as a
        // program dump for that slot.
        m_State.SEND_PROGRAM(true, bank, program, written.m_Data);
        m_State.SendProgramDump(bank, program, written.m_Data);
        if (m_BanksShown)
            RefreshBankGrid();
        // The page is closed before any stop overlay appears.
        CloseWritePage();
        // Kept in the plug-in's bank; the overlay says why the instrument did not get it.
        if (! m_State.IsPortOpen(false))
        {
            ShowTransferBar();
            ShowTransferStopped(MidiCntrState::kStopNoOutput);
        }
        return;
    }
    // A slot out of range only closes the page.
    CloseWritePage();
}
