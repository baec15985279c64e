/*
 * Tests two key strips. ZoneKeyClass is a 269 x 18 strip shaded from its split key's x to the
 * right. ZoneKeyClassB picks a key on presses and drags and shades to the left of its shown key.
 * The static KeyX maps a key and scale to an x position, and KeyAt maps a pointer x back to a key.
 * Mouse actions go through PanelMouse, ChangeLog collects the codes each strip sends, and drawing
 * is judged from rendered pixels.
 */
#include "DisplayWidgetFixture.h"

#include "support/OnScreen.h"
#include "widgets/ZoneKeyClass.h"
#include "widgets/ZoneKeyClassB.h"

#include <functional>

// Positions follow tables rather than a straight line: on the small strip key 11 sits at 26 and
// key 12 at 25. Scaling multiplies and truncates, so key 61 at 1.5 gives 129 x 1.5 = 193.5, stored
// as 193, and 250 x 1.5 = 375.
TEST(ZoneKeyStrips, KeyPositionsFromTheOctaveTables)
{
    const struct
    {
        int key;
        float scale;
        int small, large;
    } cases[] = {
        { 0, 1.0f, 0, 0 },      { 60, 1.0f, 125, 245 },   { 61, 1.0f, 129, 250 },  { 50, 1.0f, 106, 204 },
        { 11, 1.0f, 26, 43 },   { 12, 1.0f, 25, 49 },     { 127, 1.0f, 266, 519 }, { 60, 0.8f, 100, 196 },
        { 61, 1.5f, 193, 375 },
        // Keys outside 0-127 are taken at the nearest end.
        { -5, 1.0f, 0, 0 },     { 400, 1.0f, 266, 519 },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(ZoneKeyClass::KeyX(c.key, c.scale), c.small) << c.key << " at " << c.scale;
        EXPECT_EQ(ZoneKeyClassB::KeyX(c.key, c.scale), c.large) << c.key << " at " << c.scale;
    }
}

// KeyAt clamps nothing: x 600 gives 150 and x -10 gives -3. Keeping keys within 0-127 is left to
// the press and drag handling tested below.
TEST(ZoneKeyStrips, PointerPositionToKey)
{
    ZoneKeyClassB strip;
    const struct
    {
        int x, key;
    } cases[] = { { 0, 0 }, { 3, 0 }, { 4, 1 }, { 200, 50 }, { 504, 126 }, { 506, 127 }, { 600, 150 }, { -1, -1 }, { -10, -3 } };
    for (const auto& c : cases)
        EXPECT_EQ(strip.KeyAt(c.x), c.key) << c.x;
}

TEST(ZoneKeyStrips, SmallStripReportsAReleaseInsideOnly)
{
    ZoneKeyClass strip;
    EXPECT_EQ(strip.getWidth(), 269);
    EXPECT_EQ(strip.getHeight(), 18);
    strip.m_ChangeCode = 5;
    ChangeLog log(strip);
    PanelMouse mouse(strip);

    // Pressing and dragging report nothing; only the release inside the strip reports, once.
    mouse.press(100, 9);
    mouse.dragTo(120, 9);
    EXPECT_TRUE(log.take().empty());
    mouse.release();
    EXPECT_EQ(log.take(), std::vector<int>{ 0 });

    // Each point is one past an edge of the 269 x 18 strip, so a release just outside reports
    // nothing.
    for (const auto& outside : { juce::Point<int>(-1, 9), { 270, 9 }, { 100, -1 }, { 100, 19 } })
    {
        mouse.press(100, 9);
        mouse.releaseAt(outside.x, outside.y);
        EXPECT_TRUE(log.take().empty()) << outside.x << "," << outside.y;
    }
    // A context click reports even at (269, 18), one past the last column and row.
    mouse.contextClick(269, 18);
    EXPECT_EQ(log.take(), std::vector<int>{ 0 });
}

TEST(ZoneKeyStrips, LargeStripPicksKeysAndReportsEveryEvent)
{
    ZoneKeyClassB strip;
    EXPECT_EQ(strip.m_KeyCount, 127);
    EXPECT_TRUE(strip.isOpaque());
    ChangeLog log(strip);
    PanelMouse mouse(strip);

    // The press already picks a key and logs 65. Each drag logs 68, even when the key stays 60.
    // The release logs 65 again and keeps the last key.
    mouse.press(200, 10);
    EXPECT_EQ(strip.m_Key, 50);
    EXPECT_TRUE(strip.m_Dragging);
    EXPECT_EQ(log.take(), std::vector<int>{ 65 });

    const struct
    {
        int x, key;
    } drags[] = { { 240, 60 }, { 241, 60 }, { -30, 0 }, { 700, 127 }, { 100, 25 } };
    for (const auto& d : drags)
    {
        // Unlike KeyAt, dragging clamps: x -30 gives 0 and x 700 gives 127.
        mouse.dragTo(d.x, 50);
        EXPECT_EQ(strip.m_Key, d.key) << d.x;
        EXPECT_EQ(log.take(), std::vector<int>{ 68 }) << d.x;
    }
    mouse.release();
    EXPECT_FALSE(strip.m_Dragging);
    EXPECT_EQ(strip.m_Key, 25);
    EXPECT_EQ(log.take(), std::vector<int>{ 65 });

    // Drags without a press are ignored.
    mouse.dragTo(300, 10);
    EXPECT_EQ(strip.m_Key, 25);
    EXPECT_TRUE(log.take().empty());

    // A press left of the strip picks key 0, never a negative key.
    mouse.press(-40, 10);
    EXPECT_EQ(strip.m_Key, 0);
    mouse.release();
}

