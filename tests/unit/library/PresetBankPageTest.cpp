/*
 * Tests the preset bank page by driving it as a user would, through clicks on its list, button
 * presses, menu picks queued in m_Picks and dialog answers queued in m_Files, and then checking
 * the fixture's 99 preset slots, the edit buffer, the current host program and what the host was
 * told. Each press that opens a menu or a file dialog takes the next queued pick or file, so the
 * queue must be filled before the press. m_Menus and m_Dialogs keep what was offered, so menu text
 * and dialog titles can be checked afterwards. The last test clears the menu runner so real JUCE
 * pop-up menus show, then checks where they are drawn.
 */
#include "library/LibBut.h"
#include "library/TextInputCont.h"
#include "library/TextSetCurCont.h"
#include "support/Artefacts.h"
#include "support/DumpFrames.h"
#include "support/FileFaults.h"
#include "support/LibraryRecorders.h"
#include "support/PanelMouse.h"
#include "support/PresetPageFixture.h"
#include "support/Wait.h"

#include <typeinfo>
#include <vector>

namespace PF = ProgramFormat;
using Bytes = DeviceFiles::Bytes;

namespace
{
// A program bank file of count program dumps; dump k holds record(k + 100, "D<k>").
Bytes programBankFile(int count)
{
    // Dumps are appended back to back with no file header; a count of 0 gives an empty file.
    Bytes file;
    for (int k = 0; k < count; ++k)
    {
        // The last argument is k % 99, so in a 128-dump file dumps 99 to 127 reuse 0 to 28 there
        // (dump 100 gets 1), while the record's name keeps k.
        const auto dump = DumpFrames::programDump(PresetPageFixture::record(static_cast<juce::uint8>(k + 100),
                                                                            "D" + juce::String(k)),
                                                  0, k % 99);
        file.insert(file.end(), dump.begin(), dump.end());
    }
    return file;
}

// The y of row r's middle while the list shows its top.
int rowY(int r) { return r * 34 + 17; }

// Every pop-up menu JUCE shows, wherever it lies: a window of its own or inside one of ours.
void collectMenus(juce::Component& c, std::vector<juce::Component*>& menus)
{
    // The match is on the run-time type's name, as a substring, so a menu is found whatever its
    // full class name.
    if (juce::String(typeid(c).name()).contains("MenuWindow"))
        menus.push_back(&c);
    // Recursing through children also finds a menu drawn inside one of our windows, not only one
    // that is a desktop window of its own.
    for (auto* child : c.getChildren())
        collectMenus(*child, menus);
}
std::vector<juce::Component*> shownMenus()
{
    std::vector<juce::Component*> menus;
    auto& desktop = juce::Desktop::getInstance();
    // Each desktop component is a top-level window, so a menu shown as its own window is found
    // here directly.
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        collectMenus(*desktop.getComponent(i), menus);
    return menus;
}

// The library window's place on the desktop, holding the page.
class PageWindow : public juce::Component
{
public:
    // Puts the page into a 1000 by 528 native window at (100, 100), filling it; the page stays
    // owned by the caller, and the destructor only takes the window off the desktop.
    explicit PageWindow(juce::Component& page)
    {
        setBounds(100, 100, 1000, 528);
        page.setBounds(getLocalBounds());
        addAndMakeVisible(page);
        addToDesktop(0);
        setVisible(true);
    }
    ~PageWindow() override { removeFromDesktop(); }
};
} // namespace

class PresetBankPage : public PresetPageFixture
{
public:
    // Numbered presets, slot 6 the current host program and chosen on the page, and an edit of it
    // not yet stored anywhere in the edit buffer; returns that edit.
    Bytes chooseCurrentPresetWithAnUnstoredEdit()
    {
        // After numberPresets, slot k holds record(k, "P<k>"), as the program bank test's
        // expectations show.
        numberPresets();
        state().m_HostProgram = 6;
        // A row press makes that slot the host program and loads it into the edit buffer, so the
        // edit must be set after it.
        PanelMouse(list()).click(100, rowY(6));
        auto edit = preset(6);
        // XOR with a nonzero value always changes byte 10, so the edit buffer differs from slot 6.
        edit[10] ^= 0x5A;
        setEditBuffer(edit);
        return edit;
    }

    // The notice on show (a text with OK only), answered; empty when none shows.
    juce::String takeNotice()
    {
        // Returns empty both when no overlay was ever made and when it is hidden, so callers can
        // compare with "" to check that no notice appeared.
        if (m_Page->m_Question == nullptr || ! m_Page->m_Question->isVisible())
            return {};
        auto& notice = *m_Page->m_Question;
        // In its notice form the overlay hides the editor and OK, and the No button is captioned
        // "OK" and answers it.
        EXPECT_FALSE(notice.m_Editor.isVisible());
        EXPECT_FALSE(notice.m_OkButton.isVisible());
        EXPECT_EQ(notice.m_NoButton.getCaption(), "OK");
        const auto text = notice.m_Title.getText();
        // The press hides the notice, so a second call returns empty.
        notice.m_NoButton.Press();
        return text;
    }
};

