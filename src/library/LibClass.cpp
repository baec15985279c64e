/*
 * Builds the LIBRARY page out of the record list (m_List), the category selector, eight buttons
 * and a question overlay that is created on first use. Buttons are made from kButtonRows, and
 * resized, Keep_Status and the Button enum all index m_Buttons in that order. A LOAD goes through
 * two steps: Stage fills the list's staging area m_Lib, and then the records either go straight
 * into LIB or wait behind a question. Each question carries a flag word and an action, and
 * Msg_Action_OK, NO and CANCEL use these to pick what runs.
 */
#include "library/LibClass.h"

#include "device/FileMan.h"
#include "device/FileManFunctions.h"
#include "device/programs/DSIProgBank.h"
#include "device/programs/DSIProgram.h"
#include "device/programs/ProgramFormat.h"
#include "params/ParDes.h"
#include "plugin/PluginProcessor.h"
#include "widgets/MenuRunner.h"

namespace
{
constexpr int kCategory = ProgramFormat::kCategory;
constexpr int kRecordSize = ProgramFormat::kRecordSize;

// LOAD menu items.
constexpr int kFromLibraryFile = 200;
constexpr int kFromBankFile = 300;
// Device bank b becomes menu item 100 + b, and Stage subtracts this value to get b back; bank 3 is
// item 103.
constexpr int kFirstDeviceBank = 100;
constexpr int kFromPresetBank = 777;

// A program bank file is SysEx program dumps: by its extension, or by its first byte whatever
// its name (a library file starts with its text marker).
bool IsProgramBankFile(const juce::File& file)
{
    // The extension list separated by ";" accepts either extension.
    if (file.hasFileExtension("p12b;syx"))
        return true;
    const auto head = FileManFunctions::ReadHead(file, 1);
    // A file too short to give one byte fails the size test and counts as a library file.
    return head.getSize() == 1 && static_cast<const juce::uint8*>(head.getData())[0] == 0xF0;
}

struct ButtonRow
{
    const char* caption;
    int id;
    const char* help;
};

// Row order must match the Button enum: index 3 is APPLY and index 7 is DONE, and doneButton() and
// LoadMenu reach buttons by those indices.
const ButtonRow kButtonRows[] = {
    { "LOAD", LibBut::idLoadLibrary, "Load Library or Bank Files" },
    { "SAVE", LibBut::idSave, "Save Library File" },
    { "CLEAR ALL", LibBut::idClearAll, "Remove all items from Library" },
    { "APPLY", LibBut::idApply, "Apply selected program and set as the current program" },
    { "RENAME", LibBut::idRename, "Rename selected program in the Library" },
    { "DELETE", LibBut::idDelete, "Delete selected program from the Library" },
    { "ADD CURRENT", LibBut::idAddCurrent, "Add the current program to the Library" },
    { "DONE", LibBut::idOk, "" },
};
} // namespace

LibClass::LibClass(TervixAudioProcessor* processor) : m_Processor(processor)
{
    m_List = std::make_unique<HmsFile>();
    addAndMakeVisible(*m_List);
    m_List->addListener(this);

    m_CategoryLabel = std::make_unique<SimpleLabel>(juce::Colour(0xff373535), juce::Colour(0xffffffff), 16.0f, 1,
                                                    juce::Justification::left);
    m_CategoryLabel->setSize(100, 20);
    addAndMakeVisible(*m_CategoryLabel);

    for (const auto& row : kButtonRows)
    {
        auto* button = m_Buttons.add(new LibBut(row.caption, row.id, 12.0f));
        button->m_HelpText = row.help;
        addAndMakeVisible(button);
        button->addListener(this);
    }
    // APPLY never shows: Keep_Status keeps index 3 false and resized parks it at (-1000, -1000).
    m_Buttons[kApply]->setVisible(false);

    setSize(500, 600);
    Keep_Status();

    m_Categories = std::make_unique<CatContainer>();
    m_Categories->addListener(this);
    m_Categories->setBounds(400, 140, 440, 380);
    m_CategoryLabel->setBounds(400, 16, 200, 20);
    addAndMakeVisible(*m_Categories);

    m_HelpLabel = std::make_unique<HelpLine>();
    addAndMakeVisible(*m_HelpLabel);
    // The setSize above ran resized while m_HelpLabel was still null, so this call is the first to
    // place the help line.
    resized();
}

