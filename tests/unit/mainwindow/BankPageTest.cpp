// The bank page, the program grid's menus, the clipboard on bank slots, bank files (good and
// hostile) and the write page, on the main window against the simulated instrument, through the
// menu and file-dialog seams.

#include "support/Artefacts.h"
#include "support/DeviceFiles.h"
#include "support/FileFaults.h"
#include "support/MainWindowFixture.h"
#include "support/OnScreen.h"
#include "support/PanelMouse.h"

#include "device/FileManFunctions.h"
#include "device/programs/DSIProgram.h"
#include "mainwindow/BankComp.h"
#include "mainwindow/WriteSnd.h"
#include "widgets/HmsGrid.h"
#include "widgets/KeyBrd.h"
#include "widgets/RenameCnt.h"
#include "widgets/SwitchLED.h"

namespace
{
juce::Array<juce::uint8> slot(MidiCntrState& s, int bank, int program)
{
    return juce::Array<juce::uint8>(s.m_Banks[bank]->m_Data.begin() + program * 1024, 1024);
}
} // namespace

class BankPage : public MainWindowWithInstrument
{
protected:
    BankComp& page() { return *m_Window->m_BankPage; }
    HmsGrid& grid() { return *page().m_Grid; }

    // A change code of the page, delivered as its change message is.
    std::vector<Item> report(int code, int pick)
    {
        page().m_ChangeCode = code;
        return chooseFrom(&page(), pick);
    }

    // A press on a row of the page's grid (context: a right click in the name or category zone).
    std::vector<Item> pressRow(int row, int pick, bool context = false, int x = 60)
    {
        m_Pick = pick;
        m_Shown.clear();
        PanelMouse mouse(grid());
        const int y = (row - grid().m_FirstRow) * 46 + 10;
        if (context)
            mouse.contextClick(x, y);
        else
            mouse.click(x, y);
        applyPosted();
        return m_Shown.empty() ? std::vector<Item>() : m_Shown.back();
    }

    // Every file dialog answers with file (none: cancelled); the notices shown are kept.
    void dialogsAnswer(const juce::File& file)
    {
        FileMan::setDialogRunner([file](const FileMan::DialogRequest&, juce::File& chosen) {
            chosen = file;
            return file != juce::File();
        });
    }
};

TEST_F(BankPage, ShowsOverTheEditorAndHidesAgain)
{
    state().m_Bank = 1;
    state().m_Program = 40;
    m_Window->Action_Button(MainComp::kBanks);
    ASSERT_TRUE(m_Window->m_BanksShown);
    EXPECT_TRUE(page().isVisible());
    EXPECT_EQ(panel().getBounds(), juce::Rectangle<int>(0, 0, 1200, 54));
    EXPECT_EQ(page().getBounds(), juce::Rectangle<int>(0, 54, 1200, 656));
    EXPECT_EQ(m_Window->m_Keyboard->getY(), 710);
    EXPECT_EQ(grid().getBounds(), juce::Rectangle<int>(202, 50, 350, 552));
    EXPECT_EQ(grid().FormatBANK(0), "U2 P 1");
    EXPECT_EQ(grid().m_SelRow, 40);
    EXPECT_EQ(grid().m_FirstRow, 40);
    EXPECT_EQ(page().m_CategoryButtons[25]->getPosition(), juce::Point<int>(582 + 78, 50 + 36 * 6));
    EXPECT_FALSE(page().m_CategoryButtons[26]->isVisible());
    const auto shot = m_Window->createComponentSnapshot(m_Window->getLocalBounds());
    WritePng(shot, ArtefactsBesideBinary().getChildFile("bank_page.png"));

    m_Window->HmsBut_Change(page().m_OkButton);
    EXPECT_FALSE(m_Window->m_BanksShown);
    EXPECT_FALSE(page().isVisible());
    EXPECT_EQ(panel().getBounds(), juce::Rectangle<int>(0, 0, 1200, 710));
    EXPECT_EQ(m_Window->m_Keyboard->getY(), 710);
}