TEST_F(PresetBankPage, StartsWithNinetyNinePresetsAndShowsRenameOnlyOnceARowIsChosen)
{
    // The bank holds kSlots records of kRecord bytes each.
    ASSERT_EQ(presets().m_Data.size(), kSlots * kRecord);
    EXPECT_EQ(list().rowCount(), kSlots);
    // A button id that is missing from m_Buttons counts as not visible.
    auto visible = [this](Plugin_Bank::ButtonId id) {
        for (auto* b : m_Page->m_Buttons)
            if (b->m_Id == id)
                return b->isVisible();
        return false;
    };
    EXPECT_TRUE(visible(Plugin_Bank::kLoad));
    EXPECT_TRUE(visible(Plugin_Bank::kSave));
    EXPECT_TRUE(visible(Plugin_Bank::kSetCurrent));
    EXPECT_TRUE(visible(Plugin_Bank::kDone));
    // Rename stays hidden until a row is chosen.
    EXPECT_FALSE(visible(Plugin_Bank::kRename));

    PanelMouse(list()).click(100, rowY(2));
    EXPECT_TRUE(visible(Plugin_Bank::kRename));
}

TEST_F(PresetBankPage, ARowPressMakesItsPresetTheCurrentHostProgramWhateverTheButton)
{
    numberPresets();
    // Every mouse button and modifier is tried on two rows, so each press changes the selection
    // and the host program.
    for (const auto mods : { PanelMouse::left(), PanelMouse::right(), PanelMouse::ctrlLeft() })
    {
        for (const int row : { 9, 3 })
        {
            // The count is taken per press, so each click must notify the host by itself.
            const int before = m_ProgramLog.programChanges;
            PanelMouse(list()).click(200, rowY(row), mods);
            EXPECT_EQ(state().m_HostProgram.load(), row);
            EXPECT_EQ(editBuffer(), preset(row));
            EXPECT_GT(m_ProgramLog.programChanges, before) << "the host is told its current program";
        }
    }
}

TEST_F(PresetBankPage, ADoubleClickAppliesTheRowThenPressesDone)
{
    numberPresets();
    CallLog log;
    LibButRecorder done(log, "done");
    // This relies on Done being the last of m_Buttons.
    m_Page->m_Buttons.getLast()->addListener(&done);
    PanelMouse(list()).doubleClick(100, rowY(5));
    EXPECT_EQ(state().m_HostProgram.load(), 5);
    // A double click applies row 5 and then presses Done exactly once.
    EXPECT_EQ(log.take(), "done:clicked 1201");
}

TEST_F(PresetBankPage, RenameThroughTheQuestionOverlay)
{
    // (typed name, chosen category item or 0 for none, answer) -> name and category of slot 6.
    const struct
    {
        const char* typed;
        int categoryItem;
        bool ok;
        const char* name;
        int category;
    } cases[] = {
        { "Warm Pad", 0, true, "Warm Pad", 3 },
        { "", 6, true, "P6", 5 },                       // an empty name keeps the name
        { "A name far longer than sixteen", 0, true, "A name far longe", 3 },
        { "Never", 8, false, "P6", 3 },                  // CANCEL changes nothing
    };
    for (const auto& c : cases)
    {
        // Each case renumbers the presets and makes a fresh edit, so the cases don't depend on
        // each other.
        const auto edit = chooseCurrentPresetWithAnUnstoredEdit();
        const int told = m_Host.listChanges;

        press(Plugin_Bank::kRename);
        auto& question = *m_Page->m_Question;
        ASSERT_TRUE(question.isVisible());
        // While it is shown, the question overlay covers the whole page.
        EXPECT_EQ(question.getBounds(), m_Page->getLocalBounds());
        EXPECT_EQ(question.m_Title.getText(), "Rename P6:");
        EXPECT_EQ(question.m_Editor.getText(), "P6");
        // In its rename form the overlay hides the No button, which only notices use.
        EXPECT_FALSE(question.m_NoButton.isVisible());

        question.m_Editor.setText(c.typed);
        if (c.categoryItem > 0)
        {
            // The pick is queued before the click, because the click on the category box opens the
            // menu that takes it.
            m_Picks.push_back(c.categoryItem);
            const auto box = question.m_CategoryBox;
            PanelMouse(question).click(box.getCentreX(), box.getCentreY());
        }
        (c.ok ? question.m_OkButton : question.m_CancelButton).Press();

        // A hidden overlay is parked off the page at (-100, -100) with size 50 by 50.
        EXPECT_FALSE(question.isVisible());
        EXPECT_EQ(question.getBounds(), juce::Rectangle<int>(-100, -100, 50, 50));
        EXPECT_EQ(presets().get_ProgramName(6), c.name) << c.typed;
        EXPECT_EQ(preset(6)[PF::kCategory], c.category) << c.typed;
        // Slot 6 is the current preset: the program being edited keeps its edit and takes the
        // slot's name and category.
        auto expected = edit;
        // The expected buffer starts from the unstored edit and takes only the 16 name bytes and
        // the one category byte from slot 6, so byte 10's change must survive. On CANCEL this
        // equals the edit, since the edit was copied from slot 6.
        for (const int at : { PF::kNameOffset, PF::kCategory })
            for (int k = 0; k < (at == PF::kCategory ? 1 : PF::kNameLength); ++k)
                expected[(size_t) (at + k)] = preset(6)[(size_t) (at + k)];
        EXPECT_EQ(editBuffer(), expected) << c.typed;
        if (c.ok)
        {
            // Only an answer of OK makes the host read its program names again.
            EXPECT_GT(m_Host.listChanges, told) << "the host reads its program names again";
            EXPECT_EQ(m_Host.lastList, TervixAudioProcessor::kProgramListId);
            EXPECT_EQ(processor().getProgramName(6), c.name);
        }
    }
}

