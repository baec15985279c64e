/*
 * Builds the write page: the bank buttons refill the program grid, a grid selection updates the
 * display's bank and program, and ChangeName opens a rename box whose OK sets the name to write.
 * Every part is a raw child pointer that the destructor frees through deleteAllChildren.
 * SetPosition must run before anything is laid out. The rename box is removed through DeleteLater,
 * because its own button is still calling this page when it closes.
 */
#include "mainwindow/WriteSnd.h"

#include "device/MidiCntrState.h"
#include "device/programs/ProgramFormat.h"
#include "params/Numbering.h"
#include "widgets/DeleteLater.h"
#include "widgets/HmsBut.h"
#include "widgets/HmsFont.h"
#include "widgets/HmsGrid.h"
#include "widgets/LCD_Comp.h"
#include "widgets/RenameCnt.h"

namespace PF = ProgramFormat;

namespace
{
// Ids of the rename box's OK and Cancel buttons; HmsBut_Change tells those buttons apart by
// pointer, not by these ids.
constexpr int kOkId = 1111;
constexpr int kCancelId = 1113;
// The grid's height is rounded down to a whole number of rows of this height.
constexpr int kRowHeight = 46;
} // namespace

WriteSnd::WriteSnd(MidiCntrState* state, int bank, int program) : m_State(state)
{
    setBufferedToImage(true);
    const auto& patch = state->m_PresetBank->m_Patch;
    // A patch too short to hold the category byte shows category 0.
    const int category = patch.size() > PF::kCategory ? patch.getUnchecked(PF::kCategory) : 0;
    m_Name = state->m_PresetBank->PatchGetName();

    // A button's index in m_BankButtons is the bank that HmsBut_Change hands to the grid; bank 0
    // reads "BANK U1".
    for (int b = 0; b < Numbering::kUserBanks; ++b)
    {
        auto* button = new HmsBut("BANK " + juce::String(Numbering::bankLabel(b)), 0, HmsBut::styleCommand);
        button->addListener(this);
        m_BankButtons.add(button);
    }
    m_WriteButton = new HmsBut("WRITE", 999, HmsBut::styleDialog);
    m_CancelButton = new HmsBut("CANCEL", 999, HmsBut::styleDialog);

    m_Grid = new HmsGrid(*state);
    m_Grid->SetUpForPage();
    // The grid opens on the bank passed in, so the display and the grid agree until the user picks
    // again.
    m_Grid->Populate(HmsGrid::kBankMode, bank);
    m_Grid->addListener(this);

    m_Display = new LCD_Comp();
    // What will be written: the edit buffer's category, layer mode and mark under its name, never
    // those of the program the target slot holds now.
    const auto texts = LCD_Comp::TextsOf(patch.getRawDataPointer(), patch.size());
    // Until Action_Grid reports a selection, the display shows the bank and program given to the
    // constructor.
    m_Display->Set_LCD(bank, program, category, m_Name, texts.category, texts.mode, texts.mark);

    for (auto* button : m_BankButtons)
        addAndMakeVisible(button);
    for (auto* button : { m_WriteButton, m_CancelButton })
        addAndMakeVisible(button);
    for (auto* button : m_BankButtons)
        button->InitializeMe(0, 0, 70, 18, true);
    m_WriteButton->InitializeMe(0, 0, 70, 18, true);
    m_CancelButton->InitializeMe(0, 0, 70, 18, true);
    addAndMakeVisible(m_Grid);
    addAndMakeVisible(m_Display);
}

WriteSnd::~WriteSnd()
{
    // The open rename box is a child, so deleteAllChildren frees it as well.
    m_RenameBox = nullptr;
    deleteAllChildren();
}

void WriteSnd::paint(juce::Graphics& g) { g.fillAll(juce::Colour(0xFF141414)); }

void WriteSnd::SetPosition(int width, int height)
{
    for (int i = 0; i < m_BankButtons.size(); ++i)
        m_BankButtons[i]->setTopLeftPosition(102, 80 + 36 * i);
    m_Display->setBounds(202, 18, LCD_Comp::kWidth, LCD_Comp::kHeight);
    m_Display->setVisible(true);
    // With a height of 400, (400 - 80) / 46 gives 6 rows, so the grid is 276 px tall; jmax keeps
    // very small heights at 0.
    const int gridHeight = juce::jmax(0, (height - 80) / kRowHeight) * kRowHeight;
    m_Grid->setBounds(202, 74, 350, gridHeight);
    m_Grid->setVisible(true);
    // Cancel and Write follow the grid's bottom edge, so they move with the number of whole rows.
    m_CancelButton->setTopLeftPosition(582, gridHeight + 20);
    m_WriteButton->setTopLeftPosition(582, gridHeight + 56);
    setBounds(0, 54, width, height);
}

