/*
 * Checks LCD_Comp's static text and hit-test helpers against case tables, then a live component
 * driven by simulated clicks and a change log, then rendered images. The rendering checks sample
 * rectangles for a text colour or for any lit pixel, at scales 1 and 1.5. A failing case prints
 * its inputs.
 */
#include "DisplayWidgetFixture.h"

#include "widgets/LCD_Comp.h"

namespace
{
// Whether any pixel of the rectangle is close to the colour.
bool anyPixelNear(const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 40)
{
    // Clipping keeps a scaled rectangle that rounds past the image edge from reading outside the
    // image; an area wholly outside scans nothing and gives false.
    area = area.getIntersection(image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (near(image.getPixelAt(x, y), colour, tolerance))
                return true;
    return false;
}

// True if any pixel in the area is brighter than 0.25, so that anything drawn shows against the
// dark background; used both for presence and for absence.
bool anyLitPixel(const juce::Image& image, juce::Rectangle<int> area)
{
    area = area.getIntersection(image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (brightness(image.getPixelAt(x, y)) > 0.25f)
                return true;
    return false;
}
} // namespace

TEST(LCD_Comp, BankAndProgramText)
{
    // Banks 0-3 print as U1-U4 and banks 4-7 as F1-F4, and the program prints one higher: bank 5,
    // program 41 gives "F2 P 42".
    const struct
    {
        int bank, program;
        const char* text;
    } cases[] = {
        { 0, 0, "U1 P 1" }, { 4, 98, "F1 P 99" }, { 7, 0, "F4 P 1" }, { 5, 41, "F2 P 42" }, { 3, 98, "U4 P 99" },
        // No program selected (the device state's -1) or out of range: nothing rather than "U0 P 0".
        { -1, -1, "" },     { 8, 0, "" },         { 0, 99, "" },      { 2, -1, "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(LCD_Comp::ProgramText(c.bank, c.program), juce::String(c.text)) << c.bank << "/" << c.program;
}

TEST(LCD_Comp, ClickZonesInOrder)
{
    // Codes 1, 2 and 3 are zones and 0 is outside. The edge rows pin boundary pixels, so moving a
    // zone by one pixel fails a case.
    const struct
    {
        int x, y, code;
    } cases[] = {
        { 100, 10, 3 }, { 50, 10, 1 },  { 50, 30, 2 },  { 200, 30, 0 }, { 5, 10, 0 },
        // Edges: the category zone wins where it overlaps the program zone.
        { 77, 6, 3 },   { 76, 6, 1 },   { 112, 17, 3 }, { 113, 5, 0 },  { 10, 5, 1 },  { 10, 4, 0 },
        { 10, 18, 0 },  { 178, 37, 2 }, { 179, 37, 0 }, { 10, 26, 0 },  { 183, 17, 3 }, { 184, 17, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(LCD_Comp::ZoneAt(c.x, c.y), c.code) << c.x << "," << c.y;
}

TEST(LCD_Comp, ClicksReportTheZoneWithAnyButton)
{
    LCD_Comp lcd;
    // The zone coordinates and the rendering rectangles below assume this 217 x 46 size.
    EXPECT_EQ(lcd.getWidth(), 217);
    EXPECT_EQ(lcd.getHeight(), 46);
    ChangeLog log(lcd);
    PanelMouse mouse(lcd);

    mouse.click(50, 30);
    EXPECT_EQ(log.take(), std::vector<int>{ 2 });
    mouse.contextClick(100, 10);
    EXPECT_EQ(log.take(), std::vector<int>{ 3 });
    mouse.doubleClick(50, 10);
    EXPECT_EQ(log.take(), std::vector<int>{ 1 });

    // Outside the zones: no message, the last code stays.
    mouse.click(200, 30);
    mouse.click(5, 10);
    EXPECT_TRUE(log.take().empty());
    // The double click at (50, 10) set code 1, and the outside clicks left it unchanged.
    EXPECT_EQ(lcd.m_ChangeCode, 1);

    // Two clicks before delivery: one message, the later code.
    mouse.click(50, 30);
    // Both clicks land before the log takes anything, and only the later code 3 is seen.
    mouse.click(100, 10);
    EXPECT_EQ(log.take(), std::vector<int>{ 3 });
}

TEST(LCD_Comp, SetLcdAndSetNum)
{
    LCD_Comp lcd;
    lcd.Set_LCD(5, 41, 7, "Warm Pad", "Pads", "A + B", "(A)");
    EXPECT_EQ(lcd.m_ProgText, "F2 P 42");
    EXPECT_EQ(lcd.m_Category, 7);
    EXPECT_EQ(lcd.m_Bank, 5);
    EXPECT_EQ(lcd.m_Program, 41);

    // Set_Num changes only the bank, the program and their text; the other texts and the category
    // from Set_LCD stay.
    lcd.Set_Num(0, 0);
    EXPECT_EQ(lcd.m_ProgText, "U1 P 1");
    EXPECT_EQ(lcd.m_Bank, 0);
    EXPECT_EQ(lcd.m_Program, 0);
    EXPECT_EQ(lcd.m_NameText, "Warm Pad");
    EXPECT_EQ(lcd.m_CategoryText, "Pads");
    EXPECT_EQ(lcd.m_ModeText, "A + B");
    EXPECT_EQ(lcd.m_MarkText, "(A)");
    EXPECT_EQ(lcd.m_Category, 7);
}

TEST(LCD_Comp, TextsDrawnInTheirColoursAndPlaces)
{
    LCD_Comp lcd;
    lcd.Set_LCD(0, 0, 1, "Brass Section", "Brass", "A | B", "(A)");
    for (const float scale : { 1.0f, 1.5f })
    {
        SCOPED_TRACE(scale);
        const auto image = render(lcd, scale);
        ASSERT_NEAR(image.getWidth(), 217 * scale, 1.0);
        // Maps an unscaled rectangle into the rendered image and rounds outward: at 1.5, (9, 4,
        // 104, 14) covers 13.5 to 169.5 across, so it becomes 13 to 170.
        auto at = [scale](int x, int y, int w, int h) {
            return juce::Rectangle<float>(float(x), float(y), float(w), float(h)).transformedBy(
                juce::AffineTransform::scale(scale)).getSmallestIntegerContainer();
        };
        // The light grey text must appear in three places, the peach and the red texts in one
        // each.
        EXPECT_TRUE(anyPixelNear(image, at(9, 4, 104, 14), juce::Colour(0xffdddddd)));
        EXPECT_TRUE(anyPixelNear(image, at(9, 26, 140, 16), juce::Colour(0xffdddddd)));
        EXPECT_TRUE(anyPixelNear(image, at(150, 5, 57, 13), juce::Colour(0xffdddddd)));
        EXPECT_TRUE(anyPixelNear(image, at(156, 26, 30, 12), juce::Colour(0xffffc2a6)));
        EXPECT_TRUE(anyPixelNear(image, at(190, 26, 20, 12), juce::Colour(0xffff5e5e)));
        // Between the program text and the category, and under the name: nothing drawn.
        EXPECT_FALSE(anyLitPixel(image, at(60, 4, 20, 12)));
    }
}

TEST(LCD_Comp, LongNameIsCutWithAnEllipsis)
{
    LCD_Comp lcd;
    lcd.Set_LCD(0, 0, 0, "An Extremely Long Program Name That Never Ends", "", "", "");
    const auto image = render(lcd);
    // At scale 1 the cut name reaches x 179, but nothing is drawn from x 181 to the right edge.
    EXPECT_TRUE(anyLitPixel(image, { 150, 26, 29, 16 }));
    EXPECT_FALSE(anyLitPixel(image, { 181, 20, 36, 26 }));
}