TEST_F(PresetBankPage, RenamingTheCurrentPresetThenSavingKeepsTheNewNameInTheFileAndTheSlot)
{
    const auto edit = chooseCurrentPresetWithAnUnstoredEdit();

    // Another slot renamed: the program being edited is not that one and stays as it is.
    PanelMouse(list()).click(100, rowY(7));
    state().m_HostProgram = 6;
    setEditBuffer(edit);
    press(Plugin_Bank::kRename);
    m_Page->m_Question->m_Editor.setText("Seventh");
    m_Page->m_Question->m_OkButton.Press();
    EXPECT_EQ(presets().get_ProgramName(7), "Seventh");
    EXPECT_EQ(editBuffer(), edit);

    // The current one renamed and recategorised, then saved as a preset file.
    m_Page->m_List->ShowSelectedRow(6);
    press(Plugin_Bank::kRename);
    auto& question = *m_Page->m_Question;
    question.m_Editor.setText("New Name");
    // Item 10 gives category 9, which the expectation below sets.
    m_Picks.push_back(10);
    PanelMouse(question).click(question.m_CategoryBox.getCentreX(), question.m_CategoryBox.getCentreY());
    question.m_OkButton.Press();

    const auto saved = file("renamed.fxp");
    m_Picks.push_back(Plugin_Bank::kSavePreset);
    m_Files.push_back(saved);
    press(Plugin_Bank::kSave);
    // The first Save item names the current preset with its new name.
    EXPECT_EQ(m_Menus.back()[0], "21=Save New Name Preset as");

    auto expected = edit;
    for (int k = 0; k < PF::kNameLength; ++k)
        expected[(size_t) (PF::kNameOffset + k)] = (juce::uint8) "New Name        "[k];
    expected[PF::kCategory] = 9;
    const auto bytes = DeviceFiles::read(saved);
    // A preset file is a 33-byte header followed by one 1024-byte record.
    ASSERT_EQ(bytes.size(), 1057u);
    EXPECT_EQ(Bytes(bytes.begin() + 33, bytes.end()), expected) << "the file has the new name, the edit and category";
    // Saving also stores the edit buffer into the current slot, so the slot takes the edit with
    // the new name.
    EXPECT_EQ(preset(6), expected) << "the slot keeps the new name";
    EXPECT_EQ(processor().getProgramName(6), "New Name");
}

TEST_F(PresetBankPage, SetCurrentOffersTheEditedProgramsName)
{
    const struct
    {
        Bytes nameBytes;
        const char* offered;
    } cases[] = {
        { DeviceFiles::bytesOf("Bass Line       "), "Bass Line" },
        { DeviceFiles::bytesOf("---Init---      "), "Untitled" },
        { Bytes(16, 0), "Untitled" },
        { Bytes(16, ' '), "" },
    };
    for (const auto& c : cases)
    {
        // Only the 16 name bytes are overwritten with the case's bytes.
        auto edit = record(7, "");
        std::copy(c.nameBytes.begin(), c.nameBytes.end(), edit.begin() + PF::kNameOffset);
        setEditBuffer(edit);
        press(Plugin_Bank::kSetCurrent);
        EXPECT_EQ(m_Page->m_SetCurrentBox->m_Editor.getText(), c.offered);
        // Cancelling closes the box, so the next press opens it afresh.
        m_Page->m_SetCurrentBox->m_CancelButton.Press();
    }
}

TEST_F(PresetBankPage, SetCurrentStoresTheEditedProgramUnderTheNameInTheChosenSlot)
{
    numberPresets();
    state().m_HostProgram = 3;
    const auto slot3 = preset(3);
    setEditBuffer(record(0x21, "Edited"));

    press(Plugin_Bank::kSetCurrent);
    auto& box = *m_Page->m_SetCurrentBox;
    ASSERT_TRUE(box.isVisible());
    EXPECT_EQ(box.m_Slot, 3);
    // The slot text is the slot number counted from 1, four spaces, then the name: slot 3 shows "4
    // P3".
    EXPECT_EQ(box.m_SlotText, "4    P3");

    // The slot box's menu: every preset, chosen as a musician does.
    m_Picks.push_back(TextSetCurCont::kFirstSlotItem + 40);
    PanelMouse(box).click(box.m_SlotBox.getCentreX(), box.m_SlotBox.getCentreY());
    // The menu has one entry per slot, from "1    P0" to "99    P98".
    ASSERT_EQ(m_Menus.back().size(), kSlots);
    EXPECT_EQ(m_Menus.back()[0], "1000=1    P0");
    EXPECT_EQ(m_Menus.back()[98], "1098=99    P98");
    EXPECT_EQ(box.m_SlotText, "41    P40");

    box.m_Editor.setText("My Sound");
    const int told = m_Host.listChanges;
    box.m_OkButton.Press();

    EXPECT_FALSE(box.isVisible());
    // The stored record keeps the edit's bytes and takes the typed name.
    auto expected = record(0x21, "My Sound");
    EXPECT_EQ(preset(40), expected);
    // The slot that was current before is left as it was.
    EXPECT_EQ(preset(3), slot3);
    // The host program follows the stored program to slot 40.
    EXPECT_EQ(state().m_HostProgram.load(), 40);
    EXPECT_EQ(editBuffer(), expected) << "the editor shows the stored program under its new name";
    EXPECT_GT(m_Host.listChanges, told);
}

