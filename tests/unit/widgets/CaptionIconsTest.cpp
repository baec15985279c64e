/*
 * Drives the caption strip and the settings button through PanelMouse presses, moves and releases,
 * checking which listener calls follow, which icon is lit and what is drawn. A WinMovCan built
 * with all three flags set splits its 70 by 22 area into close, minimise and full-screen zones,
 * reporting 122, 120 and 121 to its winToolListeners only when press and release land in one zone.
 * One built with only the last flag closes on any release, and mixed flags give a strip that
 * neither lights, calls nor draws. AppSetBarBut broadcasts change code 128 on every release,
 * whatever the button and wherever it ends.
 */
#include <gtest/gtest.h>

#include "support/PanelMouse.h"
#include "widgets/AppSetBarBut.h"
#include "widgets/WinMovCan.h"

#include <utility>
#include <vector>

namespace
{
// Records each WIN_Action as a (listener name, action) pair into a vector shared by several logs,
// so the order in which listeners run can be compared in one list.
struct ActionLog : winToolListener
{
    ActionLog(std::vector<std::pair<int, int>>& calls, int name) : m_Calls(calls), m_Name(name) {}
    void WIN_Action(WinMovCan* strip, int action) override
    {
        m_Calls.push_back({ m_Name, action });
        // Kept so a test can check that the strip passes itself as the caller.
        m_Strip = strip;
    }
    std::vector<std::pair<int, int>>& m_Calls;
    int m_Name;
    WinMovCan* m_Strip = nullptr;
};

using Calls = std::vector<std::pair<int, int>>;

// Counts how many of the three lit flags are set; hover must keep this at one, and leaving must
// bring it to zero.
int litCount(const WinMovCan& s) { return (s.m_CloseLit ? 1 : 0) + (s.m_MinimiseLit ? 1 : 0) + (s.m_FullScreenLit ? 1 : 0); }
} // namespace

TEST(WinMovCan, ThreeIconClickActsOnlyWhenPressAndReleaseShareAZone)
{
    // Zones traced from the rows: close takes x 0 to 17, minimise 18 to 34, full screen 35 to the
    // right edge. A release outside the 70 by 22 bounds, or in a zone other than the press's,
    // gives 0, meaning no call is expected.
    const struct { int pressX, releaseX, releaseY, action; } cases[] = {
        { 25, 40, 8, 0 },     // minimise to full screen: nothing
        { 18, 34, 8, 120 },   // both ends of the minimise zone
        { 35, 35, 8, 121 },
        { 17, 17, 8, 122 },
        { 0, 0, 0, 122 },
        { 5, 5, 30, 0 },      // dragged out below the strip
        { 60, 71, 8, 0 },     // dragged out to the right
        { 60, 70, 22, 121 },  // on the far edge: still inside
    };
    for (const auto& c : cases)
    {
        Calls calls;
        ActionLog log(calls, 1);
        // A fresh strip per row, so no pressed state from the previous row carries over.
        WinMovCan strip(true, true, true);
        EXPECT_EQ(strip.getWidth(), 70);
        EXPECT_EQ(strip.getHeight(), 22);
        strip.addListener(&log);
        PanelMouse mouse(strip);
        mouse.press(c.pressX, 8);
        mouse.releaseAt(c.releaseX, c.releaseY);
        // With action 0 the log must stay empty; otherwise it must hold exactly one call, from
        // listener 1.
        EXPECT_EQ(calls, c.action == 0 ? Calls() : Calls({ { 1, c.action } })) << c.pressX << " -> " << c.releaseX;
        if (c.action != 0)
        {
            EXPECT_EQ(log.m_Strip, &strip);
        }
    }
}

TEST(WinMovCan, OneIconStripClosesWhereverTheReleaseIsAndListenersRunLastFirst)
{
    Calls calls;
    ActionLog a(calls, 1), b(calls, 2);
    WinMovCan strip(false, false, true);
    strip.addListener(&a);
    strip.addListener(&b);
    // Adding a a second time does not make it run twice: the expected list holds one call from
    // each listener, b's first.
    strip.addListener(&a);
    PanelMouse mouse(strip);
    mouse.press(50, 10);
    // Dragged far outside the strip, the release still closes, since the one-icon strip does not
    // check where the release lands.
    mouse.dragTo(300, -200);
    mouse.release();
    EXPECT_EQ(calls, Calls({ { 2, 122 }, { 1, 122 } }));

    // A strip with no listeners still records the zone of press and release, 121 for x 40, in its
    // public fields.
    WinMovCan lonely(true, true, true);
    PanelMouse lonelyMouse(lonely);
    lonelyMouse.press(40, 5);
    lonelyMouse.release();
    EXPECT_EQ(lonely.m_PressedAction, 121);
    EXPECT_EQ(lonely.m_ReleasedAction, 121);
}

