#include <gtest/gtest.h>

#include "editor/EditorPanel.h"
#include "device/FileMan.h"
#include "library/HmsFile.h"
#include "library/LibBut.h"
#include "library/LibClass.h"
#include "library/Lib_Manager_Comp.h"
#include "library/Lib_Manager_Win.h"
#include "library/Plugin_Bank.h"
#include "library/Plugin_File.h"
#include "mainwindow/MainComp.h"
#include "support/Artefacts.h"
#include "support/PanelMouse.h"
#include "support/ProcessorFixture.h"
#include "widgets/AppSetBarBut.h"
#include "widgets/KeyPlayClass.h"
#include "widgets/WinMovCan.h"

#include <atomic>
#include <memory>

class LibraryWindow : public ProcessorFixture
{
protected:
    LibraryWindow()
    {
        m_Main = std::make_unique<MainComp>(&processor());
        m_Main->Constuct();
        // What the opening posted (its poll's update) is delivered before a test begins: a marker
        // posted now comes after it in JUCE's first-in, first-out queue.
        EXPECT_TRUE(Wait::posted()) << "the message loop did not run";
    }
    ~LibraryWindow() override { m_Main.reset(); }

    // The top bar's menu button, clicked.
    Lib_Manager_Win* openFromMenuButton()
    {
        PanelMouse(*m_Main->m_Editor->m_MenuButton).click(10, 10);
        // The button's change message reaches the main window from the message loop.
        EXPECT_TRUE(Wait::until(
            [this] { return m_Main->m_LibraryWindow != nullptr && m_Main->m_LibraryWindow->isVisible(); }, 10000, true))
            << "the library window did not open";
        return m_Main->m_LibraryWindow.get();
    }
    Lib_Manager_Comp& content() { return *m_Main->m_LibraryWindow->m_Content; }

    std::unique_ptr<MainComp> m_Main;
};

TEST_F(LibraryWindow, OpensCentredOnThePresetBankWithTheHostProgramInView)
{
    state().m_HostProgram = 98;
    auto* window = openFromMenuButton();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isAlwaysOnTop());
    EXPECT_EQ(window->getWidth(), 1000);
    EXPECT_EQ(window->getHeight(), 620);
    const auto screen = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    if (screen != nullptr)
    {
        EXPECT_LE(std::abs(window->getBounds().getCentreX() - screen->userArea.getCentreX()), 1);
    }
    EXPECT_EQ(content().getBounds(), juce::Rectangle<int>(0, 0, 1000, 620));
    EXPECT_EQ(content().m_PageTitle, "PRESET BANK");

    auto& page = *content().m_PresetPage;
    EXPECT_EQ(page.getBounds(), juce::Rectangle<int>(0, 50, 1000, 528));
    EXPECT_EQ(page.m_List->m_SelectedRow, 98);
    EXPECT_EQ(page.m_List->m_TopRow, 84);
    EXPECT_EQ(content().m_Caption->getBounds(), juce::Rectangle<int>(2, 3, 54, 22));

    // Looked at: the window as the musician sees it.
    WritePng(content().createComponentSnapshot(content().getLocalBounds()),
             ArtefactsBesideBinary().getChildFile("library_window_preset_bank.png"));
}