TEST_F(BankPage, BankAndCategoryButtonsAndTheUseLoadedSwitch)
{
    state().m_Bank = 0;
    state().m_Program = 4;
    m_Window->Action_Button(MainComp::kBanks);

    // F2 while U1 P 5 is current: F2 P 5 becomes current, the grid lists F2, nothing selected.
    page().HmsBut_Change(page().m_BankButtons[5]);
    report(BankComp::kBankChosen, 0);
    EXPECT_EQ(state().m_Bank, 5);
    EXPECT_EQ(state().m_Program, 4);
    EXPECT_EQ(editBuffer(), slot(state(), 5, 4));
    EXPECT_EQ(grid().FormatBANK(98), "F2 P 99");
    EXPECT_EQ(grid().m_SelRow, -1);

    // "-----" lists the user programs of category 0; PRESETS and bank codes then do nothing.
    page().HmsBut_Change(page().m_CategoryButtons[0]);
    EXPECT_EQ(grid().m_Mode, HmsGrid::kCategoryMode);
    for (int r = 0; r < grid().m_RowCount; ++r)
        EXPECT_EQ(slot(state(), grid().m_RowBanks[r], grid().m_RowPrograms[r])[426], 0);
    EXPECT_TRUE(report(BankComp::kPresets, 100).empty());
    const auto shot = m_Window->createComponentSnapshot(m_Window->getLocalBounds());
    WritePng(shot, ArtefactsBesideBinary().getChildFile("bank_page_category.png"));

    // The switch: the device state takes its state as it is, however many messages coalesced.
    page().m_UseLoadedLed->m_State = true;
    report(BankComp::kUseLoaded, 0);
    report(BankComp::kUseLoaded, 0);
    EXPECT_TRUE(state().m_UseLoadedData);
    page().m_UseLoadedLed->m_State = false;
    report(BankComp::kUseLoaded, 0);
    EXPECT_FALSE(state().m_UseLoadedData);
}

TEST_F(BankPage, PresetsMenu)
{
    state().m_Bank = 1;
    m_Window->Action_Button(MainComp::kBanks);
    auto items = report(BankComp::kPresets, 99);
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[4].text, "Initialize User Program Bank 2");
    DSI_Program initial;
    for (int p = 0; p < 99; ++p)
        ASSERT_EQ(slot(state(), 1, p), initial.m_Data) << p;
    EXPECT_EQ(grid().m_RowCount, 99);

    items = report(BankComp::kPresets, 102);
    for (int p = 0; p < 99; ++p)
        ASSERT_EQ(slot(state(), 2, p), slot(state(), 6, p)) << p;

    page().HmsBut_Change(page().m_BankButtons[4]);
    report(BankComp::kBankChosen, 0);
    items = report(BankComp::kPresets, 0);
    EXPECT_EQ(items.size(), 4u) << "no initialising a factory bank";
}

