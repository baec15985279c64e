// The display widgets draw their compiled-in images where they belong, at both zoom levels.

#include "DisplayWidgetFixture.h"

#include "resources/ImageSet.h"
#include "support/ProcessorFixture.h"
#include "widgets/Envel.h"
#include "widgets/LCD_Comp.h"
#include "widgets/P_Pad.h"
#include "widgets/P_Slider.h"
#include "widgets/ShapeClass.h"
#include "widgets/ZoneKeyClass.h"
#include "widgets/ZoneKeyClassB.h"

namespace
{
// The image of that name with its size checked.
juce::Image image(const char* name, int width, int height)
{
    auto img = ImageSet::get(name);
    if (img.isValid())
    {
        EXPECT_EQ(img.getWidth(), width) << name;
        EXPECT_EQ(img.getHeight(), height) << name;
    }
    return img;
}

// A point of a flat stretch of the image: its 5 x 5 neighbourhood varies little, so that
// resampling does not matter.
bool flatAt(const juce::Image& img, int x, int y)
{
    const auto c = img.getPixelAt(x, y);
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            if (! near(img.getPixelAt(juce::jlimit(0, img.getWidth() - 1, x + dx), juce::jlimit(0, img.getHeight() - 1, y + dy)), c, 6))
                return false;
    return true;
}

// First flat point of the image inside the area, or (-1, -1).
juce::Point<int> flatPoint(const juce::Image& img, juce::Rectangle<int> area)
{
    for (int y = area.getY() + 2; y < area.getBottom() - 2; ++y)
        for (int x = area.getX() + 2; x < area.getRight() - 2; ++x)
            if (flatAt(img, x, y))
                return { x, y };
    return { -1, -1 };
}

class DisplayWidgetImages : public ProcessorFixture
{
};
} // namespace

TEST_F(DisplayWidgetImages, ProgramDisplayBackground)
{
    const auto lcdImage = image("oLcd", 240, 62);
    if (! lcdImage.isValid())
        GTEST_SKIP() << "image set not built in";
    LCD_Comp lcd;   // no texts: the background alone
    const auto p = flatPoint(lcdImage, { 0, 0, 240, 62 });
    ASSERT_GE(p.x, 0);
    for (const float s : { 1.0f, 1.5f })
    {
        const auto shot = render(lcd, s);
        const float x = static_cast<float>(p.x) * 217.0f / 240.0f, y = static_cast<float>(p.y) * 46.0f / 62.0f;
        const auto expected = juce::Colours::black.overlaidWith(lcdImage.getPixelAt(p.x, p.y));
        EXPECT_TRUE(near(shot.getPixelAt(static_cast<int>(x * s), static_cast<int>(y * s)), expected, 12)) << s;
    }
}

TEST_F(DisplayWidgetImages, EnvelopePanelAndGlass)
{
    const auto back = image("envBk", 218, 73);
    const auto glass = image("EnvGlass", 210, 66);
    if (! back.isValid() || ! glass.isValid())
        GTEST_SKIP() << "image set not built in";
    for (const float s : { 1.0f, 1.5f })
    {
        Envel env(nullptr);
        env.m_Scale = s;
        env.setSize(static_cast<int>(226 * s), static_cast<int>(82 * s));
        env.PaintMeP();
        const auto shot = render(env);
        // Left of the outline (x below 16 unscaled): background under the glass at 0.2.
        const auto p = flatPoint(back, { 0, 0, 10, 60 });
        ASSERT_GE(p.x, 0);
        const auto g = glass.getPixelAt(p.x, p.y);
        const auto expected = juce::Colour(0xff232323).overlaidWith(back.getPixelAt(p.x, p.y)).overlaidWith(
            g.withMultipliedAlpha(0.2f));
        const int x = static_cast<int>(4 * s) + static_cast<int>(static_cast<float>(p.x) * s);
        const int y = static_cast<int>(5 * s) + static_cast<int>(static_cast<float>(p.y) * s);
        EXPECT_TRUE(near(shot.getPixelAt(x, y), expected, 14))
            << s << ": " << shot.getPixelAt(x, y).toDisplayString(true) << " vs " << expected.toDisplayString(true);
        // The corner outside the panel keeps the plain fill.
        EXPECT_TRUE(near(shot.getPixelAt(1, 1), juce::Colour(0xff232323), 2));
    }
}

