/*
 * Tests of the Envel envelope editor, which turns attack, decay, sustain and release into five
 * outline corners, lets three handles be dragged, reports what happens through change codes and
 * paints the filled outline. Each test starts from an editor sized 226 x 82 at scale 1, with a
 * ChangeLog and a PanelMouse attached to it. give() sets values the way a device answer would and
 * brings the drawing up to date, and at() turns the unscaled corner coordinates into pixel
 * positions. The drag tests press on a handle, move, release and then stop the release timer, so
 * that no kReleased code leaks into the next step.
 */
#include "DisplayWidgetFixture.h"

#include "support/OnScreen.h"
#include "widgets/Envel.h"

#include <cmath>
#include <limits>

namespace
{
// Pixels per value step: 127 steps span 48 pixels, so an attack of 30 puts the peak at 16 + 30k,
// about 27.34.
constexpr float k = 48.0f / 127.0f;

struct Values
{
    float attack, decay, sustain, release;
};

// The values are written straight into the members, as a device answer would set them. PaintMeP
// and repaint then redraw from them, so later corner or image checks see the new values.
void give(Envel& env, Values v)
{
    env.m_Attack = v.attack;
    env.m_Decay = v.decay;
    env.m_Sustain = v.sustain;
    env.m_Release = v.release;
    env.PaintMeP();
    env.repaint();
}

// Pixel position of an unscaled point at the editor's scale.
juce::Point<int> at(const Envel& env, juce::Point<float> p)
{
    // Rounds to the nearest pixel. At scale 1 the default peak x of 27.34 becomes 27.
    return { static_cast<int>(std::lround(p.x * env.m_Scale)), static_cast<int>(std::lround(p.y * env.m_Scale)) };
}

class EnvelTest : public ::testing::Test
{
protected:
    // 226 x 82 is the unscaled size. The zoom tests multiply both by m_Scale.
    EnvelTest() { env.setSize(226, 82); }

    // Declared before log and mouse because both hold references to env and members are built in
    // declaration order. They are destroyed in reverse order, so the log unregisters before the
    // editor goes.
    Envel env { nullptr };
    ChangeLog log { env };
    PanelMouse mouse { env };
};
} // namespace

TEST_F(EnvelTest, StartsAtThirtyWithItsOutline)
{
    EXPECT_EQ(env.m_Attack, 30.0f);
    EXPECT_EQ(env.m_Decay, 30.0f);
    EXPECT_EQ(env.m_Sustain, 30.0f);
    EXPECT_EQ(env.m_Release, 30.0f);
    EXPECT_EQ(env.m_Scale, 1.0f);
    EXPECT_TRUE(env.isOpaque());
    EXPECT_NE(env.getCachedComponentImage(), nullptr);
    EXPECT_NEAR(env.corner(1).x, 16.0f + 30.0f * k, 1e-4);
}

TEST_F(EnvelTest, CornerPointsFollowTheValuesAndStayInsideTheRange)
{
    // Columns are P0 start, P1 attack peak, P2 decay end, P3 sustain end and P4 release end. The
    // sustain segment is always 100k wide, and y runs from 70 (zero) up to 22 (sustain 127). In
    // the last row attack 300 clamps to 127 (x1 = 64), decay -20 to 0 (x2 = 64), NaN sustain to 0
    // (y = 70) and release 1e9 to 127 (x4 = 64 + 100k + 48).
    const struct
    {
        Values v;
        float x[5], y[5];
    } cases[] = {
        { { 30, 30, 30, 30 },
          { 16, 16 + 30 * k, 16 + 60 * k, 16 + 160 * k, 16 + 190 * k },
          { 70, 16, 70 - 30 * k, 70 - 30 * k, 70 } },
        { { 0, 0, 127, 0 }, { 16, 16, 16, 16 + 100 * k, 16 + 100 * k }, { 70, 16, 22, 22, 70 } },
        { { 127, 127, 0, 127 }, { 16, 64, 112, 112 + 100 * k, 160 + 100 * k }, { 70, 16, 70, 70, 70 } },
        // Device values outside 0-127 (or not numbers) are drawn at the nearest end.
        { { 300, -20, std::numeric_limits<float>::quiet_NaN(), 1e9f },
          { 16, 64, 64, 64 + 100 * k, 112 + 100 * k },
          { 70, 16, 70, 70, 70 } },
    };
    for (const auto& c : cases)
    {
        give(env, c.v);
        for (int i = 0; i < 5; ++i)
        {
            EXPECT_NEAR(env.corner(i).x, c.x[i], 1e-3) << "P" << i << " of attack " << c.v.attack;
            EXPECT_NEAR(env.corner(i).y, c.y[i], 1e-3) << "P" << i << " of attack " << c.v.attack;
        }
    }
}