// The grid's program menu: copy, paste into the slot, save and load a single program; a press
// selects, with "Use Loaded Data" the stored bytes without a program change.
TEST_F(BankPage, GridMenuItemsAndPresses)
{
    state().m_Bank = 2;
    state().m_Program = 0;
    m_Window->Action_Button(MainComp::kBanks);

    auto items = pressRow(3, 2, true);   // paste with an empty clipboard
    ASSERT_EQ(items.size(), 4u);
    EXPECT_EQ(items[0].text, "Copy Program: " + state().m_Banks[2]->get_ProgramName(3));
    EXPECT_EQ(items[1].text, "Paste ");
    EXPECT_EQ(items[2].text, "Save " + state().m_Banks[2]->get_ProgramName(3));
    EXPECT_EQ(items[3].text, "Load Program ");
    EXPECT_EQ(state().m_Program, 3);
    const auto third = slot(state(), 2, 3);
    EXPECT_EQ(editBuffer(), third);

    pressRow(3, 1, true);   // copy
    ASSERT_TRUE(m_Window->m_ClipboardValid);
    grid().SelectAndShow(98);
    items = pressRow(98, 2, true);   // paste into slot 98
    EXPECT_EQ(items[1].text, "Paste " + m_Window->m_Clipboard->GetName());
    EXPECT_EQ(slot(state(), 2, 98), third);
    EXPECT_EQ(juce::Array<juce::uint8>(state().m_Banks[2]->m_Data.begin() + 100352, 1024), third);

    // Save writes the slot as one program file; Load puts it into another slot.
    const auto file = m_Home.folder().getChildFile("one.p12p");
    dialogsAnswer(file);
    pressRow(98, 3, true);
    ASSERT_TRUE(file.existsAsFile());
    EXPECT_EQ(file.getSize(), 1176);
    pressRow(10, 4, true);
    EXPECT_EQ(slot(state(), 2, 10), third);

    // Category zone: the category menu for the stored program.
    pressRow(10, 2, true, 200);
    EXPECT_EQ(slot(state(), 2, 10)[426], 1);

    // Use Loaded Data: the stored bytes, no program change on the wire.
    state().m_UseLoadedData = true;
    setEditBuffer(programNamed("Edited", 9));
    clearInstrumentLog();
    pressRow(11, 0);
    EXPECT_EQ(editBuffer(), slot(state(), 2, 11));
    settle();
    for (const auto& entry : sim().getLog())
        EXPECT_FALSE(entry.message.isProgramChange());
}

// A bank saved to a file and loaded into another user bank comes back byte for byte; hostile
// files change nothing and say why.
TEST_F(BankPage, BankFilesRoundTripAndHostileFilesChangeNothing)
{
    for (int p = 0; p < 99; ++p)
        state().SEND_PROGRAM(true, 0, p, programNamed("Prog " + juce::String(p), static_cast<juce::uint8>(p)));
    m_Window->Action_Button(MainComp::kBanks);
    const auto file = m_Home.folder().getChildFile("u1.p12b");
    dialogsAnswer(file);
    report(BankComp::kFileMenu, 200);
    ASSERT_EQ(file.getSize(), 99 * 1178);
    report(BankComp::kFileMenu, 102);
    for (int p = 0; p < 99; ++p)
        ASSERT_EQ(slot(state(), 2, p), slot(state(), 0, p)) << p;

    juce::MemoryBlock good;
    file.loadFileAsData(good);
    const auto* bytes = static_cast<const char*>(good.getData());
    juce::Random random(17);
    juce::MemoryBlock noise(16 * 1024 * 1024);
    random.fillBitsRandomly(noise.getData(), noise.getSize());
    juce::MemoryBlock wrongId(good);
    static_cast<char*>(wrongId.getData())[50 * 1178 + 2] = 0x2C;
    juce::MemoryBlock editDumps(good);
    static_cast<char*>(editDumps.getData())[3] = 0x03;
    struct Case
    {
        const char* what;
        juce::MemoryBlock content;
        const char* reason;
    };
    const Case cases[] = {
        { "truncated", juce::MemoryBlock(bytes, good.getSize() - 100), "98 program dumps" },
        { "98 dumps", juce::MemoryBlock(bytes, 98 * 1178), "98 program dumps" },
        { "wrong device id", wrongId, "Dump 51" },
        { "an edit-buffer opcode", editDumps, "Dump 1" },
        { "16 MiB of noise", noise, "" },
        { "empty", juce::MemoryBlock(), "no program dumps" },
    };
    const auto before = state().m_Banks[3]->m_Data;
    for (const auto& c : cases)
    {
        const auto hostile = m_Home.folder().getChildFile("hostile.p12b");
        hostile.replaceWithData(c.content.getData(), c.content.getSize());
        dialogsAnswer(hostile);
        page().m_ChangeCode = BankComp::kFileMenu;
        m_Shown.clear();
        m_Pick = 103;
        m_Window->changeListenerCallback(&page());
        ASSERT_EQ(m_Shown.size(), 2u) << c.what << ": the menu and the notice";
        ASSERT_FALSE(m_Shown.back().empty());
        const auto notice = m_Shown.back().front().text;
        EXPECT_TRUE(notice.contains(c.reason) && notice.endsWith("User Bank 4 is unchanged.")) << c.what << ": " << notice;
        EXPECT_TRUE(state().m_Banks[3]->m_Data == before) << c.what;
    }

    // A cancelled dialog shows nothing more.
    dialogsAnswer({});
    m_Shown.clear();
    m_Pick = 103;
    page().m_ChangeCode = BankComp::kFileMenu;
    m_Window->changeListenerCallback(&page());
    EXPECT_EQ(m_Shown.size(), 1u);
}