TEST_F(DisplayWidgetImages, ShapeFrameAroundTheWave)
{
    const auto frame = image("shape", 36, 21);
    if (! frame.isValid())
        GTEST_SKIP() << "image set not built in";
    ShapeClass view(30, 0);
    view.setValue(0);
    const auto shot = render(view);
    // The frame's border (outside the wave's 2-pixel inset) as drawn.
    for (const auto& p : { juce::Point<int>(0, 0), { 35, 20 }, { 1, 10 }, { 34, 10 } })
        EXPECT_TRUE(near(shot.getPixelAt(p.x, p.y), juce::Colours::transparentBlack.overlaidWith(frame.getPixelAt(p.x, p.y)), 3))
            << p.x << "," << p.y;
}

TEST_F(DisplayWidgetImages, SliderAndPadBackgrounds)
{
    const auto sliderImage = image("slider_p", 36, 130);
    const auto padImage = image("slidPad_p", 90, 90);
    if (! sliderImage.isValid() || ! padImage.isValid())
        GTEST_SKIP() << "image set not built in";
    P_Slider slider(state(), 1);
    slider.setSize(36, 130);
    P_Pad pad(state());
    pad.setSize(90, 90);
    // Nothing lit, no lines: the backgrounds as they are, away from the columns and lines.
    const auto sliderShot = render(slider), padShot = render(pad);
    for (const auto& p : { juce::Point<int>(31, 5), { 2, 125 }, { 17, 60 } })
        EXPECT_TRUE(near(sliderShot.getPixelAt(p.x, p.y), juce::Colours::transparentBlack.overlaidWith(sliderImage.getPixelAt(p.x, p.y)), 3))
            << p.x << "," << p.y;
    for (const auto& p : { juce::Point<int>(45, 45), { 3, 86 }, { 80, 10 } })
        EXPECT_TRUE(near(padShot.getPixelAt(p.x, p.y), juce::Colours::transparentBlack.overlaidWith(padImage.getPixelAt(p.x, p.y)), 3))
            << p.x << "," << p.y;

    // At 1.5 the lit squares cover the image.
    state().m_Slider1 = 127;
    slider.m_Scale = 1.5f;
    slider.setSize(54, 195);
    EXPECT_EQ(argbAt(render(slider), static_cast<int>(25 * 1.5f), static_cast<int>(13 * 1.5f)), 0xff800000u);
}

TEST_F(DisplayWidgetImages, KeyStripsShadeTheirImages)
{
    const auto small = image("uOct127", 269, 18);
    const auto large = image("uOct127_505x34", 505, 34);
    if (! small.isValid() || ! large.isValid())
        GTEST_SKIP() << "image set not built in";

    ZoneKeyClass zone;
    zone.m_SplitKey = 60;   // shaded from x 125
    auto shot = render(zone);
    for (const int x : { 20, 100, 124 })
        EXPECT_TRUE(near(shot.getPixelAt(x, 16), juce::Colours::transparentBlack.overlaidWith(small.getPixelAt(x, 16)), 3)) << x;
    for (const int x : { 126, 200, 268 })
        EXPECT_TRUE(near(shot.getPixelAt(x, 16), over(small.getPixelAt(x, 16), 0x66000000), 4)) << x;

    ZoneKeyClassB zoneB;
    zoneB.setSplitKey(50);   // shaded up to x 204
    shot = render(zoneB);
    for (const int x : { 10, 150, 203 })
        EXPECT_TRUE(near(shot.getPixelAt(x, 30), over(large.getPixelAt(x, 30), 0x66000000), 4)) << x;
    for (const int x : { 205, 300, 504 })
        EXPECT_TRUE(near(shot.getPixelAt(x, 30), juce::Colour(0xff101010).overlaidWith(large.getPixelAt(x, 30)), 3)) << x;

    // At 0.8 and 1.5 the split stays on the key.
    for (const float s : { 0.8f, 1.5f })
    {
        zone.m_Scale = s;
        zone.setSize(static_cast<int>(269 * s), static_cast<int>(18 * s));
        shot = render(zone);
        const int edge = ZoneKeyClass::KeyX(60, s);
        const int y = static_cast<int>(16 * s);
        EXPECT_GT(brightness(shot.getPixelAt(edge - 2, y)), brightness(shot.getPixelAt(edge + 1, y))) << s;
    }
}