TEST_F(EnvelTest, DraggingTheAttackPeakAsksOneStepPerOneAndAHalfPixels)
{
    const auto peak = at(env, env.corner(1));
    // Value change is the horizontal move divided by 1.5, rounded, then clamped to 0-127. From 30:
    // 15 px gives +10 = 40, 1 px gives 0.67, which rounds to 31, -45 px gives 0, and 200 px stops
    // at 127.
    const struct
    {
        int dx;
        float attack;
    } cases[] = { { 3, 32 }, { 1, 31 }, { -1, 29 }, { 0, 30 }, { 15, 40 }, { -45, 0 }, { -200, 0 }, { 200, 127 } };
    for (const auto& c : cases)
    {
        // Reset each time, because the previous case's drag changed the attack.
        give(env, { 30, 30, 30, 30 });
        mouse.press(peak.x, peak.y);
        EXPECT_EQ(env.grabbedHandle(), 0);
        // Pressing the peak grabs handle 0 and reports kGrabbed alone. A drag of 0 reports nothing
        // further.
        EXPECT_EQ(log.take(), std::vector<int>{ Envel::kGrabbed });
        mouse.dragBy(c.dx, 0);
        EXPECT_EQ(env.m_Attack, c.attack) << c.dx;
        EXPECT_EQ(log.take(), c.dx == 0 ? std::vector<int>{} : std::vector<int>{ Envel::kMoved }) << c.dx;
        EXPECT_EQ(env.m_Decay, 30.0f);
        mouse.release();
        env.stopTimer();
    }
}

TEST_F(EnvelTest, TheOutlineFollowsTheDragAndThenTheDevice)
{
    // For each handle: what the window shows after a drag step equals an editor that simply shows
    // the dragged values, and the device's answer afterwards has the last word.
    env.setVisible(true);
    // Compares what the window shows with a fresh editor of the same size that was simply given
    // the values.
    const auto looksLike = [this](Values v) {
        Envel reference(nullptr);
        reference.setSize(env.getWidth(), env.getHeight());
        give(reference, v);
        return SameImage(OnScreen(env), render(reference));
    };
    const struct
    {
        const char* handle;
        int corner;
        int dx, dy;
        Values dragged;
    } cases[] = {
        { "attack peak", 1, 15, 0, { 40, 30, 30, 30 } },
        { "decay/sustain corner", 2, 6, -9, { 30, 34, 36, 30 } },
        { "release end", 4, -12, 0, { 30, 30, 30, 22 } },
    };
    for (const auto& c : cases)
    {
        give(env, { 30, 30, 30, 30 });
        EXPECT_TRUE(looksLike({ 30, 30, 30, 30 })) << c.handle;
        // The decay/sustain handle is gripped at the middle of the sustain segment, the others at
        // their corner.
        const auto grip = at(env, c.corner == 2 ? (env.corner(2) + env.corner(3)) * 0.5f : env.corner(c.corner));
        mouse.press(grip.x, grip.y);
        mouse.dragBy(c.dx, c.dy);
        EXPECT_EQ(log.take().back(), Envel::kMoved) << c.handle;
        EXPECT_TRUE(looksLike(c.dragged)) << c.handle;

        // The device answers an older value while the drag goes on: it is shown, and the drag
        // keeps following the pointer from the press, not from the answer.
        give(env, { 30, 30, 30, 30 });
        EXPECT_TRUE(looksLike({ 30, 30, 30, 30 })) << c.handle;
        // Moving away and back lands on the same values as before the answer. This shows the drag
        // is measured from the press point.
        mouse.dragBy(1, 1);
        mouse.dragBy(-1, -1);
        EXPECT_TRUE(looksLike(c.dragged)) << c.handle;
        mouse.release();
        env.stopTimer();

        // After the release the device holds another value: that is what shows.
        give(env, { 33, 31, 29, 28 });
        EXPECT_TRUE(looksLike({ 33, 31, 29, 28 })) << c.handle;
    }
}