// A program or bank file that cannot be written (read-only folder, full disk) is told, from the
// FILE menu, the grid's program menu and the page's file menu alike; the file there stays.
TEST_F(BankPage, AFailedFileSaveSaysSoAndKeepsTheOldFile)
{
    m_Window->Action_Button(MainComp::kBanks);
    const auto folder = m_Home.folder().getChildFile("saved");
    const auto old = DeviceFiles::bytesOf("old contents");
    const struct
    {
        const char* what;
        const char* name;
        std::function<void()> save;
        const char* notice;
    } saves[] = {
        { "FILE menu program", "edit.p12p", [this] { m_Window->SaveProgramFile(); }, "The program could not be written to " },
        { "grid program", "slot.p12p", [this] { pressRow(grid().m_FirstRow, 3, true); }, "The program could not be written to " },
        { "bank file", "bank.p12b", [this] { report(BankComp::kFileMenu, 200); }, "The bank could not be written to " },
    };
    for (const bool readOnly : { true, false })
        for (const auto& save : saves)
        {
            SCOPED_TRACE(std::string(save.what) + (readOnly ? " into a read-only folder" : " on a full disk"));
            const auto target = folder.getChildFile(save.name);
            DeviceFiles::write(target, old);
            dialogsAnswer(target);
            m_Shown.clear();
            {
                const WriteFault injected(readOnly, folder, 500);
                save.save();
            }
            ASSERT_FALSE(m_Shown.empty());
            ASSERT_FALSE(m_Shown.back().empty());
            EXPECT_EQ(m_Shown.back().front().text, save.notice + target.getFullPathName() + ".");
            EXPECT_EQ(DeviceFiles::read(target), old);
            EXPECT_TRUE(DeviceFiles::strayFiles(folder, { "edit.p12p", "slot.p12p", "bank.p12b" }).isEmpty());
        }
}