TEST(ZoneKeyStrips, ShadingFollowsThePressAndTheDragAndThenTheDevice)
{
    // What the window shows of the strip after each step equals a strip that simply shows that key.
    ZoneKeyClassB strip;
    strip.setSplitKey(40);
    BufferedHolder screen(strip);
    PanelMouse mouse(strip);
    const auto shows = [&](int key) {
        ZoneKeyClassB reference;
        reference.setSplitKey(key);
        return SameImage(OnScreen(screen), render(reference));
    };
    EXPECT_TRUE(shows(40));

    const struct
    {
        const char* what;
        std::function<void()> step;
        int key;
    } steps[] = {
        { "press", [&] { mouse.press(200, 10); }, 50 },
        { "drag", [&] { mouse.dragTo(240, 10); }, 60 },
        { "drag back", [&] { mouse.dragTo(100, 10); }, 25 },
        // The device answers the press's key during the drag: the pick stays shown.
        { "answer during the drag", [&] { strip.setSplitKey(50); }, 25 },
        { "release", [&] { mouse.releaseAt(240, 10); }, 60 },
        // Afterwards the device has the last word, also when it holds another key.
        { "the device's answer", [&] { strip.setSplitKey(62); }, 62 },
        { "a value from elsewhere", [&] { strip.setSplitKey(30); }, 30 },
    };
    for (const auto& s : steps)
    {
        s.step();
        EXPECT_TRUE(shows(s.key)) << s.what;
        // m_Key follows what is shown at every step, including the answer that is ignored during
        // the drag.
        EXPECT_EQ(strip.m_Key, s.key) << s.what;
    }

    // setSplitKey clamps to 0-127: 300 shows 127, and -8 shows 0 and also sets m_Key to 0.
    strip.setSplitKey(300);
    EXPECT_EQ(strip.m_ShownKey, 127);
    strip.setSplitKey(-8);
    EXPECT_EQ(strip.m_ShownKey, 0);
    EXPECT_EQ(strip.m_Key, 0);
}

TEST(ZoneKeyStrips, SmallStripShadesAboveTheSplit)
{
    ZoneKeyClass strip;
    const struct
    {
        int key;
        float scale;
        int edge;
    } cases[] = { { 60, 1.0f, 125 }, { 61, 1.0f, 129 }, { 60, 0.8f, 100 }, { 60, 1.5f, 187 }, { 126, 1.0f, 264 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.key << " at " << c.scale);
        strip.m_Scale = c.scale;
        // The size scales with m_Scale. The edge for key 60 at 1.5 is 125 x 1.5 = 187.5, truncated
        // to 187, and key 126 at scale 1 lies at 264.
        strip.setSize(static_cast<int>(269 * c.scale), static_cast<int>(18 * c.scale));
        // The strip with as little shading as there can be (from key 127 on) is the reference.
        strip.m_SplitKey = 127;
        const auto plain = render(strip);
        strip.m_SplitKey = c.key;
        const auto image = render(strip);
        for (const int y : { 2, image.getHeight() - 2 })
        {
            // Left of the edge the image matches the plain strip exactly. From the edge on it
            // matches the plain pixel under a 0x66000000 black, within a tolerance of 4.
            EXPECT_EQ(image.getPixelAt(c.edge - 1, y), plain.getPixelAt(c.edge - 1, y)) << y;
            EXPECT_TRUE(near(image.getPixelAt(c.edge, y), over(plain.getPixelAt(c.edge, y), 0x66000000), 4)) << y;
        }
    }
    // Split key below 0: everything shaded.
    strip.m_Scale = 1.0f;
    strip.setSize(269, 18);
    strip.m_SplitKey = 127;
    const auto plain = render(strip);
    strip.m_SplitKey = -3;
    EXPECT_TRUE(near(render(strip).getPixelAt(0, 16), over(plain.getPixelAt(0, 16), 0x66000000), 4));
}

TEST(ZoneKeyStrips, LargeStripShadesBelowTheShownKey)
{
    ZoneKeyClassB strip;
    for (const float scale : { 1.0f, 1.5f })
    {
        SCOPED_TRACE(scale);
        strip.m_Scale = scale;
        // At scale 1 the strip is 505 x 34, and key 50's edge at 204 becomes 306 at 1.5.
        strip.setSize(static_cast<int>(505 * scale), static_cast<int>(34 * scale));
        strip.setSplitKey(50);
        const int edge = ZoneKeyClassB::KeyX(50, scale);
        EXPECT_EQ(edge, static_cast<int>(204 * scale));
        const auto image = render(strip);
        const int y = image.getHeight() - 3;
        // The shading is the reverse of the small strip's. The pixel just left of the edge is
        // shaded, and the one two pixels right of it is plain, within a tolerance of 6.
        const auto shaded = image.getPixelAt(edge - 1, y), plain = image.getPixelAt(edge + 2, y);
        EXPECT_TRUE(near(shaded, over(plain, 0x66000000), 6)) << shaded.toDisplayString(true) << " " << plain.toDisplayString(true);
    }
}