TEST_F(EnvelTest, ValuesStopAtTheEndsAndSendNothingMore)
{
    // From 126, a 3 px move is +2 steps and stops at 127 with one kMoved. Further pushes past the
    // end change nothing and report nothing.
    give(env, { 126, 30, 30, 30 });
    const auto peak = at(env, env.corner(1));
    mouse.press(peak.x, peak.y);
    log.take();
    mouse.dragBy(3, 0);
    EXPECT_EQ(env.m_Attack, 127.0f);
    EXPECT_EQ(log.take(), std::vector<int>{ Envel::kMoved });
    mouse.dragBy(6, 0);
    mouse.dragBy(30, 0);
    EXPECT_EQ(env.m_Attack, 127.0f);
    EXPECT_TRUE(log.take().empty());
}

TEST_F(EnvelTest, DecaySustainCornerMovesBothInOneEvent)
{
    // The middle of the sustain segment picks handle 1. 6 px right gives decay +4 = 34, and 9 px
    // up gives sustain +6 = 36.
    const auto c = at(env, (env.corner(2) + env.corner(3)) * 0.5f);
    mouse.press(c.x, c.y);
    EXPECT_EQ(env.grabbedHandle(), 1);
    log.take();
    mouse.dragBy(6, -9);
    EXPECT_EQ(env.m_Decay, 34.0f);
    EXPECT_EQ(env.m_Sustain, 36.0f);
    EXPECT_EQ(env.m_Attack, 30.0f);
    EXPECT_EQ(env.m_Release, 30.0f);
    EXPECT_EQ(log.take(), std::vector<int>{ Envel::kMoved });

    // Only the vertical moves: sustain alone.
    mouse.dragBy(0, 3);
    EXPECT_EQ(env.m_Decay, 34.0f);
    EXPECT_EQ(env.m_Sustain, 34.0f);
}

TEST_F(EnvelTest, ReleaseEndMovesTheRelease)
{
    // Handle 2 uses only the horizontal move: -6 px gives -4, so release is 26, and the 20 px down
    // leaves the sustain alone.
    const auto end = at(env, env.corner(4));
    mouse.press(end.x, end.y);
    EXPECT_EQ(env.grabbedHandle(), 2);
    mouse.dragBy(-6, 20);
    EXPECT_EQ(env.m_Release, 26.0f);
    EXPECT_EQ(env.m_Sustain, 30.0f);
}

TEST_F(EnvelTest, APressBesideTheHandlesLetsGoOfTheLastOne)
{
    const auto peak = at(env, env.corner(1));
    mouse.press(peak.x, peak.y);
    mouse.dragBy(3, 0);
    mouse.release();
    env.stopTimer();
    // A press away from every handle ends the previous grab. Attack stays at the 32 from the first
    // drag, and later drags send nothing.
    mouse.press(200, 10);
    EXPECT_FALSE(env.isDragging());
    mouse.dragBy(30, 0);
    EXPECT_EQ(env.m_Attack, 32.0f);
    log.take();
    mouse.dragBy(30, 0);
    EXPECT_TRUE(log.take().empty());
}

TEST_F(EnvelTest, OverlappingHandlesGoToAttackThenRelease)
{
    // Decay 0 with sustain 127 puts the decay corner next to the peak, and attack wins. Sustain 0
    // with release 0 joins corners 3 and 4, and release wins. The far corner hits nothing (-1).
    give(env, { 30, 0, 127, 30 });
    auto peak = at(env, env.corner(1));
    EXPECT_EQ(env.FindControl(peak.x, peak.y), 0);
    give(env, { 30, 30, 0, 0 });
    auto end = at(env, env.corner(4));
    EXPECT_EQ(env.FindControl(end.x, end.y), 2);
    EXPECT_EQ(env.FindControl(2, 2), -1);
}

TEST_F(EnvelTest, HandleSquaresScaleWithTheZoom)
{
    // A handle is a 14-unit square (±7) around its corner, scaled by the zoom. Pixels just inside
    // its scaled edges hit it, while the pixel at ceil(right) or ceil(bottom) misses. 316 x 115 is
    // 226 x 82 times 1.4.
    env.m_Scale = 1.4f;
    env.setSize(316, 115);
    const auto p4 = env.corner(4);
    const float left = (p4.x - 7) * 1.4f, right = (p4.x + 7) * 1.4f, top = (p4.y - 7) * 1.4f, bottom = (p4.y + 7) * 1.4f;
    const int midY = static_cast<int>((top + bottom) / 2), midX = static_cast<int>((left + right) / 2);
    EXPECT_EQ(env.FindControl(static_cast<int>(std::floor(left)) + 1, midY), 2);
    EXPECT_EQ(env.FindControl(static_cast<int>(std::ceil(right)) - 1, midY), 2);
    EXPECT_EQ(env.FindControl(static_cast<int>(std::ceil(right)), midY), -1);
    EXPECT_EQ(env.FindControl(midX, static_cast<int>(std::floor(top)) + 1), 2);
    EXPECT_EQ(env.FindControl(midX, static_cast<int>(std::ceil(bottom))), -1);
}