// With U2 P 10 current the write page opens on U2 with row 10 selected; U3's fifth row becomes the
// target, the name is changed to "Bass"; WRITE stores the edit buffer there under that name and
// category, sends it into U3 P 5 of the instrument and makes U3 P 5 current; the edit buffer stays.
TEST_F(BankPage, WritePageWritesIntoTheChosenSlot)
{
    const auto edited = programNamed("My Sound", 11);
    setEditBuffer(edited);
    state().m_Bank = 1;
    state().m_Program = 9;
    m_Window->Action_Button(MainComp::kWrite);
    ASSERT_NE(m_Window->m_WritePage, nullptr);
    auto& write = *m_Window->m_WritePage;
    EXPECT_EQ(write.m_Display->m_ProgText, "U2 P 10");
    EXPECT_EQ(write.m_Display->m_NameText, "My Sound        ");
    EXPECT_EQ(write.m_Grid->FormatBANK(0), "U2 P 1");
    EXPECT_EQ(write.m_Grid->m_SelRow, 9);
    EXPECT_EQ(write.m_Grid->getBounds(), juce::Rectangle<int>(202, 74, 350, 552));

    write.HmsBut_Change(write.m_BankButtons[2]);
    EXPECT_EQ(write.m_Display->m_ProgText, "U2 P 10");
    PanelMouse(*write.m_Grid).contextClick(60, 4 * 46 + 10);
    EXPECT_TRUE(m_Shown.empty()) << "the page's grid opens no menu";
    EXPECT_EQ(write.m_Display->m_ProgText, "U3 P 5");

    // The name line opens the rename box; it refuses a seventeenth character.
    write.m_Display->m_ChangeCode = 2;
    m_Window->changeListenerCallback(write.m_Display);
    ASSERT_TRUE(write.m_Renaming);
    auto* editor = write.m_RenameBox->m_Editor;
    EXPECT_EQ(editor->getText(), "My Sound");
    editor->setText("");
    editor->insertTextAtCaret("Seventeen chars!!");
    EXPECT_EQ(editor->getText().length(), 16);
    editor->setText("Bass");
    write.HmsBut_Change(write.m_RenameBox->m_OkButton);
    EXPECT_FALSE(write.m_Renaming);
    EXPECT_EQ(write.m_Name, "Bass            ");
    EXPECT_EQ(write.m_Display->m_NameText, "Bass");

    // The category field: the category menu for the page's display.
    write.m_Display->m_ChangeCode = 3;
    chooseFrom(write.m_Display, 3);
    EXPECT_EQ(write.m_Display->m_Category, 2);
    const auto shot = m_Window->createComponentSnapshot(m_Window->getLocalBounds());
    WritePng(shot, ArtefactsBesideBinary().getChildFile("write_page.png"));

    clearInstrumentLog();
    m_Window->HmsBut_Change(write.m_WriteButton);
    EXPECT_EQ(m_Window->m_WritePage, nullptr);
    EXPECT_FALSE(m_Window->m_WriteShown);
    EXPECT_EQ(state().m_Bank, 2);
    EXPECT_EQ(state().m_Program, 4);
    EXPECT_EQ(editBuffer(), edited);
    auto expected = edited;
    DSI_Program::StoreName(expected.getRawDataPointer() + 402, "Bass");
    expected.set(426, 2);
    EXPECT_EQ(slot(state(), 2, 4), expected);
    EXPECT_TRUE(instrumentGot([&] { return sim().getProgram(2, 4) == expected; }));
    settleAll();
}

// The rename box closes from its own buttons, clicked as a user clicks them: it leaves the page at
// once, is deleted once the click is over, and the name line it covered opens it again.
TEST_F(BankPage, RenameBoxClosesFromItsButtonsAndLeavesNothingDeadUnderIt)
{
    setEditBuffer(programNamed("My Sound", 11));
    m_Window->Action_Button(MainComp::kWrite);
    ASSERT_NE(m_Window->m_WritePage, nullptr);
    auto& write = *m_Window->m_WritePage;
    const auto nameLine = write.m_Display->getPosition() + juce::Point<int>(100, 30);
    const struct
    {
        bool ok;
        const char* typed;
        const char* name;
    } closes[] = { { true, "Lead", "Lead" }, { false, "Other", "Lead" }, { true, "Pad", "Pad" } };
    for (const auto& c : closes)
    {
        SCOPED_TRACE(c.typed);
        PanelMouse(*write.m_Display).click(100, 30);
        applyPosted();
        ASSERT_TRUE(write.m_Renaming);
        juce::Component::SafePointer<juce::Component> box(write.m_RenameBox);
        EXPECT_TRUE(box->isParentOf(write.getComponentAt(nameLine))) << "the box covers the name line";
        write.m_RenameBox->m_Editor->setText(c.typed);
        PanelMouse(c.ok ? *write.m_RenameBox->m_OkButton : *write.m_RenameBox->m_CancelButton).click(5, 5);
        EXPECT_FALSE(write.m_Renaming);
        EXPECT_EQ(write.m_RenameBox, nullptr);
        EXPECT_EQ(write.getComponentAt(nameLine), write.m_Display) << "the name line takes clicks again";
        EXPECT_EQ(write.m_Name.trimEnd(), c.name);
        applyPosted();
        EXPECT_EQ(box.getComponent(), nullptr) << "deleted after the click";
    }
}

