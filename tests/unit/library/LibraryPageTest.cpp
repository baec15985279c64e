#include <gtest/gtest.h>

#include "device/FileMan.h"
#include "device/programs/DSIProgBank.h"
#include "library/LibClass.h"
#include "support/Artefacts.h"
#include "support/DumpFrames.h"
#include "support/FileFaults.h"
#include "support/LibraryRecorders.h"
#include "support/LibraryRecords.h"
#include "support/PanelMouse.h"
#include "support/ProcessorFixture.h"
#include "support/TestChild.h"
#include "widgets/MenuRunner.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <optional>

using LibraryRecords::Bytes;
using LibraryRecords::record;

namespace
{
Bytes toBytes(const juce::MemoryBlock& b)
{
    const auto* p = static_cast<const juce::uint8*>(b.getData());
    return Bytes(p, p + b.getSize());
}

// The page as the library window shows it, with scripted pop-up menus and file dialogs.
class LibraryPage : public ProcessorFixture
{
protected:
    LibraryPage()
    {
        MenuRunner::setRunner([this](juce::PopupMenu& menu) {
            menus.add(itemsOf(menu));
            if (menuAnswers.empty())
                return 0;
            const int id = menuAnswers.front();
            menuAnswers.pop_front();
            return id;
        });
        FileMan::setDialogRunner([this](const FileMan::DialogRequest& r, juce::File& chosen) {
            dialogs.add(r.title);
            if (dialogAnswers.empty())
                return false;
            chosen = dialogAnswers.front();
            dialogAnswers.pop_front();
            return chosen != juce::File();
        });
        // User Bank 1: 99 programs, of which the first 40 are one and the same.
        auto& bank = *state().m_Banks[0];
        bank.m_Data.clearQuick();
        for (int k = 0; k < 99; ++k)
        {
            const auto r = k < 40 ? record(900, "Init", 0) : record(100 + k, "User " + std::to_string(k), k % 26);
            bank.m_Data.addArray(r.data(), (int) r.size());
        }
        page = std::make_unique<LibClass>(&processor());
        page->setSize(1000, 560);
    }

    ~LibraryPage() override
    {
        page.reset();
        MenuRunner::setRunner({});
        FileMan::setDialogRunner({});
    }

    static juce::String itemsOf(juce::PopupMenu& menu)
    {
        juce::StringArray items;
        for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
            items.add(it.getItem().isSeparator ? juce::String("|") : juce::String(it.getItem().itemID) + " " + it.getItem().text);
        return items.joinIntoString(", ");
    }

    HmsFile& list() { return *page->m_List; }
    LibBut& button(int index) { return *page->m_Buttons[index]; }
    void press(int index) { PanelMouse(button(index)).press(10, 10); }

    // The captions of the page's buttons that are shown, in table order.
    juce::String shownButtons()
    {
        juce::StringArray shown;
        for (auto* b : page->m_Buttons)
            if (b->isVisible())
                shown.add(b->getCaption());
        return shown.joinIntoString(",");
    }

    // The open question's title, "" when none is open.
    juce::String question() const
    {
        const auto* q = page->m_Question.get();
        return q != nullptr && q->isVisible() ? q->m_Title.getText() : juce::String();
    }

    // The open question's answer buttons as "caption=answer", in the overlay's order OK, NO, Cancel.
    juce::String answers() const
    {
        juce::StringArray shown;
        auto& q = *page->m_Question;
        const std::pair<LibBut*, const char*> buttons[] = { { &q.m_OkButton, "OK" }, { &q.m_NoButton, "NO" },
                                                            { &q.m_CancelButton, "CANCEL" } };
        for (const auto& b : buttons)
            if (b.first->isVisible())
                shown.add(b.first->getCaption() + "=" + b.second);
        return shown.joinIntoString(",");
    }

    // Presses the open question's button of that caption.
    void answer(const juce::String& caption)
    {
        auto& q = *page->m_Question;
        for (auto* b : { &q.m_OkButton, &q.m_NoButton, &q.m_CancelButton })
            if (b->isVisible() && b->getCaption() == caption)
            {
                PanelMouse(*b).press(10, 10);
                return;
            }
        ADD_FAILURE() << "no button " << caption << " in " << answers();
    }

    void load(int item)
    {
        menuAnswers.push_back(item);
        press(LibClass::kLoad);
    }

    void libraryOf(std::initializer_list<int> seeds)
    {
        for (const int s : seeds)
        {
            auto b = LibraryRecords::block(record(s, "Lib " + std::to_string(s), 2));
            list().LIB.ADD_ITEM(b);
        }
        list().Populate_Lib(0);
    }

    std::vector<Bytes> library()
    {
        std::vector<Bytes> all;
        for (int i = 0; i < list().LIB.size(); ++i)
            all.push_back(toBytes(list().LIB.recordCopy(i)));
        return all;
    }

    Bytes editBuffer() { return toBytes(state().m_PresetBank->CollectPatch()); }
    void setEditBuffer(const Bytes& r) { state().m_PresetBank->m_Patch = juce::Array<juce::uint8>(r.data(), (int) r.size()); }

