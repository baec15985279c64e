/*
 * Tests of HmsBut, a button that puts a child TextButton body over itself and paints its own
 * caption. They check the body's bounds and colours for each style and the listener walk a body
 * click starts: the last listener added is called first, each listener once, and the walk stops
 * when a listener deletes the button. Further tests cover presses on a dialog button's own bottom
 * rows and how the caption is drawn and cut. The helpers build a 46 x 16 button at (10, 3) with id
 * 99 and click the middle of its body.
 */
#include <gtest/gtest.h>

#include "support/PanelMouse.h"
#include "widgets/HmsBut.h"

#include <vector>

namespace
{
// Several logs share one order vector, which records the sequence in which listeners were called.
// m_Ids keeps the id of each button that called this log.
struct ClickLog : hmsbutChangeListener
{
    ClickLog(std::vector<int>& order, int name) : m_Order(order), m_Name(name) {}
    void HmsBut_Change(HmsBut* button) override
    {
        m_Order.push_back(m_Name);
        m_Ids.push_back(button->m_Id);
    }
    std::vector<int>& m_Order;
    int m_Name;
    std::vector<int> m_Ids;
};

std::unique_ptr<HmsBut> button(int style, int w = 46, int h = 16)
{
    // The true argument places the button at the given bounds. Passing false leaves the bounds
    // empty for the owner to set.
    auto b = std::make_unique<HmsBut>("FILE", 99, style);
    b->InitializeMe(10, 3, w, h, true);
    return b;
}

// A framework click on the body: press and release over it.
void clickBody(HmsBut& b)
{
    // The mouse is aimed at the child body, so the click goes through the body's own click path
    // rather than the HmsBut's.
    PanelMouse body(*b.m_Child);
    body.click(b.m_Child->getWidth() / 2, b.m_Child->getHeight() / 2);
}
} // namespace

// Styles 130 and 135 stretch the body 3 px above the button and past its bottom. Style 140 ends
// the body at y 14, leaving the button's bottom rows uncovered.
TEST(HmsBut, BodyCoversTheButtonAsItsStyleSays)
{
    const struct
    {
        int style;
        juce::Rectangle<int> body;
        juce::uint32 bodyColour, textColour;
        float fontHeight;
    } cases[] = {
        { 130, { 0, -3, 46, 22 }, 0xFFACAAAE, 0xFF000000, 12.0f },
        { 135, { 0, -3, 46, 22 }, 0xFFACAAAE, 0xFF000000, 12.0f },
        { 140, { 0, -5, 46, 19 }, 0xFF5A6163, 0xFFFFFFFF, 13.0f },
    };
    for (const auto& c : cases)
    {
        auto b = button(c.style);
        ASSERT_NE(b->m_Child, nullptr);
        EXPECT_EQ(b->getBounds(), juce::Rectangle<int>(10, 3, 46, 16));
        EXPECT_EQ(b->m_Child->getBounds(), c.body) << c.style;
        EXPECT_EQ(b->m_Child->findColour(juce::TextButton::buttonColourId).getARGB(), c.bodyColour);
        EXPECT_EQ(b->m_TextColour.getARGB(), c.textColour);
        EXPECT_EQ(b->m_FontHeight, c.fontHeight);
        EXPECT_TRUE(b->m_Child->isConnectedOnLeft() && b->m_Child->isConnectedOnRight());
        // The body carries no text and is connected on both sides. The caption comes from HmsBut's
        // own colour and font height.
        EXPECT_TRUE(b->m_Child->getButtonText().isEmpty());
    }
    HmsBut later("OK", 1, 140);
    later.InitializeMe(5, 5, 60, 20, false);
    EXPECT_TRUE(later.getBounds().isEmpty()) << "the owner places it";
}