LibClass::~LibClass()
{
    // An empty library writes nothing: the file keeps the last library that had records. Other
    // instances may have written the file since it was loaded: their work is kept.
    m_List->Save_Shared_Library_File(FileMan::DefaultObjectLib());
}

void LibClass::Load_Default_Library()
{
    m_List->Load_Library_File(FileMan::DefaultObjectLib());
    Keep_Status();
}

//==================================================================================================
// Layout and status.

void LibClass::resized()
{
    const int w = getWidth();
    const int h = getHeight();
    m_List->setBounds(20, 10, 334, 510);
    m_List->m_ListWidth = 302;
    // Positions follow the Button order. At height 600, DONE sits at y 560, RENAME at 470, DELETE
    // at 430 and ADD CURRENT at 390.
    const juce::Point<int> places[] = { { w - 120, 10 },      { w - 120, 50 },      { w - 120, 90 },
                                        { -1000, -1000 },     { w - 120, h - 130 }, { w - 120, h - 170 },
                                        { w - 120, h - 210 }, { w - 120, h - 40 } };
    for (int i = 0; i < m_Buttons.size(); ++i)
        m_Buttons[i]->setBounds(places[i].x, places[i].y, 100, 34);
    if (m_HelpLabel != nullptr)
        m_HelpLabel->setBounds(400, h - 30, 400, 24);
    Keep_Status();
}

void LibClass::paint(juce::Graphics& g)
{
    g.fillAll(m_Background);
    g.setColour(juce::Colour(0xff0a0a0a));
    g.fillRect(0, 4, getWidth(), 2);
}

void LibClass::Keep_Status()
{
    const bool rows = m_List->rowCount() > 0;
    const bool selected = m_List->validSelectedRecord() >= 0;
    // LOAD, ADD CURRENT and DONE always show. SAVE and CLEAR ALL need at least one row, RENAME and
    // DELETE need a selected record, and APPLY stays hidden.
    const bool shown[] = { true, rows, rows, false, selected, selected, true, true };
    // Visibility changes only where it differs, so repeated calls do no extra work.
    for (int i = 0; i < m_Buttons.size(); ++i)
        if (m_Buttons[i]->isVisible() != shown[i])
            m_Buttons[i]->setVisible(shown[i]);
}

// A click on the page background re-applies the category being viewed, which repopulates the list.
void LibClass::mouseDown(const juce::MouseEvent&) { Action_CatCon(m_List->m_ViewCategory); }

//==================================================================================================
// The list and the category selector.

void LibClass::Function_Apply()
{
    // The chunk is the processor's patch header followed by exactly kRecordSize bytes of the
    // selected record. Nothing happens without a valid selection or a processor.
    const int record = m_List->validSelectedRecord();
    if (record < 0 || m_Processor == nullptr)
        return;
    juce::MemoryBlock chunk;
    m_Processor->addHeader(m_Processor->Header_Patch(), chunk);
    chunk.append(m_List->LIB.record(record), kRecordSize);
    m_Processor->LoadProgramChunkOnScreen(chunk.getData(), (int) chunk.getSize());
    Keep_Status();
}

void LibClass::Action_LibClick(int code, int)
{
    // On a rebuild, each category label gets its record count, or blank text for zero. The
    // all-categories label gets "Size: " plus the size of the whole library.
    if (code == HmsFile::kRebuilt)
    {
        for (int i = 0; i < CatContainer::kListAll; ++i)
        {
            const int count = m_List->m_CategoryCounts[i];
            m_Categories->m_Counts[i]->m_Text = count > 0 ? juce::String(count) : juce::String();
        }
        m_Categories->m_Counts[CatContainer::kListAll]->m_Text = "Size: " + juce::String(m_List->LIB.size());
        for (auto* label : m_Categories->m_Counts)
            label->repaint();
    }
    Keep_Status();
    // Runs for every code, so each selection and each rebuild makes the selected record, if any,
    // the current program.
    Function_Apply();
}

// Every DONE listener gets LibBut_Clicked with idOk; this page's own handler ignores that id.
void LibClass::Action_LibDblClick(int, int) { doneButton()->Press(); }