TEST_F(PresetBankPage, SetCurrentCancelledOrDismissedChangesNothing)
{
    numberPresets();
    state().m_HostProgram = 12;
    const auto before = allPresets();
    press(Plugin_Bank::kSetCurrent);
    auto& box = *m_Page->m_SetCurrentBox;
    EXPECT_EQ(box.m_SlotText, "13    P12");

    // A dismissed slot menu keeps the slot; a press on the box's top edge opens nothing.
    const auto menus = m_Menus.size();
    // A press on the slot box's top row of pixels lies outside its hit area and opens no menu.
    PanelMouse(box).click(box.m_SlotBox.getX() + 10, box.m_SlotBox.getY());
    EXPECT_EQ(m_Menus.size(), menus);
    // No pick is queued, so this menu closes without a choice and slot 12 stays.
    PanelMouse(box).click(box.m_SlotBox.getCentreX(), box.m_SlotBox.getCentreY());
    EXPECT_EQ(m_Menus.size(), menus + 1);
    EXPECT_EQ(box.m_Slot, 12);

    box.m_CancelButton.Press();
    EXPECT_FALSE(box.isVisible());
    EXPECT_EQ(allPresets(), before);
    EXPECT_EQ(state().m_HostProgram.load(), 12);
}

TEST_F(PresetBankPage, HostProgramsOutsideTheBankAreBroughtIntoIt)
{
    numberPresets();
    // Stored programs below 0 are brought up to 0 and those above 98 down to 98, and the page
    // writes the corrected value back.
    for (const auto& [stored, used] : { std::pair<int, int>{ -1, 0 }, { -7, 0 }, { 99, 98 }, { 500, 98 } })
    {
        state().m_HostProgram = stored;
        press(Plugin_Bank::kSetCurrent);
        EXPECT_EQ(m_Page->m_SetCurrentBox->m_Slot, used) << stored;
        EXPECT_EQ(state().m_HostProgram.load(), used) << stored;
        m_Page->m_SetCurrentBox->m_CancelButton.Press();
    }
}

TEST_F(PresetBankPage, LoadMenuListsTheFilesAndTheEightDeviceBanks)
{
    // With no pick queued, the menu is only recorded.
    press(Plugin_Bank::kLoad);
    ASSERT_EQ(m_Menus.size(), 1u);
    EXPECT_EQ(m_Menus[0].joinIntoString("|"),
              "11=Load Single Preset File|10=Load Preset Bank File|-|14=Load Program Bank From File|-|"
              "100=Load From User Bank 1|101=Load From User Bank 2|102=Load From User Bank 3|103=Load From User Bank 4|-|"
              "104=Load From Factory Bank 1|105=Load From Factory Bank 2|106=Load From Factory Bank 3|"
              "107=Load From Factory Bank 4");
}

TEST_F(PresetBankPage, LoadFromADeviceBankReplacesEveryPresetButNotTheEditor)
{
    numberPresets();
    setEditBuffer(record(0x55, "Editing"));
    const auto edit = editBuffer();
    const int told = m_Host.listChanges;
    // Item 101 is the second user bank, read from state().m_Banks[1].
    m_Picks.push_back(101);
    press(Plugin_Bank::kLoad);
    const auto& bank = *state().m_Banks[1];
    // Only the first kSlots records of the bank are compared, since the bank may hold more data.
    EXPECT_EQ(allPresets(), Bytes(bank.m_Data.begin(), bank.m_Data.begin() + kSlots * kRecord));
    EXPECT_EQ(editBuffer(), edit);
    EXPECT_GT(m_Host.listChanges, told);
}

TEST_F(PresetBankPage, LoadFromAProgramBankFileTakesAsManyDumpsAsItHolds)
{
    // dumps in the file -> presets replaced (the rest keep their numbers).
    for (const int dumps : { 1, 5, 99, 128 })
    {
        // Presets are renumbered each round, because the previous round's load replaced them.
        numberPresets();
        const auto bankFile = file("bank" + juce::String(dumps) + ".p12b");
        DeviceFiles::write(bankFile, programBankFile(dumps));
        m_Picks.push_back(Plugin_Bank::kLoadProgramBank);
        m_Files.push_back(bankFile);
        press(Plugin_Bank::kLoad);
        for (int slot = 0; slot < kSlots; ++slot)
        {
            const auto want = slot < dumps ? record(static_cast<juce::uint8>(slot + 100), "D" + juce::String(slot))
                                           : record(static_cast<juce::uint8>(slot), "P" + juce::String(slot));
            ASSERT_EQ(preset(slot), want) << dumps << " dumps, slot " << slot;
        }
    }
}

