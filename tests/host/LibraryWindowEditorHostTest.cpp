/*
 * Drives the instrument edition's editor, hosted through JUCE's VST3 hosting, with the real
 * pointer and keyboard. It finds each control in the list of components that BundleProbes reports,
 * matching by type name, id, caption or window, and clicks the centre of its bounds in screen
 * coordinates. Results are judged by the host's program list, the probes' view of the preset list
 * and the default library file left on disk. LibraryEditorHost wraps these lookups as static
 * helpers that take a BundleProbes, so the same steps work on a second edition's editor. The steps
 * must follow a user's order: the editor open, then the menu button, then the library window's
 * controls.
 */
#include "EditorHostFixture.h"
#include "support/Artefacts.h"

// The library window of the instrument edition's editor in JUCE's VST3 hosting, used as a person
// uses it: opened from the top bar's menu button, a preset applied by a click on its row and one
// renamed through the question overlay, judged by what the host then reports of its programs.
namespace
{
// Row r's middle in the preset list, while the list shows its top.
juce::Point<int> rowCentre(const BundleProbes::Shown& list, int row)
{
    // Rows are 34 px tall and clicked 100 px in from the list's left edge, each at its vertical
    // middle: row 3 gives an offset of (100, 3 * 34 + 17) = (100, 119) from the list's top-left.
    return list.bounds.getPosition() + juce::Point<int>(100, row * 34 + 17);
}
} // namespace

TEST_F(EditorHostUser, LibraryWindowFromTheMenuButtonAppliesAndRenamesHostPrograms)
{
    openEditor();
    const auto menuButton = find("AppSetBarBut");
    ASSERT_TRUE(menuButton.has_value()) << "the top bar's menu button";
    ASSERT_TRUE(DesktopUser::clickOnScreen(DesktopUser::toScreen(menuButton->window, menuButton->bounds.getCentre())));

    std::optional<BundleProbes::Shown> list;
    // 15 s rather than kPatienceMs, because the library window is created on the first click.
    ASSERT_TRUE(Wait::until(
        [&] {
            list = find("Plugin_File");
            return list.has_value();
        },
        15000, true))
        << "the library window opens on the preset bank";
    // The list must sit in a native window other than the editor's, which makes the later
    // screenshot and the size checks be about the library window itself.
    ASSERT_NE(list->window, menuButton->window) << "a window of its own";
    const auto library = DesktopUser::windowBounds(list->window);
    EXPECT_EQ(library.getWidth(), 1000);
    EXPECT_EQ(library.getHeight(), 620);

    // A click on row 4 makes preset 3 the current host program: the host follows.
    ASSERT_TRUE(DesktopUser::clickOnScreen(DesktopUser::toScreen(list->window, rowCentre(*list, 3))));
    EXPECT_TRUE(Wait::until([&] { return instance().getCurrentProgram() == 3; }, kPatienceMs, true))
        << "the host's current program is " << instance().getCurrentProgram();
    const auto selected = find("Plugin_File");
    ASSERT_TRUE(selected.has_value());
    // The list's value is the index of the selected row, so it must agree with the host's current
    // program.
    EXPECT_EQ(selected->value, 3);

    // RENAME, a new name typed into the overlay's field, OK.
    const auto rename = find("LibBut", [](const BundleProbes::Shown& s) { return s.name == "RENAME"; });
    ASSERT_TRUE(rename.has_value()) << "RENAME shows once a row is chosen";
    ASSERT_TRUE(DesktopUser::clickOnScreen(DesktopUser::toScreen(rename->window, rename->bounds.getCentre())));
    std::optional<BundleProbes::Shown> field;
    ASSERT_TRUE(Wait::until(
        [&] {
            // Limited to the library window, so a name field shown anywhere else is not taken.
            field = find("NameField", [&](const BundleProbes::Shown& s) { return s.window == list->window; });
            return field.has_value();
        },
        kPatienceMs, true));
    ASSERT_TRUE(DesktopUser::clickOnScreen(DesktopUser::toScreen(field->window, field->bounds.getCentre())));
    // Selecting all first makes the typed name replace the old one instead of being inserted into
    // it.
    ASSERT_TRUE(DesktopUser::key("ctrl+a"));
    ASSERT_TRUE(DesktopUser::xdotool({ "type", "--delay", "30", "Renamed Pad" }));
    const auto ok = find("LibBut", [](const BundleProbes::Shown& s) { return s.name == "OK"; });
    ASSERT_TRUE(ok.has_value());
    ASSERT_TRUE(DesktopUser::clickOnScreen(DesktopUser::toScreen(ok->window, ok->bounds.getCentre())));

    // Polled, because the rename reaches the host's program list only after the plug-in has
    // handled OK.
    EXPECT_TRUE(Wait::until([&] { return instance().getProgramName(3) == "Renamed Pad"; }, kPatienceMs, true))
        << "the host lists program 3 as \"" << instance().getProgramName(3) << "\"";
    EXPECT_EQ(instance().getCurrentProgram(), 3);

    // Looked at: the window after the rename (nothing checks what it shows).
    DesktopUser::pumpMessages(200);
    const auto shot = DesktopUser::grabWindow(list->window);
    // Only the writing of the PNG is checked; the picture is left for a person to look at.
    EXPECT_TRUE(WritePng(shot, juce::File(TERVIX_SNAPSHOT_DIR).getChildFile("library_window_in_host.png")));
}

