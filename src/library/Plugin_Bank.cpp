/*
 * Runs the preset bank page: a list of host programs, five library buttons shown or hidden by
 * Keep_Status, and two overlays built on first use, one a question box for renaming and notices,
 * the other a box for storing the edited program. Button clicks open pop-up menus, and the chosen
 * id goes to Load_Choice or Save_Choice. These run FileMan dialogs and the file routines here and
 * report failures in a notice. Loaded, renamed or stored programs land in the processor's preset
 * bank data, after which the host is told the names changed and the list repaints.
 */
#include "library/Plugin_Bank.h"

#include "device/FileMan.h"
#include "device/FileManFunctions.h"
#include "device/UpdateCode.h"
#include "device/programs/DSIProgBank.h"
#include "device/programs/DSIProgram.h"
#include "device/programs/ProgramFormat.h"
#include "library/LibBut.h"
#include "library/Plugin_File.h"
#include "library/TextInputCont.h"
#include "library/TextSetCurCont.h"
#include "plugin/PluginProcessor.h"
#include "widgets/MenuRunner.h"

#include <cstring>

namespace
{
namespace PF = ProgramFormat;

// Dialog kinds for FileMan::ShowMeOpen: Load_Choice passes the open one, Save_Choice the save one.
constexpr int kOpenDialog = 98;
constexpr int kSaveDialog = 99;
constexpr int kButtonWidth = 100;
constexpr int kButtonHeight = 34;

struct ButtonSpec
{
    const char* text;
    int id;
    const char* help;
};

// One button per row, built in this order; DONE has no help text, so hovering over it blanks the
// help line.
const ButtonSpec kButtons[] = {
    { "LOAD", Plugin_Bank::kLoad, "Load preset or preset bank from files." },
    { "SAVE", Plugin_Bank::kSave, "Save th current preset or preset bank." },
    { "RENAME", Plugin_Bank::kRename, "Rename the current preset." },
    { "SET CURRENT", Plugin_Bank::kSetCurrent, "Import current preset to the preset bank." },
    { "DONE", Plugin_Bank::kDone, "" },
};

// True when data starts with header's characters, one byte each.
bool StartsWith(const juce::MemoryBlock& data, const juce::String& header)
{
    // The size check comes before any byte is read, so data shorter than the header fails at once;
    // each character's low byte is compared.
    const auto* bytes = static_cast<const juce::uint8*>(data.getData());
    if (data.getSize() < static_cast<size_t>(header.length()))
        return false;
    for (int i = 0; i < header.length(); ++i)
        if (bytes[i] != static_cast<juce::uint8>(header[i] & 0xFF))
            return false;
    return true;
}

bool IsReadableFile(const juce::File& file)
{
    // A default-constructed File is refused before the file system is asked.
    return file != juce::File() && file.existsAsFile();
}
} // namespace

Plugin_Bank::Plugin_Bank(TervixAudioProcessor* processor) : m_Processor(processor)
{
    m_List = std::make_unique<Plugin_File>(processor);
    addAndMakeVisible(m_List.get());
    m_List->addListener(this);

    for (const auto& spec : kButtons)
    {
        // Buttons start hidden; Keep_Status decides which ones show.
        auto* button = new LibBut(spec.text, spec.id, 12.0f);
        addChildComponent(button);
        button->m_HelpText = spec.help;
        m_Buttons.add(button);
    }
    for (auto* button : m_Buttons)
        button->addListener(this);

    // setSize runs resized, and so Keep_Status, before the help line exists, which is why resized
    // checks m_HelpLabel for null.
    setSize(500, 600);
    Keep_Status();

    m_HelpLabel = std::make_unique<HelpLine>();
    addAndMakeVisible(m_HelpLabel.get());
}

Plugin_Bank::~Plugin_Bank()
{
    // Deletes the buttons before the list, the overlays and the help line are destroyed.
    m_Buttons.clear();
}

LibBut* Plugin_Bank::Button(ButtonId id) const
{
    // Linear search by id; nullptr when no button has it, which every caller checks.
    for (auto* button : m_Buttons)
        if (button->m_Id == id)
            return button;
    return nullptr;
}

int Plugin_Bank::CurrentHostProgram()
{
    auto& host = m_Processor->m_State.m_HostProgram;
    // Example: a stored -3 reads as 0 and 0 is written back; an in-range value is left untouched.
    const int current = juce::jlimit(0, PF::kSlots - 1, host.load());
    if (current != host.load())
        host = current;
    return current;
}