// Closing the window during a transfer cancels it: the thread stops, nothing more is asked.
TEST_F(BankPage, ClosingTheWindowCancelsATransfer)
{
    auto options = sim().getOptions();
    options.bytesPerSecond = SimulatedProphet12::kDinBytesPerSecond;
    sim().setOptions(options);
    state().m_Bank = 0;
    m_Window->Action_Button(MainComp::kBanks);
    report(BankComp::kMidiMenu, 6);
    ASSERT_NE(m_Window->m_TransferBar, nullptr);
    EXPECT_EQ(m_Window->m_TransferBar->getBounds(), m_Window->getLocalBounds());
    ASSERT_TRUE(instrumentGot([&] { return state().m_Banks[5] != nullptr && ! sim().getReceivedSysex().isEmpty(); }));
    m_Window.reset();
    EXPECT_FALSE(state().m_TransferDialog.load());
    EXPECT_FALSE(state().m_BankReceive.load());
    EXPECT_EQ(state().m_TransferMode, -1);
}

// A resize keeps in front whatever was in front of the bank page: the transfer overlay (a receive
// the instrument never answers) and the write page still take the clicks on their CANCEL, at every
// size the host gives the window.
TEST_F(BankPage, ResizeKeepsTheOverlayOrTheWritePageInFront)
{
    auto options = sim().getOptions();
    options.answerNever = true;
    sim().setOptions(options);
    struct Case
    {
        const char* what;
        std::function<HmsBut*()> open;   // its CANCEL
        std::function<void()> close;
    };
    const Case cases[] = {
        { "transfer overlay",
          [&] {
              report(BankComp::kMidiMenu, 6);
              return m_Window->m_TransferBar != nullptr ? m_Window->m_TransferBar->m_CancelButton.get() : nullptr;
          },
          [&] { m_Window->HmsBut_Change(m_Window->m_TransferBar->m_CancelButton.get()); } },
        { "write page",
          [&] {
              m_Window->Action_Button(MainComp::kWrite);
              return m_Window->m_WritePage != nullptr ? m_Window->m_WritePage->m_CancelButton : nullptr;
          },
          [&] { m_Window->HmsBut_Change(m_Window->m_WritePage->m_CancelButton); } },
    };
    state().m_Bank = 0;
    state().m_Program = 0;
    m_Window->setVisible(true);
    m_Window->Show_Window(102, false, 0);   // the splash
    m_Window->Action_Button(MainComp::kBanks);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto* cancel = c.open();
        ASSERT_NE(cancel, nullptr);
        for (const auto size : { juce::Point<int>(1000, 630), juce::Point<int>(1300, 800), juce::Point<int>(1200, 730) })
        {
            m_Window->setSize(size.x, size.y);
            const auto centre = m_Window->getLocalPoint(cancel, cancel->getLocalBounds().getCentre());
            auto* hit = m_Window->getComponentAt(centre);
            EXPECT_TRUE(hit == cancel || cancel->isParentOf(hit)) << size.toString();
        }
        c.close();
        applyPosted();
        EXPECT_EQ(m_Window->m_TransferBar, nullptr);
        EXPECT_EQ(m_Window->m_WritePage, nullptr);
    }
}