    std::unique_ptr<LibClass> page;
    std::deque<int> menuAnswers;
    std::deque<juce::File> dialogAnswers;
    juce::StringArray menus;
    juce::StringArray dialogs;
    juce::File files = m_Home.folder().getChildFile("files");
};
} // namespace

TEST_F(LibraryPage, ButtonsFollowTheRowsAndTheSelection)
{
    EXPECT_EQ(shownButtons(), "LOAD,ADD CURRENT,DONE");
    const struct { int index; int x, y; } places[] = {
        { LibClass::kLoad, 880, 10 },       { LibClass::kSave, 880, 50 },   { LibClass::kClearAll, 880, 90 },
        { LibClass::kRename, 880, 430 },    { LibClass::kDelete, 880, 390 }, { LibClass::kAddCurrent, 880, 350 },
        { LibClass::kDone, 880, 520 },
    };
    for (const auto& p : places)
        EXPECT_EQ(button(p.index).getBounds(), juce::Rectangle<int>(p.x, p.y, 100, 34)) << p.index;
    EXPECT_EQ(list().getBounds(), juce::Rectangle<int>(20, 10, 334, 510));
    EXPECT_EQ(page->m_Categories->getBounds(), juce::Rectangle<int>(400, 140, 440, 380));
    EXPECT_EQ(page->m_HelpLabel->getBounds(), juce::Rectangle<int>(400, 530, 400, 24));

    libraryOf({ 1, 2, 3 });
    EXPECT_EQ(shownButtons(), "LOAD,SAVE,CLEAR ALL,ADD CURRENT,DONE");
    PanelMouse(list()).click(100, 40);
    EXPECT_EQ(shownButtons(), "LOAD,SAVE,CLEAR ALL,RENAME,DELETE,ADD CURRENT,DONE");
    EXPECT_EQ(page->m_Categories->m_Counts[2]->m_Text, "3");
    EXPECT_EQ(page->m_Categories->m_Counts[1]->m_Text, "");
    EXPECT_EQ(page->m_Categories->m_Counts[26]->m_Text, "Size: 3");

    // A category without records hides SAVE and CLEAR ALL; the size still counts the library.
    page->Action_CatCon(7);
    EXPECT_EQ(shownButtons(), "LOAD,ADD CURRENT,DONE");
    EXPECT_EQ(page->m_CategoryLabel->m_Text, ParDes::CategoryName(7));
    EXPECT_EQ(page->m_Categories->m_Counts[26]->m_Text, "Size: 3");
    page->Action_CatCon(26);
    EXPECT_EQ(page->m_CategoryLabel->m_Text, "");
    EXPECT_EQ(shownButtons(), "LOAD,SAVE,CLEAR ALL,ADD CURRENT,DONE");

    // A press on the page's background clears the selection.
    PanelMouse(list()).click(100, 5);
    PanelMouse(*page).click(600, 100);
    EXPECT_EQ(list().m_SelectedRecord, -1);
    EXPECT_EQ(shownButtons(), "LOAD,SAVE,CLEAR ALL,ADD CURRENT,DONE");

    // The help line follows the pointer over the buttons.
    PanelMouse mouse(button(LibClass::kSave));
    button(LibClass::kSave).mouseEnter(mouse.event({ 5, 5 }, 0));
    EXPECT_EQ(page->m_HelpLabel->getText(), "Save Library File");
    button(LibClass::kSave).mouseExit(mouse.event({ 5, 5 }, 0));
    EXPECT_EQ(page->m_HelpLabel->getText(), "");
}

TEST_F(LibraryPage, ARowClickMakesItsRecordTheCurrentProgramAndADoubleClickActsAsDone)
{
    libraryOf({ 1, 2, 3 });
    state().m_HostProgram = 5;
    CallLog log;
    LibButRecorder window(log, "window");
    page->doneButton()->addListener(&window);

    PanelMouse(list()).click(100, 34 + 5);
    EXPECT_EQ(editBuffer(), record(2, "Lib 2", 2));
    EXPECT_EQ(toBytes(state().m_PresetBank->GetDataM(5)), record(2, "Lib 2", 2)) << "the host program's slot";
    EXPECT_EQ(log.take(), "");

    PanelMouse(list()).doubleClick(100, 2 * 34 + 5);
    EXPECT_EQ(editBuffer(), record(3, "Lib 3", 2));
    EXPECT_EQ(log.take(), "window:clicked 1201");
    press(LibClass::kDone);
    EXPECT_EQ(log.take(), "window:clicked 1201");
}

