#include "DisplayWidgetFixture.h"

#include "support/OnScreen.h"
#include "widgets/ShapeClass.h"

namespace
{
bool lit(const juce::Image& wave, int x, int y) { return brightness(wave.getPixelAt(x, y)) > 0.3f; }

juce::Image waveOf(int shape, int value)
{
    ShapeClass view(30, 0);
    view.m_Shape = shape;
    view.setValue(value);
    return view.waveImage().createCopy();
}

// Rows lit in one column of the wave.
std::vector<int> litRows(const juce::Image& wave, int x)
{
    std::vector<int> rows;
    for (int y = 0; y < wave.getHeight(); ++y)
        if (lit(wave, x, y))
            rows.push_back(y);
    return rows;
}
} // namespace

TEST(ShapeClass, BuiltBlackAtItsPlace)
{
    ShapeClass view(102, 7);
    EXPECT_EQ(view.m_X, 214);
    EXPECT_EQ(view.m_Y, 102);
    EXPECT_EQ(view.getWidth(), 36);
    EXPECT_EQ(view.getHeight(), 21);
    EXPECT_EQ(view.waveImage().getWidth(), 32);
    EXPECT_EQ(view.waveImage().getHeight(), 17);
    EXPECT_EQ(litRows(view.waveImage(), 16), std::vector<int>{});
    EXPECT_EQ(argbAt(view.waveImage(), 0, 0), 0xff000000u);
}