TEST_F(EnvelTest, SmallZoomOrContextClickAsksForTheFlashView)
{
    const auto peak = at(env, env.corner(1));
    // A context click, or a ctrl-left press, asks for the flash view only. No drag starts, no
    // value moves and no timer runs.
    mouse.contextClick(peak.x, peak.y);
    EXPECT_EQ(log.take(), std::vector<int>{ Envel::kAskFlash });
    EXPECT_FALSE(env.isDragging());
    EXPECT_FALSE(env.isTimerRunning());
    mouse.press(peak.x, peak.y, PanelMouse::ctrlLeft());
    mouse.dragBy(10, 0);
    mouse.release();
    EXPECT_EQ(log.take(), std::vector<int>{ Envel::kAskFlash });
    EXPECT_EQ(env.m_Attack, 30.0f);
    EXPECT_FALSE(env.isTimerRunning());

    // At a zoom of 0.5, even a plain press on a handle asks for the flash view and the drag after
    // it is ignored.
    env.m_Scale = 0.5f;
    env.PaintMeP();
    const auto small = at(env, env.corner(1));
    mouse.press(small.x, small.y);
    EXPECT_EQ(log.take(), std::vector<int>{ Envel::kAskFlash });
    mouse.dragBy(10, 0);
    EXPECT_EQ(env.m_Attack, 30.0f);
    EXPECT_TRUE(log.take().empty());
}

TEST_F(EnvelTest, ReleaseReportsOnceAfterTheTimer)
{
    // The release starts a timer whose single kReleased arrives only through the message loop,
    // hence waitForMessage. Once it has fired the timer is stopped.
    mouse.click(2, 2);   // no handle: nothing, but the release still reports
    EXPECT_TRUE(log.take().empty());
    EXPECT_TRUE(env.isTimerRunning());
    EXPECT_EQ(log.waitForMessage(), std::vector<int>{ Envel::kReleased });
    EXPECT_FALSE(env.isTimerRunning());
}

TEST_F(EnvelTest, CrosshairOverHandles)
{
    const auto peak = at(env, env.corner(1));
    mouse.move(peak.x, peak.y);
    EXPECT_EQ(env.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::CrosshairCursor));
    mouse.move(2, 2);
    EXPECT_EQ(env.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::NormalCursor));
}

TEST_F(EnvelTest, PaintsTheFilledOutlineAtBothScales)
{
    for (const float scale : { 1.0f, 1.5f })
    {
        SCOPED_TRACE(scale);
        env.m_Scale = scale;
        env.setSize(static_cast<int>(226 * scale), static_cast<int>(82 * scale));
        // A sustain of 64 puts the sustain segment near y 46, so y 66 lies inside the filled
        // outline and y 20 lies above it.
        give(env, { 20, 40, 64, 30 });
        const auto image = render(env);
        // Background fill in the corner outside the panel image.
        EXPECT_TRUE(near(image.getPixelAt(1, 1), juce::Colour(0xff232323), 2));
        // Inside the outline, under the sustain segment: lighter than outside above it.
        const auto inside = at(env, { (env.corner(2).x + env.corner(3).x) / 2, 66 });
        const auto above = at(env, { (env.corner(2).x + env.corner(3).x) / 2, 20 });
        EXPECT_GT(brightness(image.getPixelAt(inside.x, inside.y)), brightness(image.getPixelAt(above.x, above.y)) + 0.15f);
        // The outline's stroke along the sustain segment.
        const int strokeX = static_cast<int>((env.corner(2).x + env.corner(3).x) / 2 * scale);
        // The corner 2 y equals the sustain segment's height, so this pixel lies on the stroke.
        const int strokeY = static_cast<int>(env.corner(2).y * scale);
        EXPECT_GT(brightness(image.getPixelAt(strokeX, strokeY)), 0.5f);
    }
}