TEST_F(LibraryPage, TheLoadMenuListsFilesBanksAndThePresetBank)
{
    press(LibClass::kLoad);
    ASSERT_EQ(menus.size(), 1);
    EXPECT_EQ(menus[0], "200 From Library File, 300 From Program Bank File, |, 100 User Bank 1, 101 User Bank 2, "
                        "102 User Bank 3, 103 User Bank 4, |, 104 Factory Bank 1, 105 Factory Bank 2, "
                        "106 Factory Bank 3, 107 Factory Bank 4, |, 777 Import from FX Preset Bank");
    EXPECT_EQ(question(), "");
    EXPECT_TRUE(list().LIB.isEmpty());

    // Into an empty library a bank comes without a question, each program once.
    load(100);
    EXPECT_EQ(question(), "");
    ASSERT_EQ(list().LIB.size(), 60);
    EXPECT_EQ(library()[1], record(140, "User 40", 40 % 26));
    EXPECT_EQ(shownButtons(), "LOAD,SAVE,CLEAR ALL,ADD CURRENT,DONE");

    // The preset bank: its 99 programs, each once.
    list().LIB.clear();
    list().Populate_Lib(0);
    load(777);
    EXPECT_EQ(question(), "");
    juce::MemoryBlock presets;
    for (int k = 0; k < 99; ++k)
        presets.append(state().m_PresetBank->GetDataM(k).getData(), 1024);
    HmsFile expected;
    expected.m_DistributeData(presets, 0);
    EXPECT_EQ(list().LIB.size(), expected.m_Lib.size());
    EXPECT_GT(list().LIB.size(), 0);
}

TEST_F(LibraryPage, ImportAndClearQuestionsWithEveryAnswer)
{
    const auto old = std::vector<Bytes> { record(1, "Lib 1", 2), record(2, "Lib 2", 2) };
    const auto savedTo = files.getChildFile("copy.p12l");
    const auto unwritable = juce::File("/proc/tervix-copy.p12l");
    enum Outcome { kept, appended, replaced, emptied };
    const struct
    {
        const char* command;      // "load" User Bank 1 or "clear"
        std::vector<const char*> steps;   // expected title, then the caption pressed, in turns
        juce::File dialog;        // the save dialog's answer; none: cancelled
        Outcome outcome;
        bool saved;
    } cases[] = {
        { "load", { "Append Programs?", "CANCEL" }, {}, kept, false },
        { "load", { "Append Programs?", "YES" }, {}, appended, false },
        { "load", { "Append Programs?", "NO", "Save the Current Library?", "CANCEL" }, {}, kept, false },
        { "load", { "Append Programs?", "NO", "Save the Current Library?", "NO" }, {}, replaced, false },
        { "load", { "Append Programs?", "NO", "Save the Current Library?", "YES" }, savedTo, replaced, true },
        { "load", { "Append Programs?", "NO", "Save the Current Library?", "YES" }, {}, kept, false },
        { "load", { "Append Programs?", "NO", "Save the Current Library?", "YES" }, unwritable, kept, false },
        { "clear", { "Save Current Library?", "CANCEL" }, {}, kept, false },
        { "clear", { "Save Current Library?", "NO" }, {}, emptied, false },
        { "clear", { "Save Current Library?", "YES" }, savedTo, emptied, true },
        { "clear", { "Save Current Library?", "YES" }, {}, kept, false },
        { "clear", { "Save Current Library?", "YES" }, unwritable, kept, false },
    };
    for (const auto& c : cases)
    {
        juce::String label = c.command;
        for (const auto* s : c.steps)
            label << " / " << s;
        label << (c.dialog == juce::File() ? " (cancelled)" : " -> " + c.dialog.getFileName());
        SCOPED_TRACE(label.toStdString());

        list().LIB.clear();
        libraryOf({ 1, 2 });
        savedTo.deleteFile();
        dialogs.clear();
        dialogAnswers.assign({ c.dialog });
        if (juce::String(c.command) == "load")
            load(100);
        else
            press(LibClass::kClearAll);

        for (size_t i = 0; i + 1 < c.steps.size(); i += 2)
        {
            ASSERT_EQ(question(), c.steps[i]);
            EXPECT_EQ(answers(), "YES=OK,NO=NO,CANCEL=CANCEL");
            answer(c.steps[i + 1]);
        }
        if (c.dialog == unwritable)
        {
            // A save that could not be written says so.
            ASSERT_EQ(question(), "The library could not be saved to tervix-copy.p12l.");
            EXPECT_EQ(answers(), "OK=NO");
            answer("OK");
        }
        EXPECT_EQ(question(), "") << "every answer closes the question";
        EXPECT_FALSE(page->m_Question->isVisible());
        EXPECT_EQ(page->m_Question->getBounds(), juce::Rectangle<int>(-100, -100, 50, 50));

        const auto now = library();
        switch (c.outcome)
        {
            case kept: EXPECT_EQ(now, old); break;
            case appended:
                ASSERT_EQ(now.size(), 62u);
                EXPECT_EQ(now[0], old[0]);
                EXPECT_EQ(now[2], record(900, "Init", 0));
                break;
            case replaced:
                ASSERT_EQ(now.size(), 60u);
                EXPECT_EQ(now[0], record(900, "Init", 0));
                break;
            case emptied: EXPECT_TRUE(now.empty()); break;
        }
        // The save dialog comes with YES to a save question only.
        const bool asked = juce::String(c.steps.back()) == "YES" && c.steps.size() == (c.command[0] == 'l' ? 4u : 2u);
        EXPECT_EQ(dialogs.size(), asked ? 1 : 0);
        if (asked)
        {
            EXPECT_EQ(dialogs[0], "Save Prophet 12 Program Library");
        }
        EXPECT_EQ(savedTo.existsAsFile(), c.saved);
        if (c.saved)
        {
            EXPECT_EQ(DeviceFiles::read(savedTo), LibraryRecords::libraryFile(old));
        }
        EXPECT_EQ(shownButtons(), now.empty() ? "LOAD,ADD CURRENT,DONE" : "LOAD,SAVE,CLEAR ALL,ADD CURRENT,DONE");
    }
}

