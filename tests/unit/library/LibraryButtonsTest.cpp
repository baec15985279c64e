/*
 * Drives the library's LibBut buttons, the CatContainer category selector and SimpleLabel through
 * PanelMouse events and Snapshot images, and checks listener calls through CallLog recorders,
 * layout bounds and drawn pixels. LibBut must call its listeners at press time, last added first
 * and once each, and must stop once a listener deletes it. A category button reports only when
 * pending messages are dispatched, and only for a release inside it. Drawing checks count pixels
 * near a colour rather than compare whole images.
 */
#include <gtest/gtest.h>

#include "library/CatContainer.h"
#include "library/LibBut.h"
#include "library/SimpleLabel.h"
#include "params/ParDes.h"
#include "support/LibraryRecorders.h"
#include "support/PanelMouse.h"

namespace
{
// Pixels of a caption colour anywhere in the image.
int pixelsNear(const juce::Image& image, juce::Colour colour, int tolerance = 8)
{
    // A pixel counts when its red, green and blue each lie within tolerance of the colour and its
    // alpha is above 200, so faint or transparent pixels are left out.
    int n = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto p = image.getPixelAt(x, y);
            if (std::abs(p.getRed() - colour.getRed()) <= tolerance
                && std::abs(p.getGreen() - colour.getGreen()) <= tolerance
                && std::abs(p.getBlue() - colour.getBlue()) <= tolerance && p.getAlpha() > 200)
                ++n;
        }
    return n;
}

// Deletes the button it is told about: a dialog closing on its own button.
struct Deleter : LibButListener
{
    // Owns the button, so the reset inside the click callback destroys the button while it is
    // still calling its listeners.
    std::unique_ptr<LibBut> button;
    void LibBut_Clicked(LibBut*, int) override { button.reset(); }
    void LibBut_Enter(LibBut*, int) override {}
    void LibBut_Exit(LibBut*, int) override {}
};
} // namespace

TEST(LibBut, PressEnterAndExitReachEveryListenerOnceLastAddedFirst)
{
    LibBut button("LOAD", LibBut::idLoadLibrary, 12.0f);
    // Built from caption, id and font size alone, the button comes out 60 by 40.
    EXPECT_EQ(button.getWidth(), 60);
    EXPECT_EQ(button.getHeight(), 40);
    CallLog log;
    LibButRecorder first(log, "a"), second(log, "b");
    button.addListener(&first);
    button.addListener(&second);
    button.addListener(&first);   // already listed: no second call

    PanelMouse mouse(button);
    // Listeners run last added first: b, then a, and a only once despite being added twice.
    mouse.press(10, 10);
    // The press acts at once; a release far outside takes nothing back and adds nothing.
    EXPECT_EQ(log.take(), "b:clicked 1319 a:clicked 1319");
    mouse.releaseAt(500, 500);
    EXPECT_EQ(log.take(), "");

    // Enter and exit are called directly rather than through PanelMouse; the exit point lies
    // outside the 60-wide button.
    button.mouseEnter(mouse.event({ 5, 5 }, 0));
    button.mouseExit(mouse.event({ 70, 5 }, 0));
    EXPECT_EQ(log.take(), "b:enter 1319 a:enter 1319 b:exit 1319 a:exit 1319");
}

TEST(LibBut, AListenerThatDeletesTheButtonEndsTheCalls)
{
    CallLog log;
    LibButRecorder before(log, "never");
    Deleter deleter;
    deleter.button = std::make_unique<LibBut>("OK", LibBut::idOk, 12.0f);
    deleter.button->addListener(&before);
    deleter.button->addListener(&deleter);   // called first, deletes the button
    PanelMouse mouse(*deleter.button);
    // The Deleter is called first; since the log stays empty, the earlier listener is never called
    // once the button is gone.
    mouse.press(5, 5);
    EXPECT_EQ(deleter.button, nullptr);
    EXPECT_EQ(log.take(), "");
}