// The LIBRARY page of the library window, used with the real pointer and keys: files, banks,
// questions, and the default library file it leaves behind for the next opening and for the
// other edition.
class LibraryEditorHost : public EditorHostUser
{
protected:
    using Shown = BundleProbes::Shown;
    using Accept = std::function<bool(const Shown&)>;

    // Ids carried by the LibBut and related buttons that the probes report; the helpers below
    // compare them with Shown::id.
    static constexpr int kLoadId = 1319, kRenameId = 1203, kAddCurrentId = 1207, kOkId = 1201, kNoId = 1200,
                         kCancelId = 1202, kLibraryTabId = 1217;

    // Each call fetches the probes' list once and returns the first component of that type that
    // accept admits; a null accept admits any, and nullopt means none is shown now.
    static std::optional<Shown> findIn(const BundleProbes& probes, const char* type, const Accept& accept = nullptr)
    {
        for (const auto& shown : probes.windows())
            if (shown.isA(type) && (accept == nullptr || accept(shown)))
                return shown;
        return std::nullopt;
    }

    // Polls findIn until it finds something or timeoutMs passes. The wait's own result is dropped:
    // the returned optional says it all, and it is nullopt on timeout.
    static std::optional<Shown> waitFor(const BundleProbes& probes, const char* type, const Accept& accept = nullptr,
                                        int timeoutMs = 10000)
    {
        std::optional<Shown> found;
        Wait::until(
            [&] {
                found = findIn(probes, type, accept);
                return found.has_value();
            },
            timeoutMs, true);
        return found;
    }

    static Accept libButton(int id, const char* caption = nullptr)
    {
        // A null caption matches on the id alone, so only callers that need one particular caption
        // pass it.
        return [id, caption](const Shown& s) { return s.id == id && (caption == nullptr || s.name == caption); };
    }

    static bool click(const Shown& s)
    {
        return DesktopUser::clickOnScreen(DesktopUser::toScreen(s.window, s.bounds.getCentre()));
    }

    // The question the library page shows, "" when none.
    static juce::String question(const BundleProbes& probes)
    {
        // The question's text is the first juce::Label in the overlay's window whose bounds lie
        // wholly inside the overlay; an overlay without such a label also gives an empty string.
        const auto overlay = findIn(probes, "TextInputCont");
        if (! overlay.has_value())
            return {};
        const auto title = findIn(probes, "juce::Label", [&](const Shown& s) {
            return s.window == overlay->window && overlay->bounds.contains(s.bounds);
        });
        return title.has_value() ? title->text : juce::String();
    }

    // Opens the library window from the editor's top bar and turns to the LIBRARY page; the list.
    static std::optional<Shown> openLibrary(const BundleProbes& probes)
    {
        const auto menu = findIn(probes, "AppSetBarBut");
        if (! menu.has_value() || ! click(*menu))
            return std::nullopt;
        // The tab must be in a window other than the menu button's, which picks the LIBRARY tab of
        // the library window over any same-id button in the editor.
        const auto tab = waitFor(
            probes, "LibBut", [&](const Shown& s) { return s.id == kLibraryTabId && s.window != menu->window; }, 15000);
        if (! tab.has_value() || ! click(*tab))
            return std::nullopt;
        // The HmsFile list shows only on the LIBRARY page, so finding it confirms the page turned.
        return waitFor(probes, "HmsFile");
    }