// SAVE, and YES to either save question, into a folder that cannot be written or on a full disk:
// the page says so, the file there keeps what it held and the library stays.
TEST_F(LibraryPage, AFailedSaveSaysSoAndKeepsTheOldFile)
{
    const auto target = files.getChildFile("mine.p12l");
    const auto before = LibraryRecords::libraryFile({ record(70), record(71) });
    enum Fault { readOnly, fullDisk };
    for (const auto fault : { readOnly, fullDisk })
        for (const char* command : { "save", "load", "clear" })
        {
            SCOPED_TRACE(std::string(command) + (fault == readOnly ? " into a read-only folder" : " on a full disk"));
            DeviceFiles::write(target, before);
            list().LIB.clear();
            libraryOf({ 1, 2, 3 });
            const auto library = this->library();
            dialogAnswers.assign({ target });
            {
                const WriteFault injected(fault == readOnly, files, 1000);
                if (juce::String(command) == "save")
                {
                    press(LibClass::kSave);
                }
                else
                {
                    if (juce::String(command) == "load")
                    {
                        load(100);
                        answer("NO");
                    }
                    else
                    {
                        press(LibClass::kClearAll);
                    }
                    answer("YES");
                }
            }
            EXPECT_EQ(dialogs.size(), 1);
            ASSERT_EQ(question(), "The library could not be saved to mine.p12l.");
            EXPECT_EQ(answers(), "OK=NO");
            answer("OK");
            EXPECT_EQ(question(), "");
            EXPECT_EQ(DeviceFiles::read(target), before);
            EXPECT_TRUE(DeviceFiles::strayFiles(files, { "mine.p12l" }).isEmpty());
            EXPECT_EQ(this->library(), library);
            dialogs.clear();
        }
}

TEST_F(LibraryPage, ADoubleClickOnNoAnswersAppendOnlyNotTheSaveQuestionUnderItsSecondPress)
{
    libraryOf({ 1, 2 });
    const auto old = library();
    load(100);
    ASSERT_EQ(question(), "Append Programs?");
    auto& no = page->m_Question->m_NoButton;
    const auto noPlace = no.getBounds();

    // The first press answers NO; the save question's NO then sits under the second press.
    PanelMouse(no).doubleClick(10, 10);
    EXPECT_EQ(question(), "Save the Current Library?");
    EXPECT_EQ(no.getBounds(), noPlace);
    EXPECT_EQ(library(), old) << "the library was replaced without an answer to the save question";

    // A press of its own answers it.
    answer("NO");
    EXPECT_EQ(question(), "");
    EXPECT_EQ(library().size(), 60u);
}

TEST_F(LibraryPage, FilesComeInThroughTheOpenDialogs)
{
    // A library file: cancelled, then one holding three records (one twice).
    const auto libFile = files.getChildFile("three.p12l");
    DeviceFiles::write(libFile, LibraryRecords::libraryFile({ record(7), record(8), record(7), record(9) }));
    load(200);
    EXPECT_EQ(dialogs.joinIntoString(";"), "Load Program 12 Library");
    EXPECT_TRUE(list().LIB.isEmpty());
    EXPECT_EQ(question(), "");
    dialogAnswers.assign({ libFile });
    load(200);
    EXPECT_EQ(library(), (std::vector<Bytes> { record(7), record(8), record(9) }));

    // With records in the library, a file of 1,000 bytes still asks; no answer changes anything.
    const auto small = files.getChildFile("small.p12l");
    DeviceFiles::write(small, Bytes(1000, 0x41));
    for (const std::vector<const char*>& steps : { std::vector<const char*> { "YES" }, { "NO", "NO" }, { "NO", "YES" }, { "CANCEL" } })
    {
        dialogAnswers.assign({ small, files.getChildFile("saved.p12l") });
        load(200);
        for (const auto* caption : steps)
        {
            ASSERT_NE(question(), "");
            answer(caption);
        }
        EXPECT_EQ(question(), "");
        EXPECT_EQ(list().LIB.size(), 3);
    }

    // A program bank file with 120 dumps stages all 120; one without dumps stages nothing, asks
    // nothing and leaves the library.
    const auto bankFile = files.getChildFile("many.syx");
    Bytes frames;
    for (int k = 0; k < 120; ++k)
    {
        const auto dump = DumpFrames::programDump(record(3000 + k), 0, k % 99);
        frames.insert(frames.end(), dump.begin(), dump.end());
    }
    DeviceFiles::write(bankFile, frames);
    const auto noDumps = files.getChildFile("none.syx");
    DeviceFiles::write(noDumps, Bytes(5000, 0x10));
    dialogs.clear();
    dialogAnswers.assign({ noDumps });
    load(300);
    EXPECT_EQ(dialogs.joinIntoString(";"), "Load Prophet 12 Program Bank");
    EXPECT_EQ(question(), "");
    EXPECT_EQ(list().LIB.size(), 3);
    dialogAnswers.assign({ bankFile });
    load(300);
    ASSERT_EQ(question(), "Append Programs?");
    answer("YES");
    ASSERT_EQ(list().LIB.size(), 123);
    EXPECT_EQ(library()[122], record(3119));
}