TEST_F(PresetBankPage, FilesThatHoldNoProgramOfOursChangeNothing)
{
    const auto chunkHeader = DeviceFiles::bytesOf("Divovor12TervixSettingsVersion100");
    const auto bankHeader = DeviceFiles::bytesOf("Divovor12TervixBankVersion100");
    // Pads a header with 0x11 bytes up to the given size.
    auto withHeader = [](Bytes header, size_t size) {
        header.resize(size, 0x11);
        return header;
    };
    const struct
    {
        int item;
        Bytes content;
        const char* what;
    } cases[] = {
        { Plugin_Bank::kLoadPreset, {}, "empty preset file" },
        { Plugin_Bank::kLoadPreset, withHeader(chunkHeader, 1056), "preset file one byte short" },
        { Plugin_Bank::kLoadPreset, withHeader(bankHeader, 1057), "preset file of another kind" },
        { Plugin_Bank::kLoadPresetBank, withHeader(bankHeader, 101404), "bank file one byte short" },
        { Plugin_Bank::kLoadPresetBank, withHeader(chunkHeader, 102430), "bank file of another kind" },
        { Plugin_Bank::kLoadPresetBank, Bytes(102430, 0), "bank file of zeros" },
        { Plugin_Bank::kLoadProgramBank, Bytes(5000, 0xF0), "program bank file without a dump" },
    };
    for (const auto& c : cases)
    {
        numberPresets();
        state().m_HostProgram = 4;
        setEditBuffer(record(0x66, "Editing"));
        const auto before = allPresets();
        const auto edit = editBuffer();
        const int told = m_Host.listChanges;
        const auto bad = file("bad.bin");
        DeviceFiles::write(bad, c.content);
        m_Picks.push_back(c.item);
        m_Files.push_back(bad);
        press(Plugin_Bank::kLoad);
        // A rejected file must leave the slots, the edit, the host program and the host's
        // notifications untouched.
        EXPECT_EQ(allPresets(), before) << c.what;
        EXPECT_EQ(editBuffer(), edit) << c.what;
        EXPECT_EQ(state().m_HostProgram.load(), 4) << c.what;
        EXPECT_EQ(m_Host.listChanges, told) << c.what;
    }

    // A folder, a vanished file and a cancelled dialog load nothing either.
    const auto before = allPresets();
    // A default File answers the dialog as cancelled.
    for (const auto& chosen : { m_Home.folder(), file("gone.fxp"), juce::File() })
    {
        m_Picks.push_back(Plugin_Bank::kLoadPreset);
        m_Files.push_back(chosen);
        press(Plugin_Bank::kLoad);
    }
    EXPECT_EQ(allPresets(), before);
}

// A preset or preset bank file cut short, wherever the cut falls, loads nothing and says that
// it could not be read; so does a program bank file without a dump. A cancelled dialog says nothing.
TEST_F(PresetBankPage, AFileCutShortLoadsNothingAndSaysItCouldNotBeRead)
{
    numberPresets();
    state().m_HostProgram = 4;
    setEditBuffer(record(0x66, "Editing"));
    // Real files are made by saving through the page, so each cut below is taken from what the
    // page itself writes.
    const auto whole = [this](int item, const juce::String& name) {
        m_Picks.push_back(item);
        m_Files.push_back(file(name));
        press(Plugin_Bank::kSave);
        return DeviceFiles::read(file(name));
    };
    const auto preset = whole(Plugin_Bank::kSavePreset, "whole.fxp");
    const auto bank = whole(Plugin_Bank::kSavePresetBank, "whole.fxb");
    // The page reads the header and the 99 programs of a bank file; what follows them is the
    // host's state only.
    constexpr size_t bankRead = 29 + 99 * 1024;
    ASSERT_EQ(preset.size(), 33u + 1024u);
    ASSERT_GT(bank.size(), bankRead);

    const struct
    {
        int item;
        // Held by reference, so the two saved files must outlive the array.
        const Bytes& whole;
        size_t cut;
        const char* what;
    } cuts[] = {
        { Plugin_Bank::kLoadPreset, preset, 0, "empty" },
        { Plugin_Bank::kLoadPreset, preset, 33, "header only" },
        { Plugin_Bank::kLoadPreset, preset, 33 + 512, "mid-program" },
        { Plugin_Bank::kLoadPreset, preset, preset.size() - 1, "one byte short" },
        { Plugin_Bank::kLoadPresetBank, bank, 0, "empty" },
        { Plugin_Bank::kLoadPresetBank, bank, 29, "header only" },
        { Plugin_Bank::kLoadPresetBank, bank, 29 + 50 * 1024 + 512, "mid-program" },
        { Plugin_Bank::kLoadPresetBank, bank, bankRead - 1, "one byte short" },
    };
    for (const auto& c : cuts)
    {
        const juce::String name = c.item == Plugin_Bank::kLoadPreset ? "cut.fxp" : "cut.fxb";
        SCOPED_TRACE(name + " " + c.what);
        // Slot 4, the host program, and the edit are reset each round, so a partial load would
        // show as a change.
        setPreset(4, record(0x44, "Four"));
        setEditBuffer(record(0x66, "Editing"));
        const auto before = allPresets();
        const int told = m_Host.listChanges;
        // Only the first cut bytes of the whole file are written.
        DeviceFiles::write(file(name), Bytes(c.whole.begin(), c.whole.begin() + static_cast<long>(c.cut)));
        m_Picks.push_back(c.item);
        m_Files.push_back(file(name));
        press(Plugin_Bank::kLoad);
        EXPECT_EQ(allPresets(), before);
        EXPECT_EQ(editBuffer(), record(0x66, "Editing"));
        EXPECT_EQ(state().m_HostProgram.load(), 4);
        EXPECT_EQ(m_Host.listChanges, told);
        // Each failed read raises a notice naming the file, and takeNotice answers it before the
        // next round.
        EXPECT_EQ(takeNotice(), (c.item == Plugin_Bank::kLoadPreset ? "The preset could not be read from "
                                                                     : "The preset bank could not be read from ")
                                    + name + ".");
    }

    DeviceFiles::write(file("none.p12b"), Bytes(5000, 0xF0));
    m_Picks.push_back(Plugin_Bank::kLoadProgramBank);
    m_Files.push_back(file("none.p12b"));
    press(Plugin_Bank::kLoad);
    EXPECT_EQ(takeNotice(), "The program bank could not be read from none.p12b.");

    // Only a pick is queued here and no file, and no notice may appear.
    for (const int item : { Plugin_Bank::kLoadPreset, Plugin_Bank::kLoadPresetBank, Plugin_Bank::kLoadProgramBank })
    {
        m_Picks.push_back(item);
        press(Plugin_Bank::kLoad);
        EXPECT_EQ(takeNotice(), "") << item;
    }
}

