/*
 * Checks the text-question overlay: its default layout, how the captions and category number given
 * to showTextInp choose which buttons show and where they go, how a button press reaches
 * listeners, which presses count as an answer, and when the category box opens the category menu.
 * Each test builds its own overlay and drives it with PanelMouse presses. Answers are read back
 * from a CallLog through AnswerRecorder. Menus are read back from ScriptedMenus, which replaces
 * the menu runner for as long as it lives.
 */
#include <gtest/gtest.h>

#include "library/TextInputCont.h"
#include "params/ParDes.h"
#include "support/LibraryRecorders.h"
#include "support/PanelMouse.h"
#include "widgets/MenuRunner.h"

#include <utility>
#include <vector>

namespace
{
// Scripts the pop-up menus: answers with the given item id and keeps the items it was shown.
struct ScriptedMenus
{
    explicit ScriptedMenus(int answer)
    {
        // The runner captures this, so a ScriptedMenus must outlive every menu shown while it is
        // installed.
        MenuRunner::setRunner([this, answer](juce::PopupMenu& menu) {
            ++shown;
            items.clear();
            // Each item is kept as "id=text" so a test can check the first and last entries of the
            // category menu.
            for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
                items.add(juce::String(it.getItem().itemID) + "=" + it.getItem().text);
            // The tests use an answer of 0 where they mean the menu was dismissed with nothing
            // picked.
            return answer;
        });
    }
    // Clearing the runner on destruction stops a later test from calling into a destroyed object.
    ~ScriptedMenus() { MenuRunner::setRunner({}); }
    int shown = 0;
    juce::StringArray items;
};

// Buttons are always 100 by 34, so a case only has to give the position.
juce::Rectangle<int> at(int x, int y) { return { x, y, 100, 34 }; }
} // namespace

TEST(TextInputCont, BuildsWithOkAloneShownAndAnEmptyField)
{
    TextInputCont overlay;
    EXPECT_EQ(overlay.getWidth(), 600);
    EXPECT_EQ(overlay.getHeight(), 400);
    EXPECT_TRUE(overlay.m_OkButton.isVisible());
    EXPECT_FALSE(overlay.m_CancelButton.isVisible());
    EXPECT_FALSE(overlay.m_NoButton.isVisible());
    EXPECT_EQ(overlay.m_OkButton.getCaption(), "OK");
    EXPECT_EQ(overlay.m_CancelButton.getCaption(), "Cancel");
    EXPECT_EQ(overlay.m_NoButton.getCaption(), "NO");
    EXPECT_EQ(overlay.m_Category, -1);
    EXPECT_TRUE(overlay.m_Editor.isVisible());
    EXPECT_EQ(overlay.m_Editor.getText(), "");
}

TEST(TextInputCont, CaptionsChooseTheButtonsAndTheirRowAndTheCategoryBox)
{
    // W = 1001: the divisions truncate.
    const struct
    {
        const char* cancel; const char* ok; const char* no; int category;
        bool okShown, noShown, cancelShown;
        juce::Rectangle<int> okAt, noAt, cancelAt;
        const char* categoryText;
    } cases[] = {
        // The preset rename: OK and CANCEL side by side, no NO.
        { "CANCEL", "OK", "", -1, true, false, true, at(390, 116), {}, at(510, 116), "" },
        { "CANCEL", "YES", "NO", -1, true, true, true, at(330, 116), at(450, 116), at(570, 116), "" },
        // Only Cancel: it keeps its place beside the empty OK place.
        { "CANCEL", "", "", -1, false, false, true, {}, {}, at(510, 116), "" },
        // A category box moves the row down.
        { "CANCEL", "OK", "", 3, true, false, true, at(390, 136), {}, at(510, 136), "x" },
        { "", "", "OK", -1, false, true, false, {}, at(450, 116), {}, "" },
        // A category with no name: the box is shown empty.
        { "CANCEL", "OK", "", 40, true, false, true, at(390, 136), {}, at(510, 136), "" },
    };
    for (const auto& c : cases)
    {
        TextInputCont overlay;
        // With a width of 1001 the halvings lose a half pixel, for example the editor's x is (1001
        // - 280) / 2 = 360.
        overlay.setBounds(0, 0, 1001, 620);
        overlay.showTextInp("Question", "text", c.cancel, c.ok, c.no, c.category, 256, 5);
        const juce::String label = juce::String(c.cancel) + "/" + c.ok + "/" + c.no + " " + juce::String(c.category);
        EXPECT_EQ(overlay.m_OkButton.isVisible(), c.okShown) << label;
        EXPECT_EQ(overlay.m_NoButton.isVisible(), c.noShown) << label;
        EXPECT_EQ(overlay.m_CancelButton.isVisible(), c.cancelShown) << label;
        if (c.okShown)
        {
            EXPECT_EQ(overlay.m_OkButton.getBounds(), c.okAt) << label;
            EXPECT_EQ(overlay.m_OkButton.getCaption(), c.ok);
        }
        if (c.noShown)
        {
            EXPECT_EQ(overlay.m_NoButton.getBounds(), c.noAt) << label;
        }
        if (c.cancelShown)
        {
            EXPECT_EQ(overlay.m_CancelButton.getBounds(), c.cancelAt) << label;
            EXPECT_EQ(overlay.m_CancelButton.getCaption(), c.cancel);
        }
        // The box shows for any category of 0 or more, even one with no name, such as 40.
        EXPECT_EQ(overlay.m_ShowCategory, c.category >= 0) << label;
        EXPECT_EQ(overlay.m_Category, c.category) << label;
        // Of all the cases, only category 3 expects a name. Category 40 keeps its number but has
        // empty text.
        const auto expectedText = c.category == 3 ? ParDes::CategoryName(3).toUpperCase() : juce::String();
        EXPECT_EQ(overlay.m_CategoryText, expectedText) << label;
        EXPECT_EQ(overlay.m_Editor.getBounds(), juce::Rectangle<int>(360, 64, 280, 24));
        // The title spans the width less 20 on each side: 1001 - 40 = 961.
        EXPECT_EQ(overlay.m_Title.getBounds(), juce::Rectangle<int>(20, 24, 961, 30));
        EXPECT_EQ(overlay.m_Title.getText(), "Question");
        EXPECT_EQ(overlay.m_Editor.getText(), "text");
    }
}