TEST_F(LibraryPage, ABankFileChosenFromTheLibraryFileDialogStagesItsProgramsNotRecords)
{
    // A bank of 99 program dumps, as saved: under its own extension, as SysEx, and under a
    // library file's name.
    Bytes frames;
    std::vector<Bytes> programs;
    for (int k = 0; k < 99; ++k)
    {
        programs.push_back(record(5000 + k, "Bank " + std::to_string(k), k % 26));
        const auto dump = DumpFrames::programDump(programs.back(), 0, k);
        frames.insert(frames.end(), dump.begin(), dump.end());
    }
    for (const char* name : { "bank.p12b", "BANK.P12B", "bank.syx", "dumps.p12l" })
    {
        SCOPED_TRACE(name);
        list().LIB.clear();
        list().Populate_Lib(0);
        const auto bankFile = files.getChildFile(name);
        DeviceFiles::write(bankFile, frames);
        dialogs.clear();
        dialogAnswers.assign({ bankFile });
        load(200);
        EXPECT_EQ(dialogs.joinIntoString(";"), "Load Program 12 Library");
        EXPECT_EQ(question(), "");
        EXPECT_EQ(library(), programs);
    }

    // Into a library with records: the append question, as for any import.
    dialogAnswers.assign({ files.getChildFile("bank.p12b") });
    load(200);
    ASSERT_EQ(question(), "Append Programs?");
    answer("YES");
    EXPECT_EQ(list().LIB.size(), 198);

    // A bank file without a dump stages nothing and asks nothing.
    const auto noDumps = files.getChildFile("none.p12b");
    DeviceFiles::write(noDumps, Bytes(116622, 0x10));
    dialogAnswers.assign({ noDumps });
    load(200);
    EXPECT_EQ(question(), "");
    EXPECT_EQ(list().LIB.size(), 198);
}

TEST_F(LibraryPage, DeleteAndRenameAskAboutTheSelectedRecord)
{
    libraryOf({ 1, 2, 3 });
    PanelMouse(list()).click(100, 34 + 5);

    press(LibClass::kDelete);
    EXPECT_EQ(question(), "Delete Lib 2            ?");
    EXPECT_EQ(answers(), "OK=OK,CANCEL=CANCEL");
    EXPECT_FALSE(page->m_Question->m_Editor.isVisible());
    answer("CANCEL");
    EXPECT_EQ(list().LIB.size(), 3);
    press(LibClass::kDelete);
    answer("OK");
    EXPECT_EQ(library(), (std::vector<Bytes> { record(1, "Lib 1", 2), record(3, "Lib 3", 2) }));
    EXPECT_EQ(shownButtons(), "LOAD,SAVE,CLEAR ALL,ADD CURRENT,DONE");

    // Rename: the name as typed, cut to 16 and padded, unstorable characters as blanks, the
    // category as chosen in the box; an empty name keeps the name but takes the category; Cancel
    // changes nothing.
    const struct { juce::String typed; int menuPick; const char* answer; const char* stored; int category; } cases[] = {
        { "Bass One", 0, "OK", "Bass One        ", 2 },
        { juce::String::fromUTF8("Caf\xc3\xa9 Lead"), 5, "OK", "Caf  Lead       ", 4 },
        { "Twenty Characters!!!", 0, "OK", "Twenty Character", 4 },
        { "", 8, "OK", "Twenty Character", 7 },
        { "Never", 3, "CANCEL", "Twenty Character", 7 },
        // A name of 16 blanks shows as an empty field: OK as offered recategorises it.
        { "                ", 0, "OK", "                ", 7 },
        { "", 10, "OK", "                ", 9 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.typed.toStdString());
        PanelMouse(list()).click(100, 5);
        press(LibClass::kRename);
        EXPECT_EQ(question(), "Rename " + list().LIB.NAME(0) + ":");
        EXPECT_EQ(answers(), "OK=OK,CANCEL=CANCEL");
        EXPECT_TRUE(page->m_Question->m_Editor.isVisible());
        EXPECT_EQ(page->m_Question->m_Editor.getText(), list().LIB.NAME(0).trimEnd());
        EXPECT_EQ(page->m_Question->m_Category, list().LIB.byteOf(0, 426));
        page->m_Question->m_Editor.setText(c.typed);
        if (c.menuPick > 0)
        {
            menuAnswers.push_back(c.menuPick);
            PanelMouse(*page->m_Question).press(500, 110);
        }
        answer(c.answer);
        EXPECT_EQ(list().LIB.NAME(0), c.stored);
        EXPECT_EQ(list().LIB.byteOf(0, 426), c.category);
        EXPECT_EQ(list().m_ViewMode, 0) << "the all-records view stays";
    }

    // Renamed into another category while a category is shown, the record leaves the list.
    page->Action_CatCon(9);
    ASSERT_EQ(list().rowCount(), 1);
    PanelMouse(list()).click(100, 5);
    press(LibClass::kRename);
    menuAnswers.push_back(1);
    PanelMouse(*page->m_Question).press(500, 110);
    answer("OK");
    EXPECT_EQ(list().rowCount(), 0);
    EXPECT_EQ(list().m_ViewMode, 1);
    EXPECT_EQ(page->m_Categories->m_Counts[0]->m_Text, "1");
}

