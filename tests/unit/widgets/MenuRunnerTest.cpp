#include <gtest/gtest.h>

#include "widgets/HmsFont.h"
#include "widgets/MenuRunner.h"

TEST(MenuRunner, TestRunnerPicksTheItemAndSeesTheMenu)
{
    juce::PopupMenu menu;
    menu.addItem(3, "Three");
    menu.addItem(7, "Seven");
    int itemsSeen = 0;
    MenuRunner::setRunner([&](juce::PopupMenu& shown) {
        for (juce::PopupMenu::MenuItemIterator it(shown); it.next();)
            ++itemsSeen;
        return 7;
    });
    EXPECT_EQ(MenuRunner::show(menu), 7);
    EXPECT_EQ(itemsSeen, 2);
    MenuRunner::setRunner([](juce::PopupMenu&) { return 0; });
    EXPECT_EQ(MenuRunner::show(menu), 0);
    MenuRunner::setRunner({});
}

TEST(HmsFont, LookFamiliesResolveToInstalledFonts)
{
    const auto names = juce::Font::findAllTypefaceNames();
    for (const char* family : {"Arial", "Calibri"})
    {
        const auto resolved = HmsFont::family(family);
        EXPECT_TRUE(names.contains(resolved, true)) << family << " -> " << resolved;
        EXPECT_EQ(HmsFont::get(family, 12.0f).getTypefaceName(), resolved);
    }
}