TEST(TextInputCont, EachButtonAnswersWithTheQuestionsFlagWordAndActionLastListenerFirst)
{
    TextInputCont overlay, other;
    CallLog log;
    AnswerRecorder page(log, "page"), second(log, "second"), elsewhere(log, "elsewhere");
    overlay.addListener(&page);
    overlay.addListener(&second);
    // page is added twice, yet the expected strings show it told once per answer, after second,
    // which was added later.
    overlay.addListener(&page);
    // elsewhere listens to a different overlay, so it must never appear in the log.
    other.addListener(&elsewhere);
    overlay.setBounds(0, 0, 600, 400);
    overlay.setVisible(true);
    overlay.showTextInp("Rename", "Pad", "CANCEL", "OK", "NO", -1, 1280, 42);

    const struct { LibBut* button; const char* expected; } cases[] = {
        { &overlay.m_OkButton, "second:OK 1280/42 page:OK 1280/42" },
        { &overlay.m_NoButton, "second:NO 1280/42 page:NO 1280/42" },
        { &overlay.m_CancelButton, "second:CANCEL 1280/42 page:CANCEL 1280/42" },
    };
    for (const auto& c : cases)
    {
        // A single press, with no release, is enough to answer.
        PanelMouse(*c.button).press(10, 10);
        EXPECT_EQ(log.take(), c.expected);
        // The overlay changes nothing itself: still shown, same question.
        EXPECT_TRUE(overlay.isVisible());
        // The flag word and action given to showTextInp come back unchanged with every answer.
        EXPECT_EQ(overlay.m_FlagWord, 1280);
        EXPECT_EQ(overlay.m_Action, 42);
        EXPECT_EQ(overlay.m_Editor.getText(), "Pad");
    }
    // Ids that are no answer do nothing.
    overlay.LibBut_Clicked(&overlay.m_OkButton, LibBut::idRename);
    EXPECT_EQ(log.take(), "");

    // Return in the name field answers nothing.
    overlay.m_Editor.keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_EQ(log.take(), "");
    // Returning false means the overlay does not consume Return, so the key is passed on.
    EXPECT_FALSE(overlay.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
}

TEST(TextInputCont, OnlyAPressOfAClickBegunOnTheQuestionAnswersIt)
{
    // Each case: the presses after the question appeared, as (target, click count); what was told.
    enum Target { ok, background };
    const struct
    {
        std::vector<std::pair<Target, int>> presses;
        const char* told;
    } cases[] = {
        { { { ok, 1 } }, "page:OK 256/6" },
        // The second press of a double click whose first press came before the question.
        { { { ok, 2 } }, "" },
        { { { ok, 2 }, { ok, 3 } }, "" },
        // A click begun here, on the question's background or on the button, counts.
        { { { background, 1 }, { ok, 2 } }, "page:OK 256/6" },
        { { { ok, 1 }, { ok, 2 } }, "page:OK 256/6 page:OK 256/6" },
        { { { background, 2 }, { ok, 3 } }, "" },
    };
    for (const auto& c : cases)
    {
        // A fresh overlay for each case keeps a press from one case from counting in the next.
        TextInputCont overlay;
        CallLog log;
        AnswerRecorder page(log, "page");
        overlay.addListener(&page);
        overlay.setBounds(0, 0, 600, 400);
        overlay.showTextInp("Save the Current Library?", "", "CANCEL", "YES", "NO", -1, 256, 6);
        juce::String label;
        for (const auto& p : c.presses)
        {
            label << (p.first == ok ? " ok" : " background") << "x" << p.second;
            // The click count is passed as given. A count above 1 with no count-1 press since the
            // question acts like the rest of a double click that began before it.
            if (p.first == ok)
                PanelMouse(overlay.m_OkButton).press(10, 10, PanelMouse::left(), p.second);
            else
                PanelMouse(overlay).press(5, 300, PanelMouse::left(), p.second);
        }
        EXPECT_EQ(log.take(), c.told) << label;

        // A new question forgets the click begun on the last one.
        overlay.showTextInp("Append Programs?", "", "CANCEL", "YES", "NO", -1, 256, 5);
        // The question just shown has had no press yet, so this count-2 press belongs to an old
        // click and must be ignored.
        PanelMouse(overlay.m_OkButton).press(10, 10, PanelMouse::left(), 2);
        EXPECT_EQ(log.take(), "") << label;
    }
}

TEST(TextInputCont, TheCategoryBoxOpensTheCategoryMenuOnlyForAPressStrictlyInside)
{
    TextInputCont overlay;
    overlay.setBounds(0, 0, 600, 400);
    overlay.showTextInp("Program name:", "Pad", "CANCEL", "OK", "", 3, 1536, 0);
    // Box: x (600 - 280) / 2 = 160, y 94, 280 x 30.
    const struct { int x, y; int menus; } presses[] = {
        { 300, 110, 1 }, { 161, 95, 1 }, { 439, 123, 1 },
        { 160, 110, 0 }, { 300, 94, 0 }, { 440, 110, 0 }, { 300, 124, 0 }, { 300, 300, 0 },
    };
    // Each press gets its own ScriptedMenus, so shown counts the menus opened by that one press.
    for (const auto& p : presses)
    {
        ScriptedMenus menus(0);
        // The box spans x 160 to 440 and y 94 to 124. Only 161 to 439 and 95 to 123 lie strictly
        // inside, so the edge presses open nothing.
        PanelMouse(overlay).press(p.x, p.y);
        EXPECT_EQ(menus.shown, p.menus) << p.x << "," << p.y;
        if (p.menus == 1)
        {
            // Item ids are one more than the category numbers: id 1 names category 0 and id 26
            // names category 25.
            ASSERT_EQ(menus.items.size(), 26);
            EXPECT_EQ(menus.items[0], "1=" + ParDes::CategoryName(0));
            EXPECT_EQ(menus.items[25], "26=" + ParDes::CategoryName(25));
        }
    }
    // Dismissed: category and text stay.
    EXPECT_EQ(overlay.m_Category, 3);
    EXPECT_EQ(overlay.m_CategoryText, ParDes::CategoryName(3).toUpperCase());

    {
        ScriptedMenus menus(26);
        PanelMouse(overlay).press(300, 110);
        // Answer 26 picks category 25, which is the item id minus one, and the text is upper-cased
        // to match.
        EXPECT_EQ(overlay.m_Category, 25);
        EXPECT_EQ(overlay.m_CategoryText, ParDes::CategoryName(25).toUpperCase());
    }

    // Without a box, presses anywhere open nothing.
    overlay.showTextInp("Delete x ?", "", "CANCEL", "OK", "", -1, 1024, 0);
    // The answer 5 would change the category if a menu were shown, so the unchanged -1 also shows
    // that no menu ran.
    ScriptedMenus menus(5);
    for (const auto& p : presses)
        PanelMouse(overlay).press(p.x, p.y);
    EXPECT_EQ(menus.shown, 0);
    EXPECT_EQ(overlay.m_Category, -1);

    // A category with no name keeps its value when nothing is picked.
    overlay.showTextInp("Rename", "x", "CANCEL", "OK", "", 31, 1280, 0);
    {
        ScriptedMenus none(0);
        PanelMouse(overlay).press(300, 110);
        EXPECT_EQ(none.shown, 1);
    }
    // Dismissing the menu keeps category 31 even though it has no name.
    EXPECT_EQ(overlay.m_Category, 31);
}

TEST(TextInputCont, PaintsTheBoxWithTheCategoryOnlyWhileItIsShown)
{
    TextInputCont overlay;
    overlay.setBounds(0, 0, 600, 400);
    overlay.m_Editor.setVisible(false);
    overlay.showTextInp("Q", "", "CANCEL", "OK", "", -1, 0, 0);
    auto image = Snapshot(overlay);
    // With no category, a point inside the box area (160 to 440 by 94 to 124) still has the same
    // colour as the corner sampled below.
    EXPECT_EQ(image.getPixelAt(170, 100).getARGB(), 0xFF191919u);
    overlay.showTextInp("Q", "", "CANCEL", "OK", "", 2, 0, 0);
    image = Snapshot(overlay);
    // Once a category is shown, a point just inside the box's top-left corner takes the box's
    // colour instead.
    EXPECT_EQ(image.getPixelAt(162, 96).getARGB(), 0xFF272527u);
    EXPECT_EQ(image.getPixelAt(5, 390).getARGB(), 0xFF191919u);
}