void WriteSnd::HmsBut_Change(HmsBut* button)
{
    // Bank buttons are checked first, so they still switch banks while a rename box is open.
    if (const int bank = m_BankButtons.indexOf(button); bank >= 0)
    {
        m_Grid->Populate(HmsGrid::kBankMode, bank);
        return;
    }
    // Besides the bank buttons, only the rename box's buttons have this page as a listener; any
    // other button is ignored unless a box is open.
    if (! m_Renaming || m_RenameBox == nullptr)
        return;
    if (button == m_RenameBox->m_OkButton)
    {
        const auto entered = m_RenameBox->m_Editor->getText();
        // m_Name always holds exactly kNameLength characters: "Pad" gains 13 spaces. The display
        // gets the text as typed.
        m_Name = entered.substring(0, kNameLength).paddedRight(' ', kNameLength);
        m_Display->m_NameText = entered;
        m_Display->repaint();
        CloseRenameBox();
    }
    else if (button == m_RenameBox->m_CancelButton)
    {
        CloseRenameBox();
    }
}

void WriteSnd::CloseRenameBox()
{
    // The box goes after its button has finished telling its listeners.
    m_Renaming = false;
    // m_RenameBox is cleared before the deletion is queued, so a second close or a new ChangeName
    // never acts on a box that is about to go.
    if (auto* box = m_RenameBox)
    {
        m_RenameBox = nullptr;
        DeleteLater(box);
    }
}

void WriteSnd::Action_Grid(HmsGrid* grid)
{
    // A grid without a full selection (a negative bank or program) leaves the display as it is.
    if (grid == m_Grid && grid->m_SelBank >= 0 && grid->m_SelProgram >= 0)
        m_Display->Set_Num(grid->m_SelBank, grid->m_SelProgram);
}

void WriteSnd::ChangeName(juce::String name)
{
    // Cut to kNameLength here but not padded, unlike the name set on OK.
    m_Name = name.substring(0, kNameLength);
    // Only one box is open at a time; an older box is closed before the new one is built.
    if (m_RenameBox != nullptr)
        CloseRenameBox();

    auto* box = new RenameCnt();
    box->setBounds(m_Display->getX() + 72, m_Display->getY() + 10, 180, 50);

    auto* ok = new HmsBut("OK", kOkId, HmsBut::styleDialog);
    auto* cancel = new HmsBut("Cancel", kCancelId, HmsBut::styleDialog);
    auto* editor = new juce::TextEditor();
    box->addAndMakeVisible(ok);
    box->addAndMakeVisible(cancel);
    box->addAndMakeVisible(editor);
    ok->InitializeMe(130, 26, 50, 18, true);
    cancel->InitializeMe(0, 26, 50, 18, true);
    editor->setBounds(0, 0, 180, 24);
    editor->setMultiLine(false);
    editor->setReadOnly(false);
    editor->setScrollbarsShown(false);
    editor->setCaretVisible(true);
    editor->setPopupMenuEnabled(true);
    editor->setReturnKeyStartsNewLine(false);
    editor->setFont(HmsFont::get("Arial", 14.0f));
    editor->setColour(juce::TextEditor::highlightColourId, juce::Colour(0x40FFFFFF));
    // The editor accepts at most kNameLength characters, so OK's substring cuts nothing the user
    // typed.
    editor->setInputRestrictions(kNameLength);
    // trim removes the padding added on OK, so the editor shows only the name itself.
    editor->setText(m_Name.trim(), false);
    editor->setSelectAllWhenFocused(true);
    box->m_OkButton = ok;
    box->m_CancelButton = cancel;
    box->m_Editor = editor;

    m_RenameBox = box;
    addAndMakeVisible(box);
    // The listeners are added only after m_RenameBox points at this box, because HmsBut_Change
    // compares the buttons against it.
    ok->addListener(this);
    cancel->addListener(this);
    m_Renaming = true;
    // Because the editor selects all when focused, the first key the user types replaces the whole
    // current name.
    editor->grabKeyboardFocus();
}