    // LOAD, then the item of that text in its menu.
    static ::testing::AssertionResult loadFromMenu(const BundleProbes& probes, const juce::String& item)
    {
        const auto load = findIn(probes, "LibBut", libButton(kLoadId));
        if (! load.has_value())
            return ::testing::AssertionFailure() << "no LOAD button";
        // The picker is made before LOAD is clicked and finished after it; on failure the message
        // lists the items the picker reports having seen.
        MenuPicker picker(probes, item);
        if (! click(*load))
            return ::testing::AssertionFailure() << "LOAD not clicked";
        if (! picker.finish())
            return ::testing::AssertionFailure() << "items seen: " << picker.seenItems().joinIntoString(", ");
        return ::testing::AssertionSuccess();
    }

    // Types name into the question's field of window and answers OK.
    static ::testing::AssertionResult nameAndOk(const BundleProbes& probes, unsigned long window,
                                                const juce::String& name)
    {
        // Both the field and the OK button are looked for only in the given window, so the
        // question of one edition's library window is not answered in the other's.
        const auto field = waitFor(probes, "NameField", [&](const Shown& s) { return s.window == window; });
        if (! field.has_value() || ! click(*field))
            return ::testing::AssertionFailure() << "no name field";
        if (! DesktopUser::key("ctrl+a") || ! DesktopUser::xdotool({ "type", "--delay", "30", name }))
            return ::testing::AssertionFailure() << "typing failed";
        const auto ok = findIn(probes, "LibBut",
                               [&](const Shown& s) { return s.window == window && s.id == kOkId && s.name == "OK"; });
        if (! ok.has_value() || ! click(*ok))
            return ::testing::AssertionFailure() << "no OK button";
        return ::testing::AssertionSuccess();
    }

    // The names of the records of the default library file.
    static juce::StringArray namesInLibraryFile()
    {
        // The file is read as a 13-byte header followed by 1024-byte records, each with a 16-byte
        // name at offset 402 and trailing spaces trimmed. A 2061-byte file yields records at 13
        // and 1037; a trailing partial record, or a file shorter than 1037 bytes, adds no name.
        juce::MemoryBlock bytes;
        settingsFile("p12Lib.p12l").loadFileAsData(bytes);
        juce::StringArray names;
        const auto* data = static_cast<const char*>(bytes.getData());
        for (size_t at = 13; at + 1024 <= bytes.getSize(); at += 1024)
            names.add(juce::String(data + at + 402, 16).trimEnd());
        return names;
    }

    juce::String lcdName()
    {
        // Only the LCD component that lies near the top of the editor (y below 54) is taken; "?"
        // when none shows, so waits on the name fail and their messages say so.
        const auto lcd = find("LCD_Comp", [](const Shown& s) { return s.bounds.getY() < 54; });
        return lcd.has_value() ? lcd->name.trimEnd() : juce::String("?");
    }
};