juce::String Plugin_Bank::PresetName(int slot) const
{
    // Empty name when the processor has no preset bank.
    auto* presets = m_Processor->m_State.m_PresetBank.get();
    return presets != nullptr ? presets->get_ProgramName(slot) : juce::String();
}

void Plugin_Bank::Keep_Status()
{
    // Skips a missing button and calls setVisible only when the visibility changes.
    auto show = [](LibBut* button, bool visible) {
        if (button != nullptr && button->isVisible() != visible)
            button->setVisible(visible);
    };
    show(Button(kLoad), true);
    show(Button(kSetCurrent), true);
    show(Button(kDone), true);
    show(Button(kSave), m_List->rowCount() > 0);
    show(Button(kRename), m_List->m_SelectedSlot >= 0);
}

void Plugin_Bank::resized()
{
    const int w = getWidth(), h = getHeight();
    // The list is fifteen rows tall, whatever the page height.
    m_List->setBounds(20, 10, 334, 15 * m_List->m_RowHeight);
    const struct
    {
        ButtonId id;
        int y;
    } places[] = { { kLoad, 10 }, { kSave, 50 }, { kSetCurrent, h - 170 }, { kRename, h - 130 }, { kDone, h - 40 } };
    for (const auto& place : places)
        if (auto* button = Button(place.id))
        {
            button->setBounds(w - 120, place.y, kButtonWidth, kButtonHeight);
            button->repaint();
        }
    // Null during the setSize call in the constructor.
    if (m_HelpLabel != nullptr)
        m_HelpLabel->setBounds(400, h - 30, 400, 24);
    Keep_Status();
}

void Plugin_Bank::paint(juce::Graphics& g)
{
    // Fills the page and draws a 2-pixel dark rule across it at y 4.
    g.fillAll(juce::Colour(0xff373535));
    g.setColour(juce::Colour(0xff0a0a0a));
    g.fillRect(0, 4, getWidth(), 2);
}

void Plugin_Bank::menu_Add(int id, juce::String text)
{
    // Ids and texts are parallel arrays; in SimplePopupMenu an id of 0 or below becomes a
    // separator.
    m_MenuIds.add(id);
    m_MenuTexts.add(text);
}

int Plugin_Bank::SimplePopupMenu(juce::Component* attachTo)
{
    juce::PopupMenu menu;
    for (int i = 0; i < m_MenuIds.size(); ++i)
    {
        if (m_MenuIds[i] > 0)
            menu.addItem(m_MenuIds[i], m_MenuTexts[i]);
        else
            menu.addSeparator();
    }
    // The result goes straight to a Choice method, where an id that matches no item does nothing.
    return MenuRunner::show(menu, attachTo);
}

void Plugin_Bank::LibBut_Clicked(LibBut* button, int id)
{
    // Ignores clicks from buttons this page does not own.
    if (! m_Buttons.contains(button))
        return;
    switch (id)
    {
        case kLoad: LoadMenu(button); break;
        case kSave: SaveMenu(button); break;
        case kRename: ShowRename(); break;
        case kSetCurrent: ShowSetCurrent(); break;
        default: break;   // DONE: the window hides itself
    }
}

void Plugin_Bank::LibBut_Enter(LibBut* button, int)
{
    if (button != nullptr)
        m_HelpLabel->setText(button->m_HelpText, juce::dontSendNotification);
}

void Plugin_Bank::LibBut_Exit(LibBut*, int) { m_HelpLabel->setText({}, juce::dontSendNotification); }

void Plugin_Bank::LoadMenu(LibBut* at)
{
    // The menu is rebuilt on every click, so the device bank names are read fresh each time.
    m_MenuIds.clear();
    m_MenuTexts.clear();
    menu_Add(kLoadPreset, "Load Single Preset File");
    menu_Add(kLoadPresetBank, "Load Preset Bank File");
    menu_Add(-1, {});
    menu_Add(kLoadProgramBank, "Load Program Bank From File");
    const auto& banks = m_Processor->m_State.m_Banks;
    for (int b = 0; b < banks.size(); ++b)
    {
        // Separators go before the first device bank and before the one at half the count, so with
        // 8 banks before banks 0 and 4; each item's id is kLoadDeviceBank plus the bank's index.
        if (b == 0 || b == PF::kDeviceBanks / 2)
            menu_Add(-1, {});
        menu_Add(kLoadDeviceBank + b, "Load From " + banks[b]->m_Name);
    }
    // The choice is handled at once; afterwards the list repaints and button visibility is
    // rechecked, whatever was chosen.
    Load_Choice(SimplePopupMenu(at));
    m_List->repaint();
    Keep_Status();
}