TEST_F(LibraryPage, AddCurrentNamesTheEditBufferAndKnowsWhenItIsThereAlready)
{
    libraryOf({ 1 });
    setEditBuffer(record(55, "Warm Pad", 24));
    press(LibClass::kAddCurrent);
    EXPECT_EQ(question(), "Program name:");
    EXPECT_EQ(page->m_Question->m_Editor.getText(), "Warm Pad");
    EXPECT_EQ(page->m_Question->m_CategoryText, ParDes::CategoryName(24).toUpperCase());
    answer("CANCEL");
    EXPECT_EQ(list().LIB.size(), 1);

    press(LibClass::kAddCurrent);
    page->m_Question->m_Editor.setText("Warmer Pad");
    answer("OK");
    ASSERT_EQ(list().LIB.size(), 2);
    EXPECT_EQ(list().LIB.NAME(1), "Warmer Pad      ");
    EXPECT_EQ(list().m_SelectedRecord, 1);
    EXPECT_EQ(question(), "");
    // Selected and applied: the current program is the added record, name and category as given.
    EXPECT_EQ(editBuffer(), toBytes(list().LIB.recordCopy(1)));

    // Again without a change: the notice, answered by its one button.
    press(LibClass::kAddCurrent);
    EXPECT_EQ(question(), "Warmer Pad Program already exists in the library.");
    EXPECT_EQ(answers(), "OK=NO");
    answer("OK");
    EXPECT_EQ(question(), "");
    EXPECT_EQ(list().LIB.size(), 2);

    // Named and categorised into a record the library holds already, the add selects that
    // record rather than the last row.
    auto stored = record(56, "Twin", 3);
    auto storedBlock = LibraryRecords::block(stored);
    list().LIB.ADD_ITEM(storedBlock);
    libraryOf({ 8 });
    auto twin = stored;
    for (int k = 0; k < 16; ++k)
        twin[(size_t) (402 + k)] = (juce::uint8) "Other name      "[k];
    twin[426] = 9;
    setEditBuffer(twin);
    press(LibClass::kAddCurrent);
    ASSERT_EQ(question(), "Program name:");
    page->m_Question->m_Editor.setText("Twin");
    menuAnswers.push_back(4);
    PanelMouse(*page->m_Question).press(500, 110);
    answer("OK");
    EXPECT_EQ(list().LIB.size(), 4);
    EXPECT_EQ(list().m_SelectedRecord, 2);
    EXPECT_EQ(editBuffer(), stored);

    // After a parameter change it asks for a name again; an empty name is "Untitled".
    auto changed = editBuffer();
    changed[10] ^= 1;
    setEditBuffer(changed);
    press(LibClass::kAddCurrent);
    EXPECT_EQ(question(), "Program name:");
    page->m_Question->m_Editor.setText("");
    answer("OK");
    EXPECT_EQ(list().LIB.NAME(list().LIB.size() - 1), "Untitled        ");
}

TEST_F(LibraryPage, TheDefaultLibraryFileKeepsTheLibraryBetweenPages)
{
    const auto defaultFile = FileMan::DefaultObjectLib();
    libraryOf({ 1, 2, 3 });
    page.reset();
    ASSERT_EQ(DeviceFiles::read(defaultFile),
              LibraryRecords::libraryFile({ record(1, "Lib 1", 2), record(2, "Lib 2", 2), record(3, "Lib 3", 2) }));

    page = std::make_unique<LibClass>(&processor());
    page->setSize(1000, 560);
    page->Load_Default_Library();
    EXPECT_EQ(list().LIB.size(), 3);
    EXPECT_EQ(shownButtons(), "LOAD,SAVE,CLEAR ALL,ADD CURRENT,DONE");

    // Cleared without a copy and closed: the file keeps the old library.
    press(LibClass::kClearAll);
    answer("NO");
    EXPECT_TRUE(list().LIB.isEmpty());
    page.reset();
    page = std::make_unique<LibClass>(&processor());
    page->Load_Default_Library();
    EXPECT_EQ(list().LIB.size(), 3);
}