void LibClass::Action_CatCon(int index)
{
    // kListAll means all categories; anything outside 0..kListAll is ignored.
    if (index < 0 || index > CatContainer::kListAll)
        return;
    m_List->m_ViewCategory = index;
    m_CategoryLabel->m_Text = index == CatContainer::kListAll ? juce::String() : ParDes::CategoryName(index);
    m_CategoryLabel->repaint();
    // Mode 0 lists the whole library, and mode 1 lists only m_ViewCategory.
    m_List->Populate_Lib(index == CatContainer::kListAll ? 0 : 1);
}

//==================================================================================================
// Buttons and questions.

void LibClass::LibBut_Enter(LibBut* button, int)
{
    if (button != nullptr)
        m_HelpLabel->setText(button->m_HelpText, juce::dontSendNotification);
}

void LibClass::LibBut_Exit(LibBut*, int) { m_HelpLabel->setText({}, juce::dontSendNotification); }

void LibClass::ShowQuestion(bool nameField)
{
    // The overlay is made once and reused. addChildComponent keeps it hidden until it is asked
    // for.
    if (m_Question == nullptr)
    {
        m_Question = std::make_unique<TextInputCont>();
        addChildComponent(*m_Question);
        m_Question->addListener(this);
    }
    // The text field shows only for name questions; message boxes hide it.
    m_Question->m_Editor.setVisible(nameField);
    m_Question->setBounds(getLocalBounds());
    m_Question->setVisible(true);
}

void LibClass::getRenameInput(juce::String title, juce::String text, int category, juce::String cancelCaption,
                              juce::String okCaption, int flagWord)
{
    ShowQuestion(true);
    m_Question->showTextInp(title.trimEnd(), text, cancelCaption, okCaption, {}, category, flagWord, 0);
    // The field takes focus only while it is on screen.
    if (m_Question->m_Editor.isShowing())
        m_Question->m_Editor.grabKeyboardFocus();
}

void LibClass::getMessBox(juce::String title, juce::String cancelCaption, juce::String okCaption,
                          juce::String noCaption, int flagWord, int action)
{
    ShowQuestion(false);
    // A message box passes category -1 because it has no name field.
    m_Question->showTextInp(title.trimEnd(), {}, cancelCaption, okCaption, noCaption, -1, flagWord, action);
}

void LibClass::HideQuestion()
{
    if (m_Question == nullptr)
        return;
    m_Question->setVisible(false);
    // Hiding also moves the overlay off the page.
    m_Question->setBounds(-100, -100, 50, 50);
}

void LibClass::LibBut_Clicked(LibBut* button, int id)
{
    // Clicks from buttons the page does not own are ignored.
    if (! m_Buttons.contains(button))
        return;
    auto& lib = m_List->LIB;
    const int record = m_List->validSelectedRecord();
    switch (id)
    {
        case LibBut::idLoadLibrary:
            LoadMenu();
            break;
        case LibBut::idSave:
            SaveAs();
            Keep_Status();
            break;
        case LibBut::idClearAll:
            // Asks only when there is something to clear. YES saves before clearing, NO clears
            // without saving, and CANCEL keeps everything.
            if (! lib.isEmpty())
                getMessBox("Save Current Library?", "CANCEL", "YES", "NO", kAskClear, kSaveAction);
            Keep_Status();
            break;
        case LibBut::idApply:
            Function_Apply();
            break;
        case LibBut::idRename:
            // The field shows the name without its padding, so typing goes on right behind it.
            if (record >= 0)
                getRenameInput("Rename " + lib.NAME(record) + ":", lib.NAME(record).trimEnd(),
                               lib.byteOf(record, kCategory), "CANCEL", "OK", kAskRename);
            break;
        case LibBut::idDelete:
            if (record >= 0)
                getMessBox("Delete " + lib.NAME(record) + " ?", "CANCEL", "OK", {}, kAskDelete, 0);
            Keep_Status();
            break;
        case LibBut::idAddCurrent:
            AskAddCurrent();
            break;
        default:
            break;
    }
}