TEST(ShapeClass, SampledShapesFollowTheWaveTable)
{
    const struct
    {
        int value, column;
        std::vector<int> rows;
    } cases[] = {
        { 0, 0, { 9, 10 } },   { 64, 0, { 8, 9 } },     { 127, 0, { 7, 8 } },    // first half rises
        { 0, 16, { 9, 10 } },  { 64, 16, { 9, 10 } },   { 127, 16, { 10, 11 } }, // second half falls
        { 0, 11, { 5, 6 } },   { 127, 20, { 14, 15 } }, { 0, 31, { 10, 11 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(litRows(waveOf(4, c.value), c.column), c.rows) << "v " << c.value << " column " << c.column;

    // Shapes 5-16 draw what shape 4 draws; 18 and 19 what 17 draws.
    for (const int v : { 0, 64, 127 })
    {
        const auto sine = waveOf(4, v), noise = waveOf(17, v);
        for (int shape = 5; shape <= 16; ++shape)
            EXPECT_TRUE(SameImage(waveOf(shape, v), sine)) << shape;
        for (const int shape : { 18, 19 })
            EXPECT_TRUE(SameImage(waveOf(shape, v), noise)) << shape;
    }
}

TEST(ShapeClass, DrawnShapes)
{
    // Off: a flat line through the middle.
    auto off = waveOf(0, 90);
    EXPECT_TRUE(lit(off, 16, 7) && lit(off, 16, 8));
    EXPECT_FALSE(lit(off, 16, 3) || lit(off, 16, 12));

    // Sawtooth at 0: the tooth has no width: a rise along the whole width, edges at 0 and 32.
    auto saw = waveOf(1, 0);
    EXPECT_TRUE(lit(saw, 0, 8));
    EXPECT_TRUE(lit(saw, 16, 8));
    EXPECT_TRUE(lit(saw, 31, 8));
    EXPECT_FALSE(lit(saw, 16, 2) || lit(saw, 16, 14));
    // At 127 the first tooth is 15.875 wide: its falling edge stands at column 15.
    saw = waveOf(1, 127);
    EXPECT_TRUE(lit(saw, 15, 4) && lit(saw, 15, 12));
    EXPECT_FALSE(lit(saw, 10, 12));

    // Pulse at 127: the high part spans the whole width.
    auto pulse = waveOf(2, 127);
    for (const int x : { 2, 16, 29 })
    {
        EXPECT_TRUE(lit(pulse, x, 0)) << x;
        EXPECT_FALSE(lit(pulse, x, 16)) << x;
    }
    // At 64 the high part ends half way, the low part follows.
    pulse = waveOf(2, 64);
    EXPECT_TRUE(lit(pulse, 8, 0));
    EXPECT_FALSE(lit(pulse, 24, 0));
    EXPECT_TRUE(lit(pulse, 24, 16));

    // Triangle at 64: w 16.126, peak at 8.063, trough at m = 24.
    auto triangle = waveOf(3, 64);
    EXPECT_TRUE(lit(triangle, 8, 0));
    EXPECT_TRUE(lit(triangle, 24, 16));
    EXPECT_FALSE(lit(triangle, 8, 12));
    EXPECT_FALSE(lit(triangle, 24, 4));
}

TEST(ShapeClass, NoiseBlockTiltsWithShapeMod)
{
    auto flat = waveOf(17, 0);
    EXPECT_EQ(litRows(flat, 0), (std::vector<int>{ 9, 10, 11, 12, 13, 14, 15 }));
    EXPECT_EQ(litRows(flat, 30), litRows(flat, 0));

    // 64: top falls from (0, 5) to (31, 13); 127: rises from (0, 12.875) to (31, 5.125).
    auto falling = waveOf(17, 64);
    EXPECT_TRUE(lit(falling, 1, 6));
    EXPECT_FALSE(lit(falling, 30, 11));
    EXPECT_TRUE(lit(falling, 30, 14));
    auto rising = waveOf(17, 127);
    EXPECT_FALSE(lit(rising, 1, 11));
    EXPECT_TRUE(lit(rising, 1, 14));
    EXPECT_TRUE(lit(rising, 30, 7));
    // 65 turns the other way from just below 64's ends: (0, 5.125) to (31, 12.875).
    auto after = waveOf(17, 65);
    EXPECT_TRUE(lit(after, 1, 6));
    EXPECT_FALSE(lit(after, 1, 4));
    EXPECT_TRUE(lit(after, 30, 14));
}

TEST(ShapeClass, OutOfRangeShapesAndValuesDrawTheNearestEnd)
{
    EXPECT_TRUE(SameImage(waveOf(-3, 50), waveOf(0, 50)));
    EXPECT_TRUE(SameImage(waveOf(20, 50), waveOf(19, 50)));
    EXPECT_TRUE(SameImage(waveOf(255, 50), waveOf(19, 50)));
    EXPECT_TRUE(SameImage(waveOf(4, 300), waveOf(4, 127)));
    EXPECT_TRUE(SameImage(waveOf(1, -40), waveOf(1, 0)));
}

TEST(ShapeClass, EachCallRedrawsTheWholeWave)
{
    ShapeClass view(30, 0);
    view.m_Shape = 2;
    view.setValue(127);
    view.m_Shape = 0;
    view.setValue(0);
    EXPECT_TRUE(SameImage(view.waveImage(), waveOf(0, 0)));
}

TEST(ShapeClass, PaintsTheWaveInsideTheFrameAtBothScales)
{
    ShapeClass view(30, 0);
    view.m_Shape = 0;
    view.setValue(0);
    for (const float scale : { 1.0f, 1.5f })
    {
        SCOPED_TRACE(scale);
        view.m_Scale = scale;
        view.setSize(static_cast<int>(36 * scale), static_cast<int>(21 * scale));
        const auto image = render(view);
        // The flat line (wave rows 7-8) sits 2 pixels in, unscaled, then scaled with the wave.
        const int lineY = 2 + static_cast<int>(8.0f * scale);
        EXPECT_GT(brightness(image.getPixelAt(2 + static_cast<int>(16 * scale), lineY)), 0.5f);
        EXPECT_LT(brightness(image.getPixelAt(2 + static_cast<int>(16 * scale), 2 + static_cast<int>(3 * scale))), 0.2f);
        EXPECT_EQ(image.getPixelAt(2 + static_cast<int>(16 * scale), lineY - static_cast<int>(5 * scale)).getAlpha(), 255);
    }
}
