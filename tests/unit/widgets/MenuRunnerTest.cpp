/*
 * Checks that MenuRunner::show hands the menu to whichever runner is installed and returns that
 * runner's id. It also checks that HmsFont resolves look families to installed typefaces.
 */
#include <gtest/gtest.h>

#include "widgets/HmsFont.h"
#include "widgets/MenuRunner.h"

#include <vector>

TEST(MenuRunner, TestRunnerPicksTheItemAndSeesTheMenu)
{
    juce::PopupMenu menu;
    menu.addItem(3, "Three");
    menu.addItem(7, "Seven");
    int itemsSeen = 0;
    // The runner gets the menu itself, so it can walk its two items, and its return value is what
    // show returns.
    MenuRunner::setRunner([&](juce::PopupMenu& shown) {
        for (juce::PopupMenu::MenuItemIterator it(shown); it.next();)
            ++itemsSeen;
        return 7;
    });
    EXPECT_EQ(MenuRunner::show(menu), 7);
    EXPECT_EQ(itemsSeen, 2);
    MenuRunner::setRunner([](juce::PopupMenu&) { return 0; });
    EXPECT_EQ(MenuRunner::show(menu), 0);

    // A runner that asks sees where the menu is attached; the plain one still works beside it.
    juce::Component anchor;
    std::vector<juce::Component*> targets;
    // After a targeted runner is installed, both show calls go through it, and the call without a
    // component passes nullptr.
    MenuRunner::setTargetedRunner([&](juce::PopupMenu&, juce::Component* target) {
        targets.push_back(target);
        return 3;
    });
    EXPECT_EQ(MenuRunner::show(menu, &anchor), 3);
    EXPECT_EQ(MenuRunner::show(menu), 3);
    EXPECT_EQ(targets, (std::vector<juce::Component*> { &anchor, nullptr }));
    // Both lambdas capture locals by reference, so an empty runner is set before those locals go
    // out of scope.
    MenuRunner::setRunner({});
}

TEST(HmsFont, LookFamiliesResolveToInstalledFonts)
{
    const auto names = juce::Font::findAllTypefaceNames();
    for (const char* family : {"Arial", "Calibri"})
    {
        // The resolved name must be in the system's typeface list, and get must build its font
        // with that same name.
        const auto resolved = HmsFont::family(family);
        EXPECT_TRUE(names.contains(resolved, true)) << family << " -> " << resolved;
        EXPECT_EQ(HmsFont::get(family, 12.0f).getTypefaceName(), resolved);
    }
}