TEST_F(LibraryEditorHost, LoadsABankFiltersRenamesAppliesAndComesBackFromItsFileAfterReopening)
{
    // With the default library file deleted, the page opens on an empty library, whose list id
    // (the record count) is 0.
    settingsFile("p12Lib.p12l").deleteFile();
    openEditor();
    step("library page");
    auto list = openLibrary(*m_Probes);
    ASSERT_TRUE(list.has_value()) << "the LIBRARY page";
    EXPECT_EQ(list->id, 0) << "no default library file: an empty library";
    const auto window = list->window;

    step("User Bank 1");
    ASSERT_TRUE(loadFromMenu(*m_Probes, "User Bank 1"));
    list = waitFor(*m_Probes, "HmsFile", [](const Shown& s) { return s.id > 0; });
    ASSERT_TRUE(list.has_value()) << "the bank came in";
    // From here on the list's id is the number of records in the library, and its value is the
    // number of rows currently shown.
    const int records = list->id;
    EXPECT_EQ(list->value, records) << "all records shown";
    EXPECT_EQ(question(*m_Probes), "") << "into an empty library without a question";

    step("filter by the first row's category");
    // The list's name holds the shown rows' categories, separated by commas; the first one is the
    // first row's. Category buttons carry their category number as their id.
    const int category = list->name.upToFirstOccurrenceOf(",", false, false).getIntValue();
    const auto categoryButton = findIn(*m_Probes, "HmBut", [&](const Shown& s) { return s.id == category; });
    ASSERT_TRUE(categoryButton.has_value());
    ASSERT_TRUE(click(*categoryButton));
    // The list's kind is the category currently filtering it, so the wait ends once the filter has
    // taken effect.
    list = waitFor(*m_Probes, "HmsFile", [&](const Shown& s) { return s.kind == category; });
    ASSERT_TRUE(list.has_value()) << "the category view";
    const int inCategory = list->value;
    EXPECT_GT(inCategory, 0);
    for (const auto& shown : juce::StringArray::fromTokens(list->name, ",", ""))
        EXPECT_EQ(shown.getIntValue(), category);

    step("rename its first record");
    // Kept in screen coordinates and reused at the apply step. It is the same point as rowCentre
    // for row 0, and assumes the list still shows its top.
    const auto firstRow = DesktopUser::toScreen(window, list->bounds.getPosition() + juce::Point<int>(100, 17));
    ASSERT_TRUE(DesktopUser::clickOnScreen(firstRow));
    const auto rename = waitFor(*m_Probes, "LibBut", libButton(kRenameId));
    ASSERT_TRUE(rename.has_value()) << "RENAME shows once a row is chosen";
    ASSERT_TRUE(click(*rename));
    ASSERT_TRUE(nameAndOk(*m_Probes, window, "E2E Renamed"));
    // The list's text starts with the first row's name, ending at '|'.
    list = waitFor(*m_Probes, "HmsFile",
                   [](const Shown& s) { return s.text.upToFirstOccurrenceOf("|", false, false) == "E2E Renamed"; });
    ASSERT_TRUE(list.has_value()) << "the category's first row shows the new name";
    // A rename changes neither the record count nor the number of rows in the category.
    EXPECT_EQ(list->id, records);
    EXPECT_EQ(list->value, inCategory);

    step("apply it");
    // A second click on the already chosen row applies its preset, and the editor's LCD then shows
    // the new name.
    ASSERT_TRUE(DesktopUser::clickOnScreen(firstRow));
    EXPECT_TRUE(Wait::until([&] { return lcdName() == "E2E Renamed"; }, kPatienceMs, true))
        << "the editor shows " << lcdName();

    step("a double click on NO at Append Programs?");
    // A copy of the list before the load, against which the library is checked after CANCEL.
    const auto before = *list;
    ASSERT_TRUE(loadFromMenu(*m_Probes, "User Bank 2"));
    ASSERT_TRUE(Wait::until([&] { return question(*m_Probes) == "Append Programs?"; }, kPatienceMs, true));
    const auto no = findIn(*m_Probes, "LibBut", libButton(kNoId));
    ASSERT_TRUE(no.has_value());
    // The double click answers NO once; the next expectation requires that the second press did
    // not also answer the save question that follows.
    ASSERT_TRUE(DesktopUser::doubleClickOnScreen(DesktopUser::toScreen(no->window, no->bounds.getCentre())));
    EXPECT_TRUE(Wait::until([&] { return question(*m_Probes) == "Save the Current Library?"; }, kPatienceMs, true))
        << "the save question is still asked: " << question(*m_Probes);
    // Its CANCEL, a click of its own: after it every press before it has been handled.
    const auto cancel = findIn(*m_Probes, "LibBut", libButton(kCancelId));
    ASSERT_TRUE(cancel.has_value());
    ASSERT_TRUE(click(*cancel));
    ASSERT_TRUE(Wait::until([&] { return question(*m_Probes).isEmpty(); }, kPatienceMs, true));
    list = findIn(*m_Probes, "HmsFile");
    ASSERT_TRUE(list.has_value());
    // After CANCEL, the record count, the first row's text and the category filter are all as
    // before the load.
    EXPECT_EQ(list->id, before.id) << "the library was replaced";
    EXPECT_EQ(list->text, before.text);
    EXPECT_EQ(list->kind, category);

    step("close and reopen");
    // Closing the editor is expected to write the library, with its renamed record, to the default
    // file.
    closeEditor();
    const auto names = namesInLibraryFile();
    EXPECT_EQ(names.size(), records) << "the default library file";
    EXPECT_TRUE(names.contains("E2E Renamed"));
    openEditor();
    list = openLibrary(*m_Probes);
    ASSERT_TRUE(list.has_value());
    // Reopening must rebuild the library from that file, with the same count and the renamed first
    // record in its category.
    EXPECT_EQ(list->id, records) << "the library restored from its default file";
    const auto again = findIn(*m_Probes, "HmBut", [&](const Shown& s) { return s.id == category; });
    ASSERT_TRUE(again.has_value());
    ASSERT_TRUE(click(*again));
    list = waitFor(*m_Probes, "HmsFile", [&](const Shown& s) { return s.kind == category; });
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(list->value, inCategory);
    EXPECT_EQ(list->text.upToFirstOccurrenceOf("|", false, false), "E2E Renamed");
}