TEST_F(LibraryPage, TwoInstancesKeepEachOthersWorkInTheDefaultLibraryFile)
{
    // Two library pages of two instances on one settings folder, both shown while the default
    // file held records 1-3; each works on its own library, then both close, in either order.
    const auto defaultFile = FileMan::DefaultObjectLib();
    using Work = std::function<void(HmsFile&)>;
    auto add = [](int seed) {
        return [seed](HmsFile& l) {
            auto b = LibraryRecords::block(record(seed, "New " + std::to_string(seed), 5));
            l.LIB.ADD_ITEM(b);
            l.Populate_Lib(0);
        };
    };
    auto remove = [](int index) { return [index](HmsFile& l) { l.LIB.remove(index); l.Populate_Lib(0); }; };
    auto rename = [](int index, int seed) {
        return [index, seed](HmsFile& l) { l.LIB.replace(index, record(seed, "Renamed", 6).data()); };
    };
    const Work nothing = [](HmsFile&) {};
    const Work clear = [](HmsFile& l) { l.LIB.clear(); l.Populate_Lib(0); };
    const struct
    {
        const char* label;
        Work first, second;
        std::vector<int> seeds;   // the file after both closed: record seeds (1-3 the old ones)
    } cases[] = {
        { "each adds one", add(10), add(20), { 1, 2, 3, 20, 10 } },
        { "one adds, the other changes nothing", add(10), nothing, { 1, 2, 3, 10 } },
        { "one deletes, the other renames", remove(1), rename(2, 30), { 1, 30 } },
        { "one clears its library, the other adds", clear, add(20), { 1, 2, 3, 20 } },
        { "both add the same", add(10), add(10), { 1, 2, 3, 10, 10 } },
        { "both delete the same", remove(0), remove(0), { 2, 3 } },
    };
    for (const auto& c : cases)
        for (const bool firstClosesFirst : { true, false })
        {
            SCOPED_TRACE(std::string(c.label) + (firstClosesFirst ? ", first closes first" : ", second closes first"));
            DeviceFiles::write(defaultFile, LibraryRecords::libraryFile(
                                                { record(1, "Lib 1", 2), record(2, "Lib 2", 2), record(3, "Lib 3", 2) }));
            auto first = std::make_unique<LibClass>(&processor());
            auto second = std::make_unique<LibClass>(&processor());
            first->Load_Default_Library();
            second->Load_Default_Library();
            c.first(*first->m_List);
            c.second(*second->m_List);
            (firstClosesFirst ? first : second).reset();
            (firstClosesFirst ? second : first).reset();

            std::vector<Bytes> expected;
            for (const int seed : c.seeds)
                expected.push_back(seed <= 3    ? record(seed, "Lib " + std::to_string(seed), 2)
                                   : seed == 30 ? record(30, "Renamed", 6)
                                                : record(seed, "New " + std::to_string(seed), 5));
            // Compared in any order: the last to close lists its own records first.
            HmsFile read;
            read.Load_Library_File(defaultFile);
            std::vector<Bytes> found;
            for (int i = 0; i < read.LIB.size(); ++i)
                found.push_back(toBytes(read.LIB.recordCopy(i)));
            std::sort(found.begin(), found.end());
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(found.size(), expected.size());
            EXPECT_TRUE(found == expected);
        }

    // Alone, a page writes its library as it is: order and duplicates kept.
    DeviceFiles::write(defaultFile, LibraryRecords::libraryFile({ record(1), record(2) }));
    page = std::make_unique<LibClass>(&processor());
    page->Load_Default_Library();
    list().LIB.remove(0);
    list().LIB.append(list().LIB);
    auto back = LibraryRecords::block(record(1));
    list().LIB.ADD_ITEM(back);
    page.reset();
    EXPECT_EQ(DeviceFiles::read(defaultFile), LibraryRecords::libraryFile({ record(2), record(2), record(1) }));

    // A file gone meanwhile tells nothing of others: the library is written as it is.
    page = std::make_unique<LibClass>(&processor());
    page->Load_Default_Library();
    libraryOf({ 4 });
    defaultFile.deleteFile();
    page.reset();
    EXPECT_EQ(DeviceFiles::read(defaultFile),
              LibraryRecords::libraryFile({ record(2), record(2), record(1), record(4, "Lib 4", 2) }));
}