void Plugin_Bank::Load_Choice(int id)
{
    const auto& banks = m_Processor->m_State.m_Banks;
    // A file chosen that loads nothing says so; a cancelled dialog says nothing.
    if (id == kLoadPreset || id == kLoadPresetBank)
    {
        FileMan files;
        // The menu id also goes to the dialog; a cancel returns without a notice.
        if (! files.ShowMeOpen(kOpenDialog, id, {}))
            return;
        if (id == kLoadPreset && ! Load_Preset_File(files.m_File))
            Tell("The preset could not be read from " + files.m_File.getFileName() + ".");
        else if (id == kLoadPresetBank && ! Load_Preset_Bank_File(files.m_File))
            Tell("The preset bank could not be read from " + files.m_File.getFileName() + ".");
    }
    else if (id == kLoadProgramBank)
    {
        FileMan files;
        // Stops when the load fails or yields no program, or a program with no frames.
        if (! files.Load_Program_Bank() || files.m_Program == nullptr || files.m_Program->m_FrameCount < 1)
        {
            // A fresh FileMan holds a file only once its dialog was confirmed.
            if (files.m_File != juce::File())
                Tell("The program bank could not be read from " + files.m_File.getFileName() + ".");
            return;
        }
        // The file's packed data goes into a temporary Bank_Program, and at most kSlots of its
        // frames are added through the list.
        Bank_Program dumps("");
        dumps.AddPBankPackedData(files.m_FileData);
        m_List->Add_From_Bank(&dumps, juce::jmin(files.m_Program->m_FrameCount, PF::kSlots));
        m_Processor->ProgramNamesChanged();
        Keep_Status();
    }
    else if (id >= kLoadDeviceBank && id < kLoadDeviceBank + banks.size())
    {
        m_List->Add_From_Bank(banks[id - kLoadDeviceBank], PF::kSlots);
        m_Processor->ProgramNamesChanged();
        Keep_Status();
    }
}

bool Plugin_Bank::Load_Preset_File(const juce::File& file)
{
    if (! IsReadableFile(file))
        return false;
    const auto data = FileManFunctions::ReadWhole(file);
    // A file shorter than a program chunk, or without the patch header, changes nothing.
    if (data.getSize() < static_cast<size_t>(TervixAudioProcessor::kProgramChunkSize)
        || ! StartsWith(data, m_Processor->Header_Patch()))
        return false;
    // Called for its side effect: an out-of-range host program is brought into range before the
    // load.
    CurrentHostProgram();
    // Only the chunk's own bytes go in: the reader takes its program at a fixed offset.
    m_Processor->LoadProgramChunkOnScreen(data.getData(), TervixAudioProcessor::kProgramChunkSize);
    m_Processor->ProgramNamesChanged();
    return true;
}

bool Plugin_Bank::Load_Preset_Bank_File(const juce::File& file)
{
    auto* presets = m_Processor->m_State.m_PresetBank.get();
    if (presets == nullptr || ! IsReadableFile(file))
        return false;
    const auto data = FileManFunctions::ReadWhole(file);
    const auto header = m_Processor->Header_Bank();
    if (data.getSize() < static_cast<size_t>(TervixAudioProcessor::kBankChunkMinimum) || ! StartsWith(data, header))
        return false;
    // The 99 programs only: the program being edited and the current host program stay.
    if (presets->m_Data.size() < PF::kBankSize)
        presets->m_Data.resize(PF::kBankSize);
    // Copies kBankSize bytes from just after the header over the start of the bank data, which is
    // first grown to that size if it is smaller.
    std::memcpy(presets->m_Data.getRawDataPointer(), static_cast<const char*>(data.getData()) + header.length(),
                static_cast<size_t>(PF::kBankSize));
    m_Processor->ProgramNamesChanged();
    return true;
}

void Plugin_Bank::SaveMenu(LibBut* at)
{
    const int current = CurrentHostProgram();
    m_MenuIds.clear();
    m_MenuTexts.clear();
    // The SAVE menu names the current preset, with its trailing spaces trimmed.
    menu_Add(kSavePreset, "Save " + PresetName(current).trimEnd() + " Preset as");
    menu_Add(kSavePresetBank, "Save Preset Bank as");
    Save_Choice(SimplePopupMenu(at));
    Keep_Status();
}