TEST_F(PresetBankPage, APresetFileRoundTripsThroughTheCurrentHostProgram)
{
    numberPresets();
    state().m_HostProgram = 0;
    // Slot 0 and the edit share a name with trailing spaces but differ in their first argument, so
    // the save can be told apart from the stored slot.
    setPreset(0, record(9, "Init   "));
    setEditBuffer(record(0x42, "Init   "));

    const auto saved = file("init.fxp");
    m_Picks.push_back(Plugin_Bank::kSavePreset);
    m_Files.push_back(saved);
    press(Plugin_Bank::kSave);
    // Trailing spaces are trimmed from the name in the menu and in the proposed file name "Init".
    ASSERT_EQ(m_Menus.back().joinIntoString("|"), "21=Save Init Preset as|20=Save Preset Bank as");
    EXPECT_EQ(m_Dialogs.back().title, "Save FX Preset");
    EXPECT_EQ(m_Dialogs.back().initialFile.getFileName(), "Init");
    EXPECT_TRUE(m_Dialogs.back().save);

    const auto bytes = DeviceFiles::read(saved);
    ASSERT_EQ(bytes.size(), 1057u);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 33), DeviceFiles::bytesOf("Divovor12TervixSettingsVersion100"));
    EXPECT_EQ(Bytes(bytes.begin() + 33, bytes.end()), record(0x42, "Init   "));
    // Saving a preset first stores the edit buffer into the current slot.
    EXPECT_EQ(preset(0), record(0x42, "Init   ")) << "saving stores the edit buffer into the current preset";

    // Loaded into another host program of the same page; extra bytes after the chunk are not read.
    auto longer = bytes;
    // Bytes past the 1057 of the chunk are padding that must be ignored.
    longer.resize(4000, 0x77);
    const auto longFile = file("long.fxp");
    DeviceFiles::write(longFile, longer);
    // The load goes into the current host program, 20, and into the edit buffer.
    state().m_HostProgram = 20;
    const int told = m_Host.listChanges;
    m_Picks.push_back(Plugin_Bank::kLoadPreset);
    m_Files.push_back(longFile);
    press(Plugin_Bank::kLoad);
    EXPECT_EQ(preset(20), record(0x42, "Init   "));
    EXPECT_EQ(editBuffer(), record(0x42, "Init   "));
    EXPECT_EQ(state().m_HostProgram.load(), 20);
    EXPECT_GT(m_Host.listChanges, told);
}

TEST_F(PresetBankPage, APresetBankFileBringsTheNinetyNineProgramsIntoAFreshInstance)
{
    numberPresets();
    // A renamed slot checks that names travel in the bank file.
    presets().set_ProgramName(17, "Renamed Here");
    const auto saved = file("bank.fxb");
    m_Picks.push_back(Plugin_Bank::kSavePresetBank);
    m_Files.push_back(saved);
    press(Plugin_Bank::kSave);
    EXPECT_EQ(m_Dialogs.back().title, "Save FX Preset Bank");
    EXPECT_EQ(m_Dialogs.back().initialFile.getFileName(), "Prophet 12 Preset Bank");
    const auto bytes = DeviceFiles::read(saved);
    // 102430 bytes is the 101405 the page reads plus 1025 bytes of host state.
    ASSERT_EQ(bytes.size(), 102430u);
    const auto programs = allPresets();

    // A fresh instance: its page loads the file, its host sees the names.
    m_Page.reset();
    destroy();
    build();
    m_Page = std::make_unique<Plugin_Bank>(&processor());
    connectAsHost();
    state().m_HostProgram = 2;
    setEditBuffer(record(0x31, "Editing"));
    const auto edit = editBuffer();
    const int told = m_Host.listChanges;

    m_Picks.push_back(Plugin_Bank::kLoadPresetBank);
    m_Files.push_back(saved);
    press(Plugin_Bank::kLoad);

    EXPECT_EQ(allPresets(), programs);
    EXPECT_EQ(editBuffer(), edit);
    EXPECT_EQ(state().m_HostProgram.load(), 2);
    EXPECT_GT(m_Host.listChanges, told);
    EXPECT_EQ(processor().getProgramName(17), "Renamed Here");
    // Slot 98 keeps its numbered name through the file.
    EXPECT_EQ(processor().getProgramName(98), "P98");
}