TEST_F(LibraryWindow, CloseIconAndDoneHideItAndTheMenuButtonBringsTheSameWindowBack)
{
    auto* window = openFromMenuButton();
    ASSERT_NE(window, nullptr);
    auto& page = *content().m_PresetPage;
    PanelMouse(*page.m_List).click(100, 5 * 34 + 10);

    // The close icon: one icon, a click anywhere on the strip.
    PanelMouse(*content().m_Caption).click(8, 10);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(openFromMenuButton(), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(page.m_List->m_SelectedRow, 5) << "the page is as it was left";

    // DONE on the page.
    page.m_Buttons.getLast()->Press();
    EXPECT_FALSE(window->isVisible());
    openFromMenuButton();

    // A double click on a row applies it and hides the window.
    PanelMouse(*page.m_List).doubleClick(100, 7 * 34 + 10);
    EXPECT_EQ(state().m_HostProgram.load(), 7);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(LibraryWindow, TheTitleStripDragsTheWindow)
{
    auto* window = openFromMenuButton();
    ASSERT_NE(window, nullptr);
    for (const auto& [pressY, moves] : { std::pair<int, bool>{ 19, true }, { 4, true }, { 20, false }, { 300, false } })
    {
        const auto before = window->getPosition();
        PanelMouse mouse(content());
        mouse.press(500, pressY);
        // The content moves with the window: the pointer is reported where it now is in it.
        content().mouseDrag(mouse.event({ 530, pressY + 10 }, 1));
        mouse.release();
        EXPECT_EQ(window->getPosition(), before + (moves ? juce::Point<int>(30, 10) : juce::Point<int>()))
            << "press at y " << pressY;
    }
}

TEST_F(LibraryWindow, TheKeyPlayerStripDragsTheWindowFromAnywhereOnIt)
{
    auto* window = openFromMenuButton();
    ASSERT_NE(window, nullptr);
    auto& strip = *content().m_KeyPlayer;
    EXPECT_EQ(strip.getBounds(), juce::Rectangle<int>(100, 4, 200, 20));
    EXPECT_EQ(strip.m_Mode, 101);
    const auto before = window->getPosition();
    PanelMouse mouse(strip);
    mouse.press(150, 19);
    // The strip moves with the window: the pointer is reported where it now is on it.
    strip.mouseDrag(mouse.event({ 130, 12 }, 1));
    mouse.release();
    EXPECT_EQ(window->getPosition(), before + juce::Point<int>(-20, -7));
}

TEST_F(LibraryWindow, TabsSwitchPagesAndTheHostProgramIsSelectedAgain)
{
    openFromMenuButton();
    auto& page = *content().m_PresetPage;
    content().m_Tabs[1]->Press();
    EXPECT_EQ(content().m_PageTitle, "LIBRARY");
    EXPECT_FALSE(page.isVisible());

    state().m_HostProgram = 40;
    content().m_Tabs[0]->Press();
    EXPECT_EQ(content().m_PageTitle, "PRESET BANK");
    EXPECT_TRUE(page.isVisible());
    EXPECT_EQ(page.getBounds(), juce::Rectangle<int>(0, 50, 1000, 528));
    EXPECT_EQ(page.m_List->m_SelectedRow, 40);
    EXPECT_EQ(page.m_List->m_TopRow, 40);

    // Help texts of hovered buttons reach the window's help line.
    auto* load = page.m_Buttons[0];
    load->mouseEnter(PanelMouse(*load).event({ 5, 5 }, 0));
    EXPECT_EQ(page.m_HelpLabel->getText(), "Load preset or preset bank from files.");
    load->mouseExit(PanelMouse(*load).event({ 5, 5 }, 0));
    EXPECT_EQ(page.m_HelpLabel->getText(), "");
}

TEST_F(LibraryWindow, ClosingTheEditorDeletesTheWindow)
{
    auto* window = openFromMenuButton();
    ASSERT_NE(window, nullptr);
    juce::Component::SafePointer<juce::Component> alive(window);
    m_Main.reset();
    EXPECT_EQ(alive, nullptr);
}

TEST_F(LibraryWindow, TheLibraryPageStartsFromTheDefaultLibraryFile)
{
    // Default file -> records in the library when LIBRARY is first shown.
    // The first programs of the first factory bank.
    auto libraryFile = [this](int records, int extra) {
        juce::MemoryBlock file;
        file.append("Mopho  Libr >", 13);
        for (int r = 0; r < records; ++r)
        {
            const auto record = state().m_Banks[4]->GetDataM(r);
            file.append(record.getData(), record.getSize());
        }
        file.append("< Mopho  Libr", 13);
        file.setSize(file.getSize() + static_cast<size_t>(extra), true);
        return file;
    };
    const struct
    {
        bool present;
        juce::MemoryBlock content;
        int records;
    } cases[] = {
        { false, {}, 0 },
        { true, libraryFile(3, 0), 3 },
        { true, libraryFile(40, 0), 40 },
        { true, libraryFile(0, 1036 - 26), 0 },   // 1036 bytes: too short for a record
    };
    for (const auto& c : cases)
    {
        const auto file = FileMan::DefaultObjectLib();
        file.deleteFile();
        if (c.present)
        {
            file.getParentDirectory().createDirectory();
            file.replaceWithData(c.content.getData(), c.content.getSize());
        }
        m_Main = std::make_unique<MainComp>(&processor());
        m_Main->Constuct();
        openFromMenuButton();
        EXPECT_EQ(content().m_LibraryPage, nullptr) << "built on its first showing";
        content().m_Tabs[1]->Press();
        ASSERT_NE(content().m_LibraryPage, nullptr);
        auto& page = *content().m_LibraryPage;
        EXPECT_TRUE(page.isVisible());
        EXPECT_EQ(page.getBounds(), juce::Rectangle<int>(0, 50, 1000, 528));
        EXPECT_EQ(page.m_List->LIB.size(), c.records);
        EXPECT_EQ(page.m_List->rowCount(), c.records);
        EXPECT_FALSE(content().m_PresetPage->isVisible());
        if (c.records == 0 || c.records == 40)
            WritePng(content().createComponentSnapshot(content().getLocalBounds()),
                     ArtefactsBesideBinary().getChildFile("library_window_library_" + juce::String(c.records) + ".png"));

        // DONE of the library page hides the window too.
        page.doneButton()->Press();
        EXPECT_FALSE(m_Main->m_LibraryWindow->isVisible());
        m_Main.reset();
    }
}