// The transfer overlay follows every resize: it covers the window, its box (bar, label, CANCEL)
// sits in the middle, it is the one overlay and lies over the drawer, and the window shows the bar
// there and nowhere else.
TEST_F(BankPage, TransferOverlayFollowsEveryResize)
{
    auto options = sim().getOptions();
    options.answerNever = true;
    sim().setOptions(options);
    state().m_Bank = 0;
    m_Window->setVisible(true);
    m_Window->Show_Window(102, false, 0);   // the splash
    m_Window->Action_Button(MainComp::kBanks);
    report(BankComp::kMidiMenu, 6);
    ASSERT_NE(m_Window->m_TransferBar, nullptr);
    auto& bar = *m_Window->m_TransferBar;
    const auto barInside = [&] { return bar.m_BarBack->getBounds().reduced(12, 6); };
    const auto firstBar = m_Window->createComponentSnapshot(barInside());

    for (const auto size : { juce::Point<int>(1000, 630), juce::Point<int>(1400, 900), juce::Point<int>(1200, 730),
                             juce::Point<int>(900, 560) })
    {
        SCOPED_TRACE(size.toString());
        m_Window->setSize(size.x, size.y);
        EXPECT_EQ(bar.getBounds(), m_Window->getLocalBounds());
        const juce::Point<int> box((size.x - 400) / 2, (size.y - 40) / 2);
        EXPECT_EQ(juce::Point<int>(bar.m_X, bar.m_Y), box);
        EXPECT_EQ(bar.m_BarBack->getPosition(), box);
        EXPECT_EQ(bar.m_BarFill->getPosition(), box);
        EXPECT_EQ(bar.m_Label->getPosition(), box + juce::Point<int>(0, 40));
        EXPECT_EQ(bar.m_CancelButton->getPosition(), box + juce::Point<int>(319, 40));

        int overlays = 0;
        for (auto* child : m_Window->getChildren())
            overlays += dynamic_cast<ProgBar*>(child) != nullptr ? 1 : 0;
        EXPECT_EQ(overlays, 1);
        EXPECT_EQ(m_Window->getChildren().getLast(), &bar) << "in front of the drawer and the pages";
        EXPECT_TRUE(SameImage(m_Window->createComponentSnapshot(barInside()), firstBar)) << "the bar drawn in the middle";
    }
    m_Window->HmsBut_Change(bar.m_CancelButton.get());
    applyPosted();
    EXPECT_EQ(m_Window->m_TransferBar, nullptr);
}

// The write page shows what WRITE stores: the edit buffer's category, layer mode and arpeggiator
// mark, whatever the slots it may replace hold, as it opens and as the target moves.
TEST_F(BankPage, WritePageShowsWhatWriteStores)
{
    auto stored = programNamed("Stored", 0);
    stored.set(PF::kCategory, 7);
    stored.set(PF::kLayerMode, 2);
    stored.set(PF::kArpOnOff, 1);
    for (const int p : { 0, 5 })
        state().SEND_PROGRAM(true, 0, p, stored);
    auto edited = programNamed("Edited", 0);
    edited.set(PF::kCategory, 4);
    edited.set(PF::kLayerMode, 1);
    setEditBuffer(edited);
    state().m_Bank = 0;
    state().m_Program = 0;
    m_Window->Action_Button(MainComp::kWrite);
    ASSERT_NE(m_Window->m_WritePage, nullptr);
    auto& write = *m_Window->m_WritePage;
    const auto shown = [&] {
        const auto& d = *write.m_Display;
        return d.m_CategoryText + " | " + d.m_ModeText + " | " + d.m_MarkText;
    };
    EXPECT_EQ(shown(), ParDes::CategoryName(4) + " | A + B | ");

    PanelMouse(*write.m_Grid).click(60, 5 * 46 + 10);
    ASSERT_EQ(write.m_Display->m_ProgText, "U1 P 6");
    const auto beforeWrite = shown();
    EXPECT_EQ(beforeWrite, ParDes::CategoryName(4) + " | A + B | ");
    m_Window->HmsBut_Change(write.m_WriteButton);
    const auto written = LCD_Comp::TextsOf(slot(state(), 0, 5).getRawDataPointer(), PF::kRecordSize);
    EXPECT_EQ(written.category + " | " + written.mode + " | " + written.mark, beforeWrite);
    settleAll();
}