TEST(LibBut, DrawsItsImagesAndACaptionOnlyWhenItHasOne)
{
    const juce::Colour captionColour(0xfff7f7f7);
    for (const juce::String caption : { "", "ADD CURRENT" })
    {
        LibBut button(caption, LibBut::idAddCurrent, 12.0f);
        button.setSize(100, 34);
        const auto image = Snapshot(button);
        // The body covers the band y 5..28 across the button; above and below it nothing is drawn.
        EXPECT_GT(image.getPixelAt(50, 16).getAlpha(), 200) << caption;
        // x 97 shows the body reaches close to the right edge of the 100-wide button.
        EXPECT_GT(image.getPixelAt(97, 16).getAlpha(), 200) << caption;
        EXPECT_EQ(image.getPixelAt(50, 2).getAlpha(), 0) << caption;
        EXPECT_EQ(image.getPixelAt(50, 31).getAlpha(), 0) << caption;
        if (caption.isEmpty())
            EXPECT_EQ(pixelsNear(image, captionColour), 0);
        else
            EXPECT_GT(pixelsNear(image, captionColour), 20);
    }
}

TEST(CatContainer, ButtonsAreCaptionedAndPlacedInFourColumnsWithCountsBelow)
{
    CatContainer selector;
    // Twenty-seven category buttons, each with a count label below it.
    ASSERT_EQ(selector.m_Buttons.size(), 27);
    ASSERT_EQ(selector.m_Counts.size(), 27);
    // Four columns 110 apart; rows step 46, an 18-high button, an 18-high count and 10 pixels
    // between.
    EXPECT_EQ(selector.getBounds(), juce::Rectangle<int>(0, 0, 440, 380));

    // Index 4*row + column: 24 is row 6 column 0 at y 276 = 6*46, 25 is column 1, and 26 sits in
    // column 3 at x 330, with column 2 left empty.
    const struct { int index; const char* caption; int x, y; } cases[] = {
        { 0, "-----", 0, 0 },          { 1, "KEYS", 110, 0 },  { 3, "", 330, 0 },
        { 4, "", 0, 46 },              { 24, "", 0, 276 },     { 25, "ARPEGGIATOR", 110, 276 },
        { 26, "LIST ALL", 330, 276 },
    };
    for (const auto& c : cases)
    {
        const auto* b = selector.m_Buttons[c.index];
        EXPECT_EQ(b->getBounds(), juce::Rectangle<int>(c.x, c.y, 100, 18)) << c.index;
        EXPECT_EQ(selector.m_Counts[c.index]->getBounds(), juce::Rectangle<int>(c.x, c.y + 18, 100, 18)) << c.index;
        EXPECT_EQ(b->m_Index, c.index);
        // An empty caption here means the name comes from ParDes, checked below.
        if (*c.caption != 0)
        {
            EXPECT_EQ(b->m_Caption, c.caption) << c.index;
        }
        EXPECT_TRUE(b->isVisible());
    }
    // Every other category button carries its category name in capitals.
    for (const int i : { 3, 4, 24 })
    {
        EXPECT_TRUE(ParDes::CategoryName(i).isNotEmpty());
        EXPECT_EQ(selector.m_Buttons[i]->m_Caption, ParDes::CategoryName(i).toUpperCase());
    }
    // Nothing lies at the place before "LIST ALL".
    for (const auto* b : selector.m_Buttons)
        EXPECT_FALSE(b->getBounds().intersects(juce::Rectangle<int>(220, 276, 100, 36))) << b->m_Index;
}