void LibClass::AskAddCurrent()
{
    // Without a preset bank, or when the collected patch is not exactly one record long, nothing
    // is asked.
    if (m_Processor == nullptr || m_Processor->m_State.m_PresetBank == nullptr)
        return;
    auto& bank = *m_Processor->m_State.m_PresetBank;
    const auto current = bank.CollectPatch();
    if (current.getSize() != (size_t) kRecordSize)
        return;
    const auto name = bank.PatchGetName().trimEnd();
    // When LIB.indexOf finds the collected patch, only a notice is shown. Otherwise the name
    // question opens with the patch's own category preset, and OK leads to AddCurrent.
    if (m_List->LIB.indexOf(current.getData()) >= 0)
        getMessBox(name + " Program already exists in the library.", {}, {}, "OK", kNotice, 0);
    else
        getRenameInput("Program name:", name, static_cast<const juce::uint8*>(current.getData())[kCategory], "CANCEL",
                       "OK", kAskAdd);
}

void LibClass::LoadMenu()
{
    juce::PopupMenu menu;
    menu.addItem(kFromLibraryFile, "From Library File");
    menu.addItem(kFromBankFile, "From Program Bank File");
    if (m_Processor != nullptr)
    {
        const auto& banks = m_Processor->m_State.m_Banks;
        for (int b = 0; b < banks.size(); ++b)
        {
            // Separators go before bank 0 and bank 4.
            if (b == 0 || b == 4)
                menu.addSeparator();
            menu.addItem(kFirstDeviceBank + b, banks[b]->m_Name);
        }
    }
    menu.addSeparator();
    menu.addItem(kFromPresetBank, "Import from FX Preset Bank");

    const int chosen = MenuRunner::show(menu, m_Buttons[kLoad]);
    // 0 means the menu was dismissed.
    if (chosen == 0)
        return;
    // An empty library takes the staged records at once. Otherwise the user is asked: YES appends,
    // and NO goes on to a save question whose YES saves before replacing and whose NO replaces
    // without saving.
    if (Stage(chosen))
    {
        if (! m_List->LIB.isEmpty())
            getMessBox("Append Programs?", "CANCEL", "YES", "NO", kAskImport, kAppendAction);
        else
            m_List->from_m_Lib_to_LIB(false);
    }
    Keep_Status();
}

bool LibClass::Stage(int item)
{
    auto& list = *m_List;
    if (item == kFromLibraryFile)
    {
        list.m_Lib.clear();
        FileMan files;
        // A cancelled dialog or a path that is not a file stops here with m_Lib already empty.
        if (! files.ShowMeOpen(98, 4, {}) || ! files.m_File.existsAsFile())
            return false;
        // The dialog lists program bank files as well: SysEx dumps, no library records.
        if (IsProgramBankFile(files.m_File))
            return files.Read_Program_Bank(files.m_File) && StageFrames(files.m_FileData);
        auto data = HmsFile::Read_Library_File(files.m_File);
        // The offset skips the library file's text marker before records are split out.
        list.m_DistributeData(data, HmsFile::kMarkerSize);
        // Asked even when the file held no record: every answer then keeps the library.
        return true;
    }
    if (item == kFromBankFile)
    {
        list.m_Lib.clear();
        FileMan files;
        return files.Load_Program_Bank() && StageFrames(files.m_FileData);
    }
    if (m_Processor == nullptr)
        return false;
    auto& state = m_Processor->m_State;
    // Items 100 and up map back to bank indices; 777 becomes 677 and reaches the preset branch
    // only if no bank has that index.
    const int bank = item - kFirstDeviceBank;
    if (bank >= 0 && bank < state.m_Banks.size())
    {
        list.Add_From_Bank(state.m_Banks[bank], ProgramFormat::kSlots);
        return true;
    }
    if (item == kFromPresetBank && state.m_PresetBank != nullptr)
    {
        juce::MemoryBlock programs;
        // Joins kRecordSize bytes from each of the kSlots preset slots, one after another, with no
        // header; this is why the offset below is 0.
        for (int k = 0; k < ProgramFormat::kSlots; ++k)
            programs.append(state.m_PresetBank->GetDataM(k).getData(), kRecordSize);
        list.m_DistributeData(programs, 0);
        return true;
    }
    return false;
}

bool LibClass::StageFrames(const juce::Array<juce::uint8>& frames)
{
    m_List->Add_From_Frames(frames);
    // True only when the dumps gave at least one program.
    return ! m_List->m_Lib.isEmpty();
}