TEST(HmsBut, ClickOfTheBodyCallsEachListenerOnceTheLastAddedFirst)
{
    std::vector<int> order;
    ClickLog a(order, 1), b(order, 2);
    auto but = button(130);
    clickBody(*but);   // no listeners: nothing happens
    but->addListener(&a);
    but->addListener(&b);
    // Adding a twice still gives one call. b, added last, is called first, so the order is {2, 1}.
    but->addListener(&a);
    clickBody(*but);
    EXPECT_EQ(order, std::vector<int>({ 2, 1 }));
    EXPECT_EQ(a.m_Ids, std::vector<int>({ 99 }));

    // Another button's click is not ours.
    juce::TextButton stranger;
    // A clicked notice from another button calls no listener.
    but->buttonClicked(&stranger);
    EXPECT_EQ(order.size(), 2u);

    // Presses that reach a command button's own area (none do in a window) are ignored.
    PanelMouse(*but).click(5, 15);
    EXPECT_EQ(order.size(), 2u);
    EXPECT_FALSE(but->m_Pressed);
}

TEST(HmsBut, DialogButtonPressedOnItsBottomRowsAndReleasedOutsideStillClicks)
{
    std::vector<int> order;
    ClickLog a(order, 1);
    auto but = button(140, 60, 20);
    but->addListener(&a);
    PanelMouse mouse(*but);
    // y 19 lies in the style 140 button's bottom rows, which no body covers. The press sets
    // m_Pressed, and a release far outside still counts as one click.
    mouse.press(30, 19);
    EXPECT_TRUE(but->m_Pressed);
    mouse.releaseAt(200, -50);
    EXPECT_FALSE(but->m_Pressed);
    EXPECT_EQ(order, std::vector<int>({ 1 }));
}

TEST(HmsBut, ListenerThatDeletesTheButtonEndsTheWalk)
{
    struct Closer : hmsbutChangeListener
    {
        std::unique_ptr<HmsBut> owned;
        int calls = 0;
        void HmsBut_Change(HmsBut*) override
        {
            ++calls;
            owned.reset();
        }
    };
    Closer first, second;
    second.owned = button(140, 60, 20);
    // second is called first, because it was added last. It destroys the button, so first is never
    // called.
    HmsBut* but = second.owned.get();
    but->addListener(&first);
    but->addListener(&second);
    PanelMouse mouse(*but);
    mouse.press(30, 19);
    mouse.release();
    EXPECT_EQ(second.calls, 1);
    EXPECT_EQ(first.calls, 0) << "the button was gone";
}

TEST(HmsBut, CaptionIsDrawnCentredOverTheBodyAndDialogRowsStayUncovered)
{
    for (const float scale : { 1.0f, 1.5f })
    {
        auto but = button(140, 60, 20);
        const auto image = Snapshot(*but, scale);
        const auto at = [&](int x, int y) {
            return image.getPixelAt(static_cast<int>(x * scale), static_cast<int>(y * scale));
        };
        // The bottom two rows belong to the button, which draws nothing there.
        EXPECT_EQ(at(2, 19).getAlpha(), 0) << scale;
        EXPECT_GT(at(2, 12).getAlpha(), 200) << scale;
        // Some caption pixel in the middle band is near white.
        bool white = false;
        for (int x = 15; x < 45 && ! white; ++x)
            for (int y = 5; y < 15 && ! white; ++y)
                white = at(x, y).getBrightness() > 0.85f;
        EXPECT_TRUE(white) << scale;
    }

    // A caption too wide is cut, not shortened with an ellipsis: it fills the button to both edges.
    HmsBut wide("ABCDEFGHIJKLMNOPQRSTUVWXYZ", 3, 130);
    wide.InitializeMe(0, 0, 40, 16, true);
    const auto image = Snapshot(wide);
    int darkLeft = 0, darkRight = 0;
    for (int y = 2; y < 14; ++y)
        for (int x = 0; x < 5; ++x)
        {
            darkLeft += image.getPixelAt(x, y).getBrightness() < 0.3f ? 1 : 0;
            darkRight += image.getPixelAt(39 - x, y).getBrightness() < 0.3f ? 1 : 0;
        }
    EXPECT_GT(darkLeft, 0);
    EXPECT_GT(darkRight, 0);
}