// A default library file damaged while the page is shown tells nothing of other instances: at
// close the page writes every record it holds, as it is. A file another instance wrote whole is
// still merged: what it removed stays removed, what it added is kept.
TEST_F(LibraryPage, ADamagedDefaultLibraryFileAtCloseLosesNoneOfThePagesRecords)
{
    const auto defaultFile = FileMan::DefaultObjectLib();
    std::vector<Bytes> held;
    for (int k = 0; k < 20; ++k)
        held.push_back(record(200 + k, "Held " + std::to_string(k), 4));
    const auto whole = LibraryRecords::libraryFile(held);
    // The first records held, between the markers given.
    const auto fileOf = [&](size_t records, const Bytes& header, const Bytes& trailer) {
        Bytes bytes = header;
        for (size_t k = 0; k < records; ++k)
            bytes.insert(bytes.end(), held[k].begin(), held[k].end());
        bytes.insert(bytes.end(), trailer.begin(), trailer.end());
        return bytes;
    };
    const auto& header = LibraryRecords::header();
    const auto& trailer = LibraryRecords::trailer();
    std::vector<Bytes> othersMerged(held.begin() + 1, held.end());
    othersMerged.push_back(record(300, "Theirs", 4));

    const struct
    {
        const char* label;
        std::optional<Bytes> file;   // none: removed
        std::vector<Bytes> kept;
    } cases[] = {
        { "cut to half", Bytes(whole.begin(), whole.begin() + (std::ptrdiff_t) whole.size() / 2), held },
        { "ten records, trailer missing", fileOf(10, header, {}), held },
        { "ten records, trailer wrong", fileOf(10, header, DeviceFiles::bytesOf("< Mopho  Lib?")), held },
        { "ten records and a byte more", LibraryRecords::concat({ fileOf(10, header, trailer), { 0 } }), held },
        { "five records, header wrong", fileOf(5, DeviceFiles::bytesOf("Mopho  Libr ?"), trailer), held },
        { "another kind of file", LibraryRecords::concat({ DeviceFiles::bytesOf("Roruz12 Data>"), record(901), record(902),
                                                           DeviceFiles::bytesOf("<Roruz12 Data") }), held },
        { "three records of junk", LibraryRecords::concat({ record(901), record(902), record(903) }), held },
        { "empty", Bytes(), held },
        { "missing", std::nullopt, held },
        { "written whole by another instance, which removed one and added one", LibraryRecords::libraryFile(othersMerged),
          othersMerged },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        DeviceFiles::write(defaultFile, whole);
        page = std::make_unique<LibClass>(&processor());
        page->Load_Default_Library();
        ASSERT_EQ(list().LIB.size(), 20);
        if (c.file)
            DeviceFiles::write(defaultFile, *c.file);
        else
            defaultFile.deleteFile();
        page.reset();
        EXPECT_TRUE(DeviceFiles::read(defaultFile) == LibraryRecords::libraryFile(c.kept));
    }
}

namespace
{
constexpr int kLibraryRounds = 50;

// The record a process adds in a round: new in every round.
Bytes addedIn(int round, int process) { return record(5000 + round * 10 + process, "Round " + std::to_string(round), 3); }
} // namespace

// A child of TwoProcesses.ClosingTogetherKeepEachOnesLibraryRecords: in every round it shows a
// library page on the default library file and adds a record before it closes.
TEST(TestChild, Library)
{
    if (TestChild::role().isEmpty())
        GTEST_SKIP() << "started by TwoProcesses.ClosingTogetherKeepEachOnesLibraryRecords";
    EXPECT_TRUE(TestChild::closeAtEachGo(kLibraryRounds, [](int round, int process) {
        auto page = std::make_unique<LibClass>(nullptr);
        page->Load_Default_Library();
        auto added = LibraryRecords::block(addedIn(round, process));
        page->m_List->LIB.ADD_ITEM(added);
        return page;
    }));
}

// Two processes on one settings folder, each adding a record to the library, close at the same
// moment, round after round: the default library file keeps what both added.
TEST(TwoProcesses, ClosingTogetherKeepEachOnesLibraryRecords)
{
    TempHome home;
    const auto defaultFile = FileMan::DefaultObjectLib();
    DeviceFiles::write(defaultFile, LibraryRecords::libraryFile({ record(1), record(2) }));
    HmsFile read;
    EXPECT_TRUE(TestChild::closeTogether("TestChild.Library", home.folder(), kLibraryRounds, [&](int round, int process) {
        read.Load_Library_File(defaultFile);
        return read.LIB.indexOf(addedIn(round, process).data()) >= 0;
    }));
    EXPECT_EQ(read.LIB.size(), 2 + 2 * kLibraryRounds) << "the two it started with and every one added";
}

TEST_F(LibraryPage, Screenshots)
{
    for (const bool full : { false, true })
    {
        if (full)
        {
            load(100);
            PanelMouse(list()).click(100, 3 * 34 + 5);
            page->Action_CatCon(26);
            PanelMouse(list()).click(100, 2 * 34 + 5);
        }
        const auto image = Snapshot(*page);
        const auto name = full ? "library-page-full.png" : "library-page-empty.png";
        EXPECT_TRUE(WritePng(image, ArtefactsBesideBinary().getChildFile(name)));
    }
    press(LibClass::kRename);
    EXPECT_TRUE(WritePng(Snapshot(*page), ArtefactsBesideBinary().getChildFile("library-page-rename.png")));
    answer("CANCEL");
    press(LibClass::kClearAll);
    EXPECT_TRUE(WritePng(Snapshot(*page), ArtefactsBesideBinary().getChildFile("library-page-question.png")));
}
