#include "EditorHostFixture.h"

// The library window of the instrument edition's editor in JUCE's VST3 hosting, used as a person
// uses it: opened from the top bar's menu button, a preset applied by a click on its row and one
// renamed through the question overlay, judged by what the host then reports of its programs.
namespace
{
// Row r's middle in the preset list, while the list shows its top.
juce::Point<int> rowCentre(const BundleProbes::Shown& list, int row)
{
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
    ASSERT_TRUE(Wait::until(
        [&] {
            list = find("Plugin_File");
            return list.has_value();
        },
        15000, true))
        << "the library window opens on the preset bank";
    ASSERT_NE(list->window, menuButton->window) << "a window of its own";
    const auto library = DesktopUser::windowBounds(list->window);
    EXPECT_EQ(library.getWidth(), 1000);
    EXPECT_EQ(library.getHeight(), 620);

    // A click on row 4 makes preset 3 the current host program: the host follows.
    ASSERT_TRUE(DesktopUser::clickOnScreen(DesktopUser::toScreen(list->window, rowCentre(*list, 3))));
    EXPECT_TRUE(Wait::until([&] { return instance().getCurrentProgram() == 3; }, 5000, true))
        << "the host's current program is " << instance().getCurrentProgram();
    const auto selected = find("Plugin_File");
    ASSERT_TRUE(selected.has_value());
    EXPECT_EQ(selected->value, 3);

    // RENAME, a new name typed into the overlay's field, OK.
    const auto rename = find("LibBut", [](const BundleProbes::Shown& s) { return s.name == "RENAME"; });
    ASSERT_TRUE(rename.has_value()) << "RENAME shows once a row is chosen";
    ASSERT_TRUE(DesktopUser::clickOnScreen(DesktopUser::toScreen(rename->window, rename->bounds.getCentre())));
    std::optional<BundleProbes::Shown> field;
    ASSERT_TRUE(Wait::until(
        [&] {
            field = find("NameField", [&](const BundleProbes::Shown& s) { return s.window == list->window; });
            return field.has_value();
        },
        5000, true));
    ASSERT_TRUE(DesktopUser::clickOnScreen(DesktopUser::toScreen(field->window, field->bounds.getCentre())));
    ASSERT_TRUE(DesktopUser::key("ctrl+a"));
    ASSERT_TRUE(DesktopUser::xdotool({ "type", "--delay", "30", "Renamed Pad" }));
    const auto ok = find("LibBut", [](const BundleProbes::Shown& s) { return s.name == "OK"; });
    ASSERT_TRUE(ok.has_value());
    ASSERT_TRUE(DesktopUser::clickOnScreen(DesktopUser::toScreen(ok->window, ok->bounds.getCentre())));

    EXPECT_TRUE(Wait::until([&] { return instance().getProgramName(3) == "Renamed Pad"; }, 5000, true))
        << "the host lists program 3 as \"" << instance().getProgramName(3) << "\"";
    EXPECT_EQ(instance().getCurrentProgram(), 3);

    // Looked at: the window after the rename.
    DesktopUser::pumpMessages(200);
    const auto shot = DesktopUser::grabWindow(list->window);
    juce::File(TERVIX_SNAPSHOT_DIR).getChildFile("library_window_in_host.png").deleteFile();
    juce::FileOutputStream out(juce::File(TERVIX_SNAPSHOT_DIR).getChildFile("library_window_in_host.png"));
    EXPECT_TRUE(out.openedOk() && juce::PNGImageFormat().writeImageToStream(shot, out));
}