void Plugin_Bank::Save_Choice(int id)
{
    // A failed write says so; the file there keeps what it held.
    if (id == kSavePresetBank)
    {
        FileMan files;
        // The dialog gets a default name; a cancelled dialog skips the save and shows no notice.
        if (files.ShowMeOpen(kSaveDialog, 110, "Prophet 12 Preset Bank") && ! Save_Preset_Bank_File(files.m_File))
            Tell("The preset bank could not be saved to " + files.m_File.getFileName() + ".");
    }
    else if (id == kSavePreset)
    {
        FileMan files;
        if (files.ShowMeOpen(kSaveDialog, 111, PresetName(CurrentHostProgram()).trimEnd())
            && ! Save_Preset_File(files.m_File))
            Tell("The preset could not be saved to " + files.m_File.getFileName() + ".");
    }
}

void Plugin_Bank::Tell(const juce::String& text)
{
    // Reuses the question box without its name field; the kNotice flag makes its OK only close the
    // box.
    ShowQuestion(false);
    m_Question->showTextInp(text, {}, {}, {}, "OK", -1, kNotice, 0);
}

bool Plugin_Bank::Save_Preset_Bank_File(const juce::File& file)
{
    juce::MemoryBlock block;
    m_Processor->getStateInformation(block);
    // The bank chunk alone: the program number behind it is the host's state only.
    block.setSize(static_cast<size_t>(juce::jmin<int>(TervixAudioProcessor::kBankChunkSize, (int) block.getSize())));
    return m_Processor->m_State.SaveFiles(block, file);
}

bool Plugin_Bank::Save_Preset_File(const juce::File& file)
{
    CurrentHostProgram();
    juce::MemoryBlock block;
    // Stores the edit buffer into the current host program as well: its name may have changed.
    m_Processor->getCurrentProgramStateInformation(block);
    m_Processor->ProgramNamesChanged();
    m_List->repaint();
    return m_Processor->m_State.SaveFiles(block, file);
}

void Plugin_Bank::HideOverlay(juce::Component* overlay)
{
    if (overlay == nullptr)
        return;
    overlay->setVisible(false);
    // Besides hiding the overlay, parks it off the page in a 50 x 50 box at -100, -100.
    overlay->setBounds(-100, -100, 50, 50);
}

void Plugin_Bank::ShowRename()
{
    const int slot = m_List->m_SelectedSlot;
    auto* presets = m_Processor->m_State.m_PresetBank.get();
    // Nothing happens without rows, a selected slot or a preset bank.
    if (m_List->rowCount() <= 0 || slot < 0 || presets == nullptr)
        return;
    const auto name = PresetName(slot);
    const int categoryAt = slot * PF::kRecordSize + PF::kCategory;
    // A category offset past the end of the bank data gives category 0.
    const int category = categoryAt < presets->m_Data.size() ? presets->m_Data[categoryAt] : 0;

    ShowQuestion(true);
    // The slot rides along as the action value that Msg_Action_OK hands to Action_Rename; the
    // category goes in and is read back from m_Category on OK.
    m_Question->showTextInp("Rename " + name.trimEnd() + ":", name, "CANCEL", "OK", "", category, kRenameQuestion,
                            slot);
}

void Plugin_Bank::ShowQuestion(bool nameField)
{
    // The box is made once and reused by RENAME and by every notice.
    if (m_Question == nullptr)
    {
        m_Question = std::make_unique<TextInputCont>();
        addAndMakeVisible(m_Question.get());
        m_Question->addListener(this);
    }
    // The name editor shows only for a rename; the box covers the whole page, above the other
    // children.
    m_Question->m_Editor.setVisible(nameField);
    m_Question->setBounds(0, 0, getWidth(), getHeight());
    m_Question->setVisible(true);
    m_Question->toFront(false);
}

void Plugin_Bank::Msg_Action_OK(int flagWord, int action)
{
    // Every answer closes the box; only the rename question acts on OK.
    HideOverlay(m_Question.get());
    if (flagWord == kRenameQuestion)
        Action_Rename(action);
}

void Plugin_Bank::Msg_Action_NO(int, int) { HideOverlay(m_Question.get()); }

void Plugin_Bank::Msg_Action_CANCEL(int, int) { HideOverlay(m_Question.get()); }