TEST(WinMovCan, HoverLightsOneIconAtATimeAndLeavingUnlightsAll)
{
    WinMovCan strip(true, true, true);
    PanelMouse mouse(strip);
    const struct { int x; bool close, minimise, full; } moves[] = {
        { 3, true, false, false }, { 17, true, false, false }, { 18, false, true, false },
        { 34, false, true, false }, { 35, false, false, true }, { 10, true, false, false },
    };
    for (const auto& m : moves)
    {
        mouse.move(m.x, 8);
        EXPECT_EQ(strip.m_CloseLit, m.close) << m.x;
        EXPECT_EQ(strip.m_MinimiseLit, m.minimise) << m.x;
        EXPECT_EQ(strip.m_FullScreenLit, m.full) << m.x;
        EXPECT_EQ(litCount(strip), 1);
    }
    // Leaving the strip clears every lit flag, not just the one last lit.
    mouse.exit();
    EXPECT_EQ(litCount(strip), 0);

    WinMovCan single(false, false, true);
    PanelMouse singleMouse(single);
    singleMouse.move(60, 8);
    EXPECT_TRUE(single.m_CloseLit);
    EXPECT_EQ(litCount(single), 1);
}

TEST(WinMovCan, MixedFlagsMakeAnInertStrip)
{
    for (const auto& flags : { std::make_pair(true, false), std::make_pair(false, true) })
    {
        Calls calls;
        ActionLog log(calls, 1);
        WinMovCan strip(flags.first, flags.second, true);
        strip.addListener(&log);
        PanelMouse mouse(strip);
        mouse.move(5, 5);
        EXPECT_EQ(litCount(strip), 0);
        mouse.press(5, 5);
        mouse.release();
        EXPECT_TRUE(calls.empty());
        // Every pixel must be fully transparent: an inert strip draws none of its icons.
        const auto image = Snapshot(strip);
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                ASSERT_EQ(image.getPixelAt(x, y).getAlpha(), 0) << "drawn at " << x << "," << y;
    }
}

TEST(WinMovCan, LitIconIsDrawnFromTheLitImageAtItsOwnPlace)
{
    // Our own two-colour stand-ins for the icon images: unlit green, lit red.
    const auto filled = [](juce::Colour c) {
        juce::Image image(juce::Image::ARGB, 53, 17, true);
        juce::Graphics(image).fillAll(c);
        return image;
    };
    WinMovCan strip(true, true, true);
    // Flat fills of two colours let each pixel show which image it was drawn from.
    strip.m_ImageOff = filled(juce::Colour(0xFF00FF00));
    strip.m_ImageOn = filled(juce::Colour(0xFFFF0000));
    for (const float scale : { 1.0f, 1.5f })
    {
        // A fresh PanelMouse per scale hovers x 25, lighting minimise before each snapshot.
        PanelMouse(strip).move(25, 8);   // minimise
        const auto image = Snapshot(strip, scale);
        const auto at = [&](int x, int y) {
            // Logical coordinates are scaled to the snapshot's pixels, so at 1.5 the point (25,
            // 10) is read at (37, 15).
            return image.getPixelAt(static_cast<int>(x * scale), static_cast<int>(y * scale)).getARGB();
        };
        EXPECT_EQ(at(8, 10), 0xFF00FF00u) << scale;
        EXPECT_EQ(at(25, 10), 0xFFFF0000u) << scale;
        EXPECT_EQ(at(42, 10), 0xFF00FF00u) << scale;
        // The top 8 bits of the ARGB value are alpha; zero means nothing was drawn there.
        EXPECT_EQ(at(25, 0) >> 24, 0u) << "the icons start at y 2";
        EXPECT_EQ(at(60, 10) >> 24, 0u) << "nothing right of the icons";
    }
}

TEST(AppSetBarBut, EveryReleaseSendsCode128)
{
    struct Count : juce::ChangeListener
    {
        void changeListenerCallback(juce::ChangeBroadcaster* b) override
        {
            ++count;
            code = static_cast<AppSetBarBut*>(b)->m_ChangeCode;
        }
        int count = 0;
        int code = 0;
    } count;
    AppSetBarBut button;
    button.setBounds(6, 4, 36, 36);
    button.addChangeListener(&count);
    PanelMouse mouse(button);
    // A right-button press released far outside the bounds still counts as a release.
    mouse.press(10, 10, PanelMouse::right());
    mouse.releaseAt(500, 500);
    button.dispatchPendingMessages();
    EXPECT_EQ(count.count, 1);
    EXPECT_EQ(count.code, 128);
    mouse.click(3, 3);
    // Two clicks before dispatch give a single callback, since a ChangeBroadcaster merges pending
    // change messages.
    mouse.click(3, 3);
    button.dispatchPendingMessages();
    EXPECT_EQ(count.count, 2) << "pending messages coalesce";
    button.removeChangeListener(&count);

    for (const float scale : { 1.0f, 1.5f })
    {
        const auto image = Snapshot(button, scale);
        const auto at = [&](int x, int y) {
            return image.getPixelAt(static_cast<int>(x * scale), static_cast<int>(y * scale)).getARGB();
        };
        // At x 18, lines at y 9, 15 and 21 share one opaque colour, with transparent pixels
        // between them at y 12 and at x 4.
        for (const int y : { 9, 15, 21 })
            EXPECT_EQ(at(18, y), 0xFF999999u) << y << " at " << scale;
        EXPECT_EQ(at(18, 12) >> 24, 0u);
        EXPECT_EQ(at(4, 9) >> 24, 0u);
    }
}