void LibClass::Msg_Action_OK(int flagWord, int action)
{
    auto& list = *m_List;
    // AddCurrent reads the field and category before the overlay hides, then returns; AddCurrent
    // calls Keep_Status itself.
    if (flagWord == kAskAdd)
    {
        AddCurrent();
        HideQuestion();
        return;
    }
    // Hiding comes first so that a failure notice opened by SaveAs below stays on screen.
    HideQuestion();
    if (flagWord == kAskImport && action == kAppendAction)
    {
        list.from_m_Lib_to_LIB(true);
    }
    else if (flagWord == kAskImport && action == kSaveAction)
    {
        // The user asked to keep a copy first: without one the library stays as it is.
        if (SaveAs())
            list.from_m_Lib_to_LIB(false);
    }
    else if (flagWord == kAskClear)
    {
        if (SaveAs())
        {
            list.LIB.clear();
            // After clearing, the list shows all categories.
            list.Populate_Lib(0);
        }
    }
    else if (flagWord == kAskDelete)
    {
        const int record = list.validSelectedRecord();
        if (record >= 0)
        {
            list.LIB.remove(record);
            // Repopulates in the current mode so the deleted row disappears.
            list.Populate_Lib(list.m_ViewMode);
        }
    }
    else if (flagWord == kAskRename)
    {
        Rename();
    }
    Keep_Status();
}

void LibClass::Msg_Action_NO(int flagWord, int action)
{
    auto& list = *m_List;
    HideQuestion();
    if (flagWord == kAskImport && action == kAppendAction)
    {
        // Refusing to append asks a second question; its answer comes back here or in OK with
        // kSaveAction.
        getMessBox("Save the Current Library?", "CANCEL", "YES", "NO", kAskImport, kSaveAction);
        return;
    }
    if (flagWord == kAskImport && action == kSaveAction)
    {
        list.from_m_Lib_to_LIB(false);
    }
    else if (flagWord == kAskClear)
    {
        list.LIB.clear();
        list.Populate_Lib(0);
    }
    Keep_Status();
}

// Cancelling only hides the overlay; the library is left unchanged.
void LibClass::Msg_Action_CANCEL(int, int) { HideQuestion(); }

bool LibClass::SaveAs()
{
    juce::File unwritten;
    // On failure Save_As_Library_File puts the file it could not write in unwritten; after a
    // cancel, unwritten is still an empty File.
    if (m_List->Save_As_Library_File(&unwritten))
        return true;
    // Cancelled says nothing; a failed write says so (the file there keeps what it held).
    if (unwritten != juce::File())
        getMessBox("The library could not be saved to " + unwritten.getFileName() + ".", {}, {}, "OK", kNotice, 0);
    return false;
}

void LibClass::Rename()
{
    // The overlay keeps its contents after HideQuestion, so the typed text can still be read here.
    const auto text = m_Question->m_Editor.getText();
    const int record = m_List->validSelectedRecord();
    if (record < 0)
        return;
    auto renamed = m_List->LIB.recordCopy(record);
    auto* bytes = static_cast<juce::uint8*>(renamed.getData());
    // An empty field keeps the name (a name of blanks shows as one); the category is taken anyway.
    if (text.isNotEmpty())
        DSI_Program::StoreName(bytes + ProgramFormat::kNameOffset, text);
    // The chosen category is stored even when the name stays.
    bytes[kCategory] = static_cast<juce::uint8>(m_Question->m_Category);
    m_List->LIB.replace(record, bytes);
    // Re-shows the current category, so a record moved to another category leaves the filtered
    // view.
    Action_CatCon(m_List->m_ViewCategory);
    m_List->repaint();
}

void LibClass::AddCurrent()
{
    if (m_Processor == nullptr || m_Processor->m_State.m_PresetBank == nullptr)
        return;
    const auto text = m_Question->m_Editor.getText();
    // The patch is collected again here, not taken from AskAddCurrent, and it must still be
    // exactly one record long.
    auto record = m_Processor->m_State.m_PresetBank->CollectPatch();
    if (record.getSize() != (size_t) kRecordSize)
        return;
    static_cast<juce::uint8*>(record.getData())[kCategory] = static_cast<juce::uint8>(m_Question->m_Category);
    // Selecting the added row applies it: the current program takes the name and category given.
    m_List->addItem(text.isEmpty() ? juce::String("Untitled") : text, record);
    Keep_Status();
}