void Plugin_Bank::Action_Rename(int slot)
{
    auto* presets = m_Processor->m_State.m_PresetBank.get();
    // A slot outside the bank, a missing preset bank or a missing box stops here.
    if (slot < 0 || slot >= PF::kSlots || presets == nullptr || m_Question == nullptr)
        return;
    const auto text = m_Question->m_Editor.getText();
    // Empty text keeps the old name, but the category is still written.
    if (text.isNotEmpty())
        presets->set_ProgramName(slot, text);
    // Only the low byte of the box's category is stored.
    const auto category = static_cast<juce::uint8>(m_Question->m_Category & 0xFF);
    const int categoryAt = slot * PF::kRecordSize + PF::kCategory;
    if (categoryAt < presets->m_Data.size())
        presets->m_Data.set(categoryAt, category);

    // The current preset is also the program being edited: SAVE stores that into the slot and the
    // file, so it takes the new name and category too rather than bring the old ones back.
    auto& state = m_Processor->m_State;
    // Applies only when the renamed slot is the current host program and the edit buffer holds
    // exactly one record.
    if (slot == state.m_HostProgram.load() && presets->m_Patch.size() == PF::kRecordSize)
    {
        // In place, as every edit-buffer write: other threads may be reading it.
        auto* edited = presets->m_Patch.getRawDataPointer();
        if (text.isNotEmpty())
            DSI_Program::StoreName(edited + PF::kNameOffset, text);
        edited[PF::kCategory] = category;
        // Reports the edit buffer as replaced through the state's internal update.
        state.Internal_UpdInt(UpdateCode::plain(UpdateCode::EditBufferReplaced));
    }
    m_Processor->ProgramNamesChanged();
    m_List->repaint();
    Keep_Status();
}

void Plugin_Bank::ShowSetCurrent()
{
    // Made once; each SET CURRENT refills its name and slot.
    if (m_SetCurrentBox == nullptr)
    {
        m_SetCurrentBox = std::make_unique<TextSetCurCont>(m_Processor);
        addAndMakeVisible(m_SetCurrentBox.get());
        m_SetCurrentBox->addListener(this);
    }
    m_SetCurrentBox->m_Editor.setVisible(true);
    m_SetCurrentBox->setBounds(0, 0, getWidth(), getHeight());
    m_SetCurrentBox->setVisible(true);
    m_SetCurrentBox->toFront(false);

    auto name = m_Processor->m_State.m_PresetBank->PatchGetName();
    // An empty name, or one beginning with "---", is offered as "Untitled".
    if (name.startsWith("---") || name.isEmpty())
        name = "Untitled";
    m_SetCurrentBox->m_Editor.setText(name.trimEnd(), false);

    const int current = CurrentHostProgram();
    m_SetCurrentBox->m_Slot = current;
    // The slot defaults to the current host program, which CurrentHostProgram has brought into
    // range.
    m_SetCurrentBox->m_SlotText = m_SetCurrentBox->SlotText(current);
    m_SetCurrentBox->resized();
    m_SetCurrentBox->repaint();
}

void Plugin_Bank::SetCur_Action_OK(int slot)
{
    auto* presets = m_Processor->m_State.m_PresetBank.get();
    if (m_SetCurrentBox == nullptr || presets == nullptr)
        return;
    // The name is read before the box is hidden; an out-of-range slot then only closes the box.
    const auto text = m_SetCurrentBox->m_Editor.getText();
    HideOverlay(m_SetCurrentBox.get());
    if (slot < 0 || slot >= PF::kSlots)
        return;

    // The edit buffer is collected into a program record, given the typed name and copied over the
    // slot's bytes, with the bank first grown to full size.
    auto patch = presets->CollectPatch();
    DSI_Program record;
    record.CopyFromM(patch);
    record.Rename(text);
    if (presets->m_Data.size() < PF::kBankSize)
        presets->m_Data.resize(PF::kBankSize);
    std::memcpy(presets->m_Data.getRawDataPointer() + slot * PF::kRecordSize, record.m_Data.getRawDataPointer(),
                PF::kRecordSize);

    // The stored slot becomes the program shown, then the host and the list are updated.
    m_Processor->SelectProgramOnScreen(slot);
    m_Processor->ProgramNamesChanged();
    m_List->repaint();
    Keep_Status();
}

void Plugin_Bank::SetCur_Action_CANCEL() { HideOverlay(m_SetCurrentBox.get()); }

void Plugin_Bank::Action_PlugClick(int, int)
{
    // Every row click rechecks the buttons, since RENAME depends on the selection; the code and
    // value are not used.
    Keep_Status();
    if (m_List->rowCount() > 0 && m_List->m_SelectedSlot >= 0)
    {
        // The selection is clamped to the bank and made current on screen, then the host is told.
        m_Processor->SelectProgramOnScreen(juce::jlimit(0, PF::kSlots - 1, m_List->m_SelectedSlot));
        m_Processor->CurrentProgramChanged();
    }
}

void Plugin_Bank::Action_PlugDblClick(int, int)
{
    // A double click on the list acts as a press of DONE.
    if (auto* done = Button(kDone))
        done->Press();
}