TEST(CatContainer, AReleaseInsideAButtonChoosesItsCategoryOnceAfterTheMessageArrives)
{
    CatContainer selector;
    CallLog log;
    CategoryRecorder recorder(log);
    selector.addListener(&recorder);
    // Added twice, yet every choice below reaches it once.
    selector.addListener(&recorder);

    // Release points in the button's own coordinates on a 100 by 18 button: (0, 0) and (100, 18)
    // still choose, while x 101, y -1 and y 19 choose nothing.
    const struct { int index; int releaseX, releaseY; const char* expected; } cases[] = {
        { 0, 50, 9, "category 0" },      { 26, 100, 18, "category 26" }, { 7, 0, 0, "category 7" },
        { 5, 101, 9, "" },               { 5, 50, -1, "" },              { 12, 50, 19, "" },
    };
    for (const auto& c : cases)
    {
        auto* b = selector.m_Buttons[c.index];
        PanelMouse mouse(*b);
        mouse.press(50, 9);
        EXPECT_TRUE(b->isPressed());
        mouse.releaseAt(c.releaseX, c.releaseY);
        EXPECT_FALSE(b->isPressed()) << c.index;
        EXPECT_EQ(log.take(), "") << "nothing before the message loop";
        // The choice is posted as a message and reaches listeners only when pending messages are
        // dispatched.
        b->dispatchPendingMessages();
        EXPECT_EQ(log.take(), c.expected) << c.index << " at " << c.releaseX << "," << c.releaseY;
    }

    // A release without a press does nothing.
    PanelMouse mouse(*selector.m_Buttons[2]);
    mouse.release();
    selector.m_Buttons[2]->dispatchPendingMessages();
    EXPECT_EQ(log.take(), "");
}

TEST(CatContainer, HoverAndPressDarkenTheButtonAndThePressWhitensTheCaption)
{
    CatContainer selector;
    auto& b = *selector.m_Buttons[1];
    PanelMouse mouse(b);
    const auto plain = Snapshot(b);
    b.mouseEnter(mouse.event({ 5, 5 }, 0));
    const auto hovered = Snapshot(b);
    mouse.press(5, 5);
    const auto pressed = Snapshot(b);
    mouse.releaseAt(300, 300);
    b.mouseExit(mouse.event({ 300, 300 }, 0));
    const auto after = Snapshot(b);

    // Compares one pixel's brightness across the four looks.
    const auto at = [](const juce::Image& i) { return i.getPixelAt(2, 9).getBrightness(); };
    EXPECT_LT(at(hovered), at(plain));
    EXPECT_LT(at(pressed), at(hovered));
    EXPECT_EQ(at(after), at(plain)) << "released outside and left: the plain look again";
    EXPECT_EQ(pixelsNear(plain, juce::Colours::white), 0);
    // White appears only in the pressed look, from the whitened caption.
    EXPECT_GT(pixelsNear(pressed, juce::Colours::white), 5);
}

TEST(SimpleLabel, DrawsItsTextOnItsBackgroundAndCutsALongTextShort)
{
    SimpleLabel label(juce::Colour(0xff373535), juce::Colour(0xffffffff), 16.0f, 1, juce::Justification::left);
    label.setSize(200, 20);
    auto image = Snapshot(label);
    // With no text set nothing white is drawn, and the far corner keeps the background colour.
    EXPECT_EQ(pixelsNear(image, juce::Colours::white), 0);
    EXPECT_EQ(image.getPixelAt(199, 19).getARGB(), 0xff373535u);

    // Text wider than the label ends in an ellipsis: its last lit columns hold only the dots, low
    // on the line, where a cut capital letter would reach up to the cap height.
    label.m_Text = juce::String::repeatedString("WIDE TEXT ", 10);
    image = Snapshot(label);
    const auto lit = [&](int x, int y) { return image.getPixelAt(x, y).getBrightness() > 0.6f; };
    int rightmost = -1;
    for (int x = 0; x < image.getWidth(); ++x)
        for (int y = 0; y < image.getHeight(); ++y)
            if (lit(x, y))
                rightmost = x;
    // The text must reach past x 150, so the columns scanned next are the line's end.
    ASSERT_GT(rightmost, 150);
    int topmost = 99;
    for (int x = rightmost - 2; x <= rightmost; ++x)
        for (int y = 0; y < image.getHeight(); ++y)
            if (lit(x, y))
                topmost = std::min(topmost, y);
    // No lit pixel in rows 0-11 of the last three lit columns, so they hold only the low dots of
    // the ellipsis.
    EXPECT_GT(topmost, 11) << "the end of the line is a dot";
}