TEST_F(PresetBankPage, ACancelledSaveOrAFailedWriteLeavesTheOldFile)
{
    const auto saved = file("keep.fxb");
    DeviceFiles::write(saved, DeviceFiles::bytesOf("old contents"));
    m_Picks.push_back(Plugin_Bank::kSavePresetBank);
    // A default File answers the dialog as cancelled, so the old file must stay.
    m_Files.push_back(juce::File());
    press(Plugin_Bank::kSave);
    EXPECT_EQ(DeviceFiles::read(saved), DeviceFiles::bytesOf("old contents"));

    // A file whose folder cannot be made is not written, and nothing else is touched.
    const auto blocked = file("keep.fxb").getChildFile("inside.fxb");
    EXPECT_FALSE(m_Page->Save_Preset_Bank_File(blocked));
    EXPECT_EQ(DeviceFiles::read(saved), DeviceFiles::bytesOf("old contents"));
}

// A preset named with a dot, saved as the dialog proposes it: the file ends in ".fxp", lies where
// LOAD's dialog starts and is listed by it.
TEST_F(PresetBankPage, APresetNamedWithADotIsSavedAsAPresetFileThatLoadFinds)
{
    state().m_HostProgram = 4;
    setPreset(4, record(0x21, "Bass.Synth"));
    setEditBuffer(record(0x21, "Bass.Synth"));
    // Accepts the proposed file for a save and cancels every load, recording both requests.
    FileMan::setDialogRunner([this](const FileMan::DialogRequest& request, juce::File& chosen) {
        m_Dialogs.push_back(request);
        chosen = request.initialFile;
        return request.save;
    });
    m_Picks.push_back(Plugin_Bank::kSavePreset);
    press(Plugin_Bank::kSave);
    m_Picks.push_back(Plugin_Bank::kLoadPreset);
    press(Plugin_Bank::kLoad);

    ASSERT_EQ(m_Dialogs.size(), 2u);
    // ".fxp" is appended even though the name already holds a dot, and the file lies in the
    // settings folder.
    const auto saved = FileMan::SettingsFolder().getChildFile("Bass.Synth.fxp");
    EXPECT_EQ(DeviceFiles::read(saved).size(), 1057u);
    const auto& load = m_Dialogs[1];
    // LOAD's dialog starts in the folder that holds the saved file, and its filter lists the file.
    EXPECT_EQ(load.initialFile, saved.getParentDirectory());
    EXPECT_TRUE(juce::WildcardFileFilter(load.filter, "*", "").isFileSuitable(saved)) << load.filter;
}

// A save of either kind into a read-only folder or on a full disk says so through the overlay;
// the file there keeps what it held.
TEST_F(PresetBankPage, AFailedSaveSaysSoAndKeepsTheOldFile)
{
    const auto folder = file("presets");
    const struct
    {
        int item;
        const char* name;
        const char* notice;
    } saves[] = {
        { Plugin_Bank::kSavePreset, "lead.fxp", "The preset could not be saved to lead.fxp." },
        { Plugin_Bank::kSavePresetBank, "all.fxb", "The preset bank could not be saved to all.fxb." },
    };
    // Each file kind is tried against a read-only folder first and then a full disk.
    for (const bool readOnly : { true, false })
        for (const auto& save : saves)
        {
            SCOPED_TRACE(std::string(save.name) + (readOnly ? " into a read-only folder" : " on a full disk"));
            const auto target = folder.getChildFile(save.name);
            DeviceFiles::write(target, DeviceFiles::bytesOf("old contents"));
            m_Picks.push_back(save.item);
            m_Files.push_back(target);
            {
                // The fault is scoped, so it is active during the press only.
                const WriteFault injected(readOnly, folder, 500);
                press(Plugin_Bank::kSave);
            }
            ASSERT_NE(m_Page->m_Question, nullptr);
            auto& notice = *m_Page->m_Question;
            EXPECT_TRUE(notice.isVisible());
            EXPECT_EQ(notice.m_Title.getText(), save.notice);
            EXPECT_FALSE(notice.m_Editor.isVisible());
            EXPECT_FALSE(notice.m_OkButton.isVisible());
            EXPECT_FALSE(notice.m_CancelButton.isVisible());
            ASSERT_TRUE(notice.m_NoButton.isVisible());
            EXPECT_EQ(notice.m_NoButton.getCaption(), "OK");
            notice.m_NoButton.Press();
            EXPECT_FALSE(notice.isVisible());
            EXPECT_EQ(DeviceFiles::read(target), DeviceFiles::bytesOf("old contents"));
            // No file other than the two targets is left in the folder, whether written in part or
            // as a temporary copy.
            EXPECT_TRUE(DeviceFiles::strayFiles(folder, { "lead.fxp", "all.fxb" }).isEmpty());
        }

    // A cancelled dialog says nothing.
    m_Picks.push_back(Plugin_Bank::kSavePreset);
    press(Plugin_Bank::kSave);
    EXPECT_FALSE(m_Page->m_Question->isVisible());
}