TEST_F(LibraryEditorHost, BothEditionsOpenAtOnceEachAddARecordAndTheFileKeepsBoth)
{
    settingsFile("p12Lib.p12l").deleteFile();
    openEditor();

    // The controller edition in the same process, its editor over the instrument edition's.
    struct Second
    {
        // It runs when the test body returns, including after a failed ASSERT. It closes the
        // controller edition's editor, lets the loop settle, and only then releases and destroys
        // the instance.
        ~Second()
        {
            DesktopUser::closeEditor(editor);
            // Lets the host's loop take what the closing stirred up before the instance goes.
            DesktopUser::pumpMessages(100);
            if (loaded.instance != nullptr)
                loaded.instance->releaseResources();
            loaded.instance.reset();
        }
        LoadedPlugin loaded;
        std::unique_ptr<juce::AudioProcessorEditor> editor;
    } control;
    // Loaded into an already constructed Second, so every early ASSERT return below still runs its
    // cleanup.
    control.loaded = loadPlugin(Edition::control);
    ASSERT_NE(control.loaded.instance, nullptr) << control.loaded.error;
    control.loaded.instance->prepareToPlay(48000.0, 512);
    // The controller edition gets probes of its own; the helpers address each edition through the
    // probes passed to them.
    const BundleProbes controlProbes(Edition::control);
    ASSERT_TRUE(controlProbes.isAvailable());

    // ASSERTs inside this lambda return only from the lambda, which is why each call is followed
    // by a HasFatalFailure check.
    auto addCurrent = [&](const BundleProbes& probes, const juce::String& name) {
        const auto list = openLibrary(probes);
        ASSERT_TRUE(list.has_value()) << name;
        const auto add = findIn(probes, "LibBut", libButton(kAddCurrentId));
        ASSERT_TRUE(add.has_value());
        ASSERT_TRUE(click(*add));
        ASSERT_TRUE(nameAndOk(probes, list->window, name));
        ASSERT_TRUE(waitFor(probes, "HmsFile", [&](const Shown& s) { return s.text.contains(name); }).has_value())
            << name;
        const auto done =
            findIn(probes, "LibBut", [&](const Shown& s) { return s.window == list->window && s.name == "DONE"; });
        ASSERT_TRUE(done.has_value());
        ASSERT_TRUE(click(*done));
        // Only this edition's probes are asked, so the other edition's library window does not
        // count here.
        ASSERT_TRUE(Wait::until([&] { return ! findIn(probes, "HmsFile").has_value(); }, kPatienceMs, true))
            << "DONE hides the window";
    };

    step("instrument edition adds");
    addCurrent(*m_Probes, "From Instrument");
    ASSERT_FALSE(HasFatalFailure());

    step("controller edition adds");
    // Created and put on the desktop by hand at (60, 60), above the instrument edition's editor,
    // whose own opening is the fixture's.
    control.editor.reset(control.loaded.instance->createEditorIfNeeded());
    ASSERT_NE(control.editor, nullptr);
    control.editor->setTopLeftPosition(60, 60);
    control.editor->addToDesktop(0);
    control.editor->setVisible(true);
    ASSERT_TRUE(Wait::until(
        [&] {
            // Waits until the top bar's menu button shows and no AboutPanel is shown.
            return findIn(controlProbes, "AppSetBarBut").has_value() && ! findIn(controlProbes, "AboutPanel").has_value();
        },
        15000, true))
        << "the controller edition's editor";
    addCurrent(controlProbes, "From Control");
    ASSERT_FALSE(HasFatalFailure());

    step("both close");
    // Checked between the two closings, so the instrument edition's record is known to be in the
    // file before the controller edition writes it.
    closeEditor();
    EXPECT_TRUE(namesInLibraryFile().contains("From Instrument"));
    // Written as the editor is deleted.
    DesktopUser::closeEditor(control.editor);
    const auto names = namesInLibraryFile();
    EXPECT_TRUE(names.contains("From Instrument")) << names.joinIntoString(", ");
    EXPECT_TRUE(names.contains("From Control")) << names.joinIntoString(", ");
    // The file was deleted at the start, so exactly these two records must remain: neither
    // edition's write may drop the other's record.
    EXPECT_EQ(names.size(), 2);
}