// A right click on no row (an empty category list, in either zone; the scroll bar after another
// bank was chosen) names no program: no menu, the current bank, program and edit buffer stay, and
// a bank chosen afterwards selects the same program number in it.
TEST_F(BankPage, RightClickOnNoRowChangesNothing)
{
    constexpr int kEmptyCategory = 25;
    for (int b = 0; b < 4; ++b)
        for (int p = 0; p < 99; ++p)
            if (auto& data = state().m_Banks[b]->m_Data; data[p * 1024 + PF::kCategory] == kEmptyCategory)
                data.set(p * 1024 + PF::kCategory, 0);
    const auto emptyList = [&] { page().HmsBut_Change(page().m_CategoryButtons[kEmptyCategory]); };
    struct Case
    {
        const char* what;
        std::function<void()> before;
        int x;
    };
    const Case cases[] = {
        { "empty list, name zone", emptyList, 60 },
        { "empty list, category zone", emptyList, 200 },
        { "scroll bar of another bank's list",
          [&] {
              pressRow(3, 0);
              page().HmsBut_Change(page().m_BankButtons[4]);
              report(BankComp::kBankChosen, 0);
          },
          342 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        state().m_Bank = 1;
        state().m_Program = 10;
        m_Window->show_Banks(true);
        c.before();
        const int bank = state().m_Bank, program = state().m_Program;
        const auto edit = editBuffer();
        m_Shown.clear();
        PanelMouse(grid()).contextClick(c.x, 20);
        applyPosted();
        EXPECT_TRUE(m_Shown.empty()) << "no menu for no program";
        EXPECT_EQ(state().m_Bank, bank);
        EXPECT_EQ(state().m_Program, program);
        EXPECT_EQ(editBuffer(), edit);

        page().HmsBut_Change(page().m_BankButtons[2]);
        report(BankComp::kBankChosen, 0);
        EXPECT_EQ(state().m_Bank, 2);
        EXPECT_EQ(state().m_Program, program);
        EXPECT_EQ(editBuffer(), slot(state(), 2, program));
    }
}

// A transmit of the current bank with no bank current, and WRITE with no MIDI output, say why as a
// transfer that cannot go out does: the overlay comes up with the reason and CANCEL closes it.
TEST_F(BankPage, TransmitWithoutABankAndWriteWithoutAnOutputSayWhy)
{
    struct Case
    {
        const char* what;
        std::function<void()> act;
        const char* reason;
    };
    const Case cases[] = {
        { "transmit without a current bank",
          [&] {
              state().m_Bank = -1;
              m_Window->show_Banks(true);
              report(BankComp::kMidiMenu, 102);
          },
          "NO CURRENT BANK" },
        { "WRITE without an output",
          [&] {
              state().DropPort(false);
              state().m_Bank = 0;
              state().m_Program = 7;
              m_Window->Action_Button(MainComp::kWrite);
              ASSERT_NE(m_Window->m_WritePage, nullptr);
              m_Window->HmsBut_Change(m_Window->m_WritePage->m_WriteButton);
          },
          "NO MIDI OUT" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.act();
        applyPosted();
        auto* bar = m_Window->m_TransferBar;
        ASSERT_NE(bar, nullptr) << "nothing said";
        EXPECT_EQ(bar->m_Text, c.reason);
        EXPECT_EQ(bar->m_Label->getText(), c.reason);
        EXPECT_EQ(bar->getBounds(), m_Window->getLocalBounds()) << "it covers the window";
        m_Window->HmsBut_Change(bar->m_CancelButton.get());
        applyPosted();
        EXPECT_EQ(m_Window->m_TransferBar, nullptr);
        EXPECT_FALSE(state().m_TransferDialog.load());
    }
}