// Looked at: the page with its list, and with each of its two overlays up.
TEST_F(PresetBankPage, PicturesOfThePageAndItsOverlays)
{
    // A chosen row makes Rename visible for the second picture.
    PanelMouse(list()).click(100, rowY(4));
    const auto dir = ArtefactsBesideBinary();
    ASSERT_TRUE(WritePng(Snapshot(*m_Page), dir.getChildFile("preset_bank_page.png")));
    press(Plugin_Bank::kRename);
    ASSERT_TRUE(WritePng(Snapshot(*m_Page), dir.getChildFile("preset_bank_rename.png")));
    // The rename overlay is closed first, so the last picture shows only the Set Current box.
    m_Page->m_Question->m_CancelButton.Press();
    press(Plugin_Bank::kSetCurrent);
    ASSERT_TRUE(WritePng(Snapshot(*m_Page), dir.getChildFile("preset_bank_set_current.png")));
}

// A file dialog opened from an item of the page's real LOAD or SAVE menu: the menu was drawn inside
// the page's window, never as a window of its own over what lies beside it (a host's window could
// not paint over that copy while the dialog holds the host's event loop), and when the dialog
// opens no menu is left anywhere.
TEST_F(PresetBankPage, AMenuItemsDialogFindsTheMenuGone)
{
    PageWindow window(*m_Page);
    // The window count before any menu, for the check when the dialog opens.
    const int windows = juce::Desktop::getInstance().getNumComponents();
    // The window has the keyboard focus, as when the user presses its buttons: a menu of an
    // application without it closes at its first look, which a loaded machine may take before
    // the item is picked.
    ASSERT_TRUE(Wait::until([&] {
        auto* peer = window.getPeer();
        // Focus is asked for again on each poll until the window has it and the process is in
        // front.
        if (peer != nullptr && ! peer->isFocused())
            peer->grabFocus();
        return peer != nullptr && peer->isFocused() && juce::Process::isForegroundProcess();
    }, 10000, true));
    // Clearing the runner makes the page show real JUCE menus.
    MenuRunner::setRunner({});
    const struct
    {
        Plugin_Bank::ButtonId button;
        int item;   // counted from 1
        const char* dialog;
    } items[] = {
        { Plugin_Bank::kSave, 1, "Save FX Preset" },
        { Plugin_Bank::kSave, 2, "Save FX Preset Bank" },
        { Plugin_Bank::kLoad, 1, "Load FX Preset" },
        { Plugin_Bank::kLoad, 2, "Load FX Preset Bank" },
    };
    for (const auto& item : items)
    {
        SCOPED_TRACE(item.dialog);
        int menusShown = 0;
        bool ownWindow = false;
        // Queued before the press, so it runs inside the menu's loop once the menu is up; with
        // anything but exactly one menu it dismisses them all, so the press returns and the checks
        // below fail.
        juce::MessageManager::callAsync([&] {
            const auto menus = shownMenus();
            menusShown = static_cast<int>(menus.size());
            if (menusShown != 1)
            {
                juce::PopupMenu::dismissAllActiveMenus();
                return;
            }
            ownWindow = menus[0]->isOnDesktop();
            // From no highlighted item, n down keys reach item n, counted from 1, and Return picks
            // it.
            for (int i = 0; i < item.item; ++i)
                menus[0]->keyPressed(juce::KeyPress(juce::KeyPress::downKey));
            menus[0]->keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
        });
        juce::String dialog;
        // 99 stays if the dialog never opens, so that case fails the check below.
        size_t menusAtDialog = 99;
        int windowsAtDialog = 0;
        FileMan::setDialogRunner([&](const FileMan::DialogRequest& request, juce::File&) {
            dialog = request.title;
            menusAtDialog = shownMenus().size();
            windowsAtDialog = juce::Desktop::getInstance().getNumComponents();
            // Returning false cancels the dialog, so nothing is saved or loaded.
            return false;
        });
        press(item.button);

        EXPECT_EQ(menusShown, 1);
        EXPECT_FALSE(ownWindow) << "the menu is drawn inside the page's window";
        EXPECT_EQ(dialog, item.dialog);
        EXPECT_EQ(menusAtDialog, 0u);
        // An unchanged window count means no menu window was left open when the dialog opened.
        EXPECT_EQ(windowsAtDialog, windows);
        // This returns false only when no menu is active any more.
        EXPECT_FALSE(juce::PopupMenu::dismissAllActiveMenus());
    }
}
