/*
 * Checks the compiled-in interface images by name: their exact sizes, null results for unknown
 * names, shared pixel data on repeated fetches, and what knob, wheel, LED and state images show,
 * measured with luminance means, counts of differing pixels and the angle of the brightest pixel
 * in a ring. The kImages table must name every compiled image, since its length is compared with
 * imageSetEntryCount. The knob-strip checks rely on knobFrameX and the frame centres in
 * kKnobStrips, which mirror where the drawing code cuts and places frames. A last test draws every
 * image, plus widget compositions built from them, onto ContactSheet images and writes these as
 * PNG files beside the test binary, to be looked at by eye.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "resources/ImageSet.h"
#include "resources/ImageSetData.h"
#include "support/Artefacts.h"
#include "widgets/HmsFont.h"

namespace
{
// Used only to turn atan2's radians into degrees.
constexpr double kPi = 3.14159265358979;

float luminance(juce::Colour c)
{
    // Luma with the BT.601 weights, scaled by alpha so that a transparent pixel counts as dark as
    // black, whatever its colour.
    return c.getFloatAlpha() * (0.299f * c.getFloatRed() + 0.587f * c.getFloatGreen() + 0.114f * c.getFloatBlue());
}

float meanLuminance(const juce::Image& image, juce::Rectangle<int> area)
{
    // The sum is kept in double so that the roughly 200,000 pixels of a full knob strip add up
    // without float rounding.
    double sum = 0.0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            sum += luminance(image.getPixelAt(x, y));
    // Mean over the area, from 0 to 1.
    return static_cast<float>(sum / area.getWidth() / area.getHeight());
}

// Number of pixels that differ between two equally sized areas of two images.
int differingPixels(const juce::Image& imageA, juce::Rectangle<int> a, const juce::Image& imageB, juce::Rectangle<int> b)
{
    // The two areas are walked by their offsets; only a's size is used, so b must be at least as
    // large.
    int count = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            count += imageA.getPixelAt(a.getX() + x, a.getY() + y) != imageB.getPixelAt(b.getX() + x, b.getY() + y) ? 1 : 0;
    return count;
}

int differingPixels(const juce::Image& image, juce::Rectangle<int> a, juce::Rectangle<int> b)
{
    return differingPixels(image, a, image, b);
}

// Angle (degrees, 0 up, clockwise) of the brightest pixel within `radius` of `centre` in `area`.
double brightestAngle(const juce::Image& image, juce::Rectangle<int> area, juce::Point<float> centre, float radius)
{
    // Luminance is never negative, so the first pixel in the ring always replaces the −1 start
    // value.
    float best = -1.0f;
    juce::Point<float> at;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            // Pixel centre, relative to the area's origin, so that centre and radius are given in
            // frame coordinates.
            const juce::Point<float> p(x + 0.5f - area.getX(), y + 0.5f - area.getY());
            const float d = p.getDistanceFrom(centre);
            // Only the ring from 0.45 to 1 of the radius is searched, so the knob's centre cannot
            // win over its pointer: with radius 15, distances from 6.75 to 15.
            if (d < radius * 0.45f || d > radius)
                continue;
            const float l = luminance(image.getPixelAt(x, y));
            if (l > best)
            {
                best = l;
                at = p;
            }
        }
    // atan2(dx, −dy) measures from straight up, clockwise: a pixel straight right gives atan2(r,
    // 0) = 90°, and one straight left gives −90°.
    return std::atan2(at.x - centre.x, centre.y - at.y) * 180.0 / kPi;
}

// Expected name and size of one compiled image.
struct ImageCase
{
    const char* name;
    int width;
    int height;
};

// Every image of the interface at the size its users draw it from.
const std::vector<ImageCase> kImages = {
    {"knobDialX", 3655, 55},
    {"knobDialX_glb", 3188, 56},
    {"knob_indicators_blank", 80, 80},
    {"knob_indicators_minus_zero_plus", 80, 80},
    {"knob_indicators_shapes", 80, 80},
    {"labelBoxL", 200, 18},
    {"labelBoxR", 14, 18},
    {"lableGlass", 113, 17},
    {"p8_led", 40, 12},
    {"ledXx", 28, 9},
    {"lab", 27, 13},
    {"oLcd", 240, 62},
    {"envBk", 218, 73},
    {"EnvGlass", 210, 66},
    {"shape", 36, 21},
    {"slider_p", 36, 130},
    {"slidPad_p", 90, 90},
    {"suvTmb", 14, 31},
    {"suvGridTmb", 25, 43},
    {"buttSlvL", 153, 16},
    {"buttonSlv", 50, 14},
    {"ch_on", 20, 11},
    {"ch_off", 20, 11},
    {"ch_dn", 20, 11},
    {"rateSlider_up", 200, 18},
    {"rateSlider_dn", 200, 18},
    {"bigX", 30, 30},
    {"buttonsOff_mac", 53, 17},
    {"buttonsOn_mac", 53, 17},
    {"button_gray_18", 100, 18},
    {"libBut_left", 200, 48},
    {"libBut_right", 10, 48},
    {"topSide", 100, 20},
    {"wheelShadow_bevel", 81, 206},
    {"modWheelfilmstrip", 1888, 200},
    {"keyWhiteUp", 25, 152},
    {"keyWhiteDn", 25, 152},
    {"keyBlackUp", 16, 100},
    {"keyBlackDn", 16, 100},
    {"uOct127", 269, 18},
    {"uOct127_505x34", 505, 34},
    {"prophet_logo_white", 275, 43},
    {"p12_logo", 113, 56},
    {"hm_logo", 389, 162},
    {"p12spl", 467, 300},
    {"appIcon", 256, 256},
};

// Knob film strips: where frame f starts, and where the knob's centre lies in a frame.
int knobFrameX(int f)
{
    // Counts how many of the thresholds 6, 18, 30 and 42 the frame has passed, since one pixel is
    // lost at each.
    int n = 0;
    for (int threshold : {6, 18, 30, 42})
        n += f > threshold ? 1 : 0;
    // Frame 7: 420 − 1 = 419. Frame 55: 3300 − 4 − 1 = 3295. Frame 60: 3600 − 4 − 1 = 3595. Frames
    // up to 6 are plain multiples of 60.
    return 60 * f - n - (f >= 55 ? 1 : 0);
}

struct StripCase
{
    const char* name;
    // Number of frames; the last frame stands for a 270° sweep.
    int frames;
    std::function<int(int)> frameX;
    juce::Point<float> centre;   // where the drawing code puts the knob within the frame
    // Outer radius of the ring that brightestAngle searches for the pointer.
    float radius;
};

// knobDialX's last cell ends at 3595 + 56 = 3651, within the 3655 px width. knobDialX_glb's last
// cell ends at 58 × 54 + 56 = 3188, exactly its width.
const std::vector<StripCase> kKnobStrips = {
    // The control draws the frame at (c, 8) over a shadow disc centred at (c + 22, 30) and a
    // background centred at (w / 2, 25): the knob stands at (19, 17) of its frame.
    {"knobDialX", 61, knobFrameX, {19.0f, 17.0f}, 15.0f},
    // The global rows scale the frame into 50 x 50 at w / 2 - 15: centred at (17.5, 19).
    {"knobDialX_glb", 55, [](int k) { return 58 * k; }, {17.5f, 19.0f}, 12.0f},
};
} // namespace

TEST(ImageSet, EveryImageHasItsExactSize)
{
    for (const auto& c : kImages)
    {
        const juce::Image image = ImageSet::get(c.name);
        ASSERT_TRUE(image.isValid()) << c.name;
        EXPECT_EQ(image.getWidth(), c.width) << c.name;
        EXPECT_EQ(image.getHeight(), c.height) << c.name;
        // A mean luminance above zero rules out a fully transparent or all-black image.
        EXPECT_GT(meanLuminance(image, image.getBounds()), 0.0f) << c.name << " is empty";
        int size = 0;
        // data() reports the byte count through its reference argument.
        EXPECT_NE(ImageSet::data(c.name, size), nullptr) << c.name;
        EXPECT_GT(size, 0) << c.name;
    }
    // Nothing is compiled in that this table does not check.
    EXPECT_EQ(imageSetEntryCount, static_cast<int>(kImages.size()));
}

TEST(ImageSet, UnknownNamesGiveNullImages)
{
    // Lookups match exactly: a name in another case, or with a file extension, does not find the
    // image.
    for (const char* name : {"", "knobdialx", "knobDialX.png", "noSuchImage"})
    {
        EXPECT_TRUE(ImageSet::get(name).isNull()) << name;
        // The size starts at 7 so that the check sees data() set it to 0 rather than leave it
        // unchanged.
        int size = 7;
        EXPECT_EQ(ImageSet::data(name, size), nullptr) << name;
        EXPECT_EQ(size, 0) << name;
    }
}

TEST(ImageSet, RepeatedFetchesShareOneCachedImage)
{
    const juce::Image a = ImageSet::get("knobDialX");
    const juce::Image b = ImageSet::get("knobDialX");
    // Both handles point to the same pixel data, so the second fetch reuses the first decoded
    // image.
    EXPECT_EQ(a.getPixelData(), b.getPixelData());
}

TEST(ImageSet, KnobFramesSitInTheirCellsAndThePointerFollowsTheFrame)
{
    EXPECT_EQ(knobFrameX(6), 360);
    EXPECT_EQ(knobFrameX(7), 419);
    EXPECT_EQ(knobFrameX(19), 1138);
    EXPECT_EQ(knobFrameX(43), 2576);
    EXPECT_EQ(knobFrameX(54), 3236);
    EXPECT_EQ(knobFrameX(55), 3295);
    EXPECT_EQ(knobFrameX(60), 3595);
    for (const auto& strip : kKnobStrips)
    {
        const juce::Image image = ImageSet::get(strip.name);
        ASSERT_TRUE(image.isValid()) << strip.name;
        // Cells are 56 high but cut to the strip's height: 55 for knobDialX and 56 for the global
        // strip.
        const int h = juce::jmin(56, image.getHeight());
        auto cell = [&](int f) { return juce::Rectangle<int>(strip.frameX(f), 0, 56, h); };
        // The last cell must lie inside the image, or cutting it out would read past the strip's
        // edge.
        EXPECT_LE(cell(strip.frames - 1).getRight(), image.getWidth()) << strip.name;

        // Nothing is drawn between the cells: a frame cut at its offset holds its whole knob.
        juce::RectangleList<int> cells;
        for (int f = 0; f < strip.frames; ++f)
            cells.add(cell(f));
        // Any pixel that is not fully transparent outside every cell would show in a neighbouring
        // frame once the strip is cut.
        int strays = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (!cells.containsPoint({x, y}) && image.getPixelAt(x, y).getAlpha() != 0)
                    ++strays;
        EXPECT_EQ(strays, 0) << strip.name;

        for (int f = 0; f < strip.frames; ++f)
        {
            if (f > 0)
            {
                // Neighbouring frames must differ in more than 20 pixels, so that no frame repeats
                // its neighbour.
                EXPECT_GT(differingPixels(image, cell(f - 1), cell(f)), 20) << strip.name << " frames " << f - 1 << ", " << f;
            }
            // The pointer sweeps from −135° to +135°: frame 30 of 61 and frame 27 of 55 both come
            // to 0°, straight up.
            const double expected = -135.0 + 270.0 * f / (strip.frames - 1);
            // Allows 8°, a little over the 4.5° between frames of knobDialX.
            EXPECT_NEAR(brightestAngle(image, cell(f), strip.centre, strip.radius), expected, 8.0)
                << strip.name << " frame " << f;
        }
    }
}

TEST(ImageSet, WheelFramesTurnTheMarkerUpwards)
{
    const juce::Image image = ImageSet::get("modWheelfilmstrip");
    ASSERT_TRUE(image.isValid());
    // The marker is the brightest row down the middle of a frame.
    auto markerRow = [&image](int f) {
        int row = 0;
        // A strictly greater test keeps the topmost of equally bright rows.
        for (int y = 1; y < 200; ++y)
            if (luminance(image.getPixelAt(54 * f + 27, y)) > luminance(image.getPixelAt(54 * f + 27, row)))
                row = y;
        return row;
    };
    // The 35 frames 0 to 34 must each put the marker strictly higher than the one before.
    for (int f = 1; f < 35; ++f)
    {
        EXPECT_LT(markerRow(f), markerRow(f - 1)) << "frame " << f;
        // 52 px of each 54 px slot are compared, and more than 100 pixels must change from frame
        // to frame.
        EXPECT_GT(differingPixels(image, {54 * (f - 1), 0, 52, 200}, {54 * f, 0, 52, 200}), 100) << "frame " << f;
    }
    // Frame 17, the pitch wheel's rest, has its marker at the middle.
    EXPECT_NEAR(markerRow(17), 100, 3);
}

TEST(ImageSet, LitHalvesAreBrighterThanUnlitOnes)
{
    struct Pair
    {
        const char* name;
        juce::Rectangle<int> unlit, lit;
    };
    // The unlit half is on the left and the lit half on the right. In ledXx the lit half starts at
    // 15, one pixel after the 14 px unlit half ends.
    const std::vector<Pair> pairs = {
        {"p8_led", {0, 0, 20, 12}, {20, 0, 20, 12}},
        {"ledXx", {0, 0, 14, 9}, {15, 0, 14, 9}},
    };
    for (const auto& p : pairs)
    {
        const juce::Image image = ImageSet::get(p.name);
        // The lit half must be more than twice as bright on average.
        EXPECT_GT(meanLuminance(image, p.lit), 2.0f * meanLuminance(image, p.unlit)) << p.name;
    }
    // Caption icons: each lit icon differs from its unlit look.
    const juce::Image off = ImageSet::get("buttonsOff_mac"), on = ImageSet::get("buttonsOn_mac");
    // Three 16 px icons at x 0, 18 and 34, compared between the lit and unlit images.
    for (int x : {0, 18, 34})
        EXPECT_GT(meanLuminance(on, {x, 0, 16, 17}), meanLuminance(off, {x, 0, 16, 17})) << "icon at " << x;
}

TEST(ImageSet, StateImagesDifferFromEachOther)
{
    const std::vector<std::pair<const char*, const char*>> pairs = {
        {"keyWhiteUp", "keyWhiteDn"}, {"keyBlackUp", "keyBlackDn"}, {"ch_on", "ch_off"},
        {"ch_off", "ch_dn"},          {"ch_on", "ch_dn"},           {"rateSlider_up", "rateSlider_dn"},
    };
    for (const auto& [a, b] : pairs)
    {
        const juce::Image ia = ImageSet::get(a), ib = ImageSet::get(b);
        // differingPixels walks a's size, so both images must have equal bounds before they are
        // compared whole.
        ASSERT_EQ(ia.getBounds(), ib.getBounds()) << a << " " << b;
        EXPECT_GT(differingPixels(ia, ia.getBounds(), ib, ib.getBounds()), 10) << a << " vs " << b;
    }
    // The delay slider's bar is the same in both; only the arrows change.
    const juce::Image up = ImageSet::get("rateSlider_up"), dn = ImageSet::get("rateSlider_dn");
    // The 164 px bar between the two 18 px arrow cells must match pixel for pixel.
    EXPECT_EQ(differingPixels(up, {18, 0, 164, 18}, dn, {18, 0, 164, 18}), 0);
    EXPECT_GT(differingPixels(up, {0, 0, 18, 18}, dn, {0, 0, 18, 18}), 20);
    EXPECT_GT(differingPixels(up, {182, 0, 18, 18}, dn, {182, 0, 18, 18}), 20);
    // White key is more than three times as bright as black key, over areas inside each key.
    EXPECT_GT(meanLuminance(ImageSet::get("keyWhiteUp"), {2, 20, 20, 100}),
              3.0f * meanLuminance(ImageSet::get("keyBlackUp"), {2, 20, 12, 60}));
    // The LCD and the value box are dark enough for their light texts.
    EXPECT_LT(meanLuminance(ImageSet::get("oLcd"), {20, 15, 200, 30}), 0.15f);
    EXPECT_LT(meanLuminance(ImageSet::get("labelBoxL"), {10, 4, 150, 10}), 0.15f);
}

namespace
{
// The contact sheet: every image on the panel colour, small ones enlarged, and a few images put
// together as the widgets draw them, so the art can be looked at in one picture.
class ContactSheet
{
public:
    // m_Sheet is declared before m_G, so it exists before the Graphics context is bound to it.
    ContactSheet(int width, int height) : m_Sheet(juce::Image::ARGB, width, height, true), m_G(m_Sheet)
    {
        m_G.fillAll(juce::Colour(0xff1a1b1e));
    }

    // Draws a caption and the image scaled by zoom at the cursor, then moves the cursor right.
    void add(const juce::String& label, const juce::Image& image, int zoom)
    {
        const int w = image.getWidth() * zoom, h = image.getHeight() * zoom;
        // Starts a new row if the image would pass the 10 px right margin.
        if (m_X + w > m_Sheet.getWidth() - 10)
            newRow();
        m_G.setColour(juce::Colours::white.withAlpha(0.8f));
        m_G.setFont(HmsFont::get("Arial", 11.0f));
        // Zoomed images get " xN" after their name. The caption box is at least 120 px wide, so
        // short images still get a readable name.
        m_G.drawText(label + (zoom > 1 ? " x" + juce::String(zoom) : juce::String()), m_X, m_Y, juce::jmax(w, 120), 14,
                     juce::Justification::left, true);
        // Low-quality resampling enlarges by nearest neighbour, which keeps single pixels visible
        // as blocks.
        m_G.setImageResamplingQuality(juce::Graphics::lowResamplingQuality);
        // drawImage uses the current colour's opacity, so an opaque colour draws the image at full
        // strength.
        m_G.setColour(juce::Colours::black);
        m_G.drawImage(image, m_X, m_Y + 16, w, h, 0, 0, image.getWidth(), image.getHeight());
        // Each entry takes at least 120 px plus a 14 px gap.
        m_X += juce::jmax(w, 120) + 14;
        // Row height covers the 16 px caption and 8 px of space below the image.
        m_RowHeight = juce::jmax(m_RowHeight, h + 24);
    }

    void newRow()
    {
        m_X = 10;
        m_Y += m_RowHeight;
        m_RowHeight = 0;
    }

    // For drawing straight onto the sheet at a spot reserved with place().
    juce::Graphics& graphics() { return m_G; }
    // Reserves a w × h slot, wrapping like add(), and returns its top-left corner without drawing
    // anything.
    juce::Point<int> place(int w, int h)
    {
        if (m_X + w > m_Sheet.getWidth() - 10)
            newRow();
        const juce::Point<int> at(m_X, m_Y);
        m_X += w + 14;
        m_RowHeight = juce::jmax(m_RowHeight, h + 10);
        return at;
    }

    bool write(const juce::File& file) const
    {
        return WritePng(m_Sheet, file);
    }

private:
    juce::Image m_Sheet;
    juce::Graphics m_G;
    // The cursor starts inside a 10 px margin.
    int m_X = 10, m_Y = 10, m_RowHeight = 0;
};

// A knob control (w 65, h 72) as the parameter control draws it, at frame f and zoom 2.
void drawKnobControl(juce::Graphics& g, juce::Point<int> at, const char* background, juce::Rectangle<int> source, int frame)
{
    const int w = 65;
    // Restores the origin and the transform when the function returns, so the next drawing on the
    // sheet is not shifted or scaled.
    juce::Graphics::ScopedSaveState state(g);
    g.setOrigin(at);
    g.addTransform(juce::AffineTransform::scale(2.0f));
    g.setColour(juce::Colour(0xff1a1b1e));
    g.fillRect(0, 0, w, 72);
    // A translucent colour draws the background at 0xbb opacity.
    g.setColour(juce::Colour(0xbb000000));
    // The background source area is centred across the 65 px control.
    g.drawImage(ImageSet::get(background), (w - source.getWidth()) / 2, 0, source.getWidth(), source.getHeight(),
                source.getX(), source.getY(), source.getWidth(), source.getHeight());
    // (65 − 38) / 2 = 13.
    const int c = (w - 38) / 2;
    g.setColour(juce::Colour(0x88000000));
    // The shadow spans x 20 to 50 and y 15 to 45, so its centre is (c + 22, 30), as the strip
    // table assumes.
    g.fillEllipse(static_cast<float>(c + 7), 15.0f, 30.0f, 30.0f);
    g.setColour(juce::Colours::black);
    // A 56 px cell is cut at the frame's offset and drawn at (c, 8), which puts the knob at (19,
    // 17) of the cell.
    g.drawImage(ImageSet::get("knobDialX"), c, 8, 56, 56, knobFrameX(frame), 0, 56, 56);
    g.setColour(juce::Colours::white);
    g.setFont(HmsFont::get("Calibri", 11.0f));
    g.drawText(juce::String(frame), -2, 16, w, 72, juce::Justification::centred);
    g.setFont(HmsFont::get("Calibri", 12.0f));
    g.drawText("Cutoff", 0, 26, w, 72, juce::Justification::centred);
}

// A value box (w 70, h 36) and an LED switch as the parameter control draws them, at zoom 2.
void drawBoxAndLed(juce::Graphics& g, juce::Point<int> at)
{
    // Same save and restore of state as the knob drawing.
    juce::Graphics::ScopedSaveState state(g);
    g.setOrigin(at);
    g.addTransform(juce::AffineTransform::scale(2.0f));
    g.setColour(juce::Colour(0xff1a1b1e));
    g.fillRect(0, 0, 190, 40);
    const int w = 70;
    g.setColour(juce::Colours::black);
    // The left image is drawn at its full 200 px, and the part beyond the 70 px box is painted
    // over further down.
    g.drawImage(ImageSet::get("labelBoxL"), 0, 0, 200, 18, 0, 0, 200, 18);
    g.drawImage(ImageSet::get("labelBoxR"), w - 14, 0, 14, 18, 0, 0, 14, 18);
    g.drawImage(ImageSet::get("lableGlass"), 0, 0, w, 18, 0, 0, 100, 17);
    g.setColour(juce::Colour(0xff1a1b1e));
    // Panel colour covers the part of the left image that runs past the box.
    g.fillRect(w, 0, 130, 40);
    g.setColour(juce::Colour(0xFFB6FFFD));
    g.setFont(HmsFont::get("Calibri", 12.0f));
    g.drawText("Sawtooth", 0, 0, w, 20, juce::Justification::centred);
    g.setColour(juce::Colours::white);
    g.drawText("Shape", 0, 8, w, 36, juce::Justification::centred);
    for (int v = 0; v < 2; ++v)
    {
        // Two LED switches, at x 90 and 140.
        const int x = 90 + 50 * v;
        g.setColour(juce::Colours::black);
        // Source x 20v picks the unlit left half for v 0 and the lit right half for v 1.
        g.drawImage(ImageSet::get("p8_led"), x + 4, 4, 20, 12, 20 * v, 0, 20, 12);
        if (v == 1)
        {
            // A faint glow drawn only around the lit LED.
            g.setColour(juce::Colour(0x33814141));
            g.fillEllipse(static_cast<float>(x), 0.0f, 28.0f, 20.0f);
        }
    }
}
} // namespace

namespace
{
// Sets colour and font, then draws text clipped to r.
void text(juce::Graphics& g, const juce::String& t, juce::Colour c, const char* family, float height,
          juce::Rectangle<int> r, juce::Justification j, int style = juce::Font::plain)
{
    g.setColour(c);
    g.setFont(HmsFont::get(family, height, style));
    g.drawText(t, r, j, true);
}

// An empty source rectangle means the whole image.
void image(juce::Graphics& g, const char* name, juce::Rectangle<int> to, juce::Rectangle<int> from = {})
{
    const juce::Image im = ImageSet::get(name);
    if (from.isEmpty())
        from = im.getBounds();
    g.drawImage(im, to.getX(), to.getY(), to.getWidth(), to.getHeight(), from.getX(), from.getY(), from.getWidth(),
                from.getHeight());
}

// Widgets' drawing steps with the images, each painted into a w x h panel of the sheet at `zoom`.
void composite(ContactSheet& sheet, const juce::String& label, int w, int h, int zoom, juce::Colour fill,
               const std::function<void(juce::Graphics&)>& paint)
{
    // Transparent image of the zoomed size, which each composite draws into.
    juce::Image im(juce::Image::ARGB, w * zoom, h * zoom, true);
    {
        juce::Graphics g(im);
        // Scaling lets paint use the widget's own unzoomed coordinates.
        g.addTransform(juce::AffineTransform::scale(static_cast<float>(zoom)));
        g.setColour(fill);
        g.fillRect(0, 0, w, h);
        // Opaque black first, so images drawn by paint keep their full opacity unless paint
        // changes the colour.
        g.setColour(juce::Colours::black);
        paint(g);
    }
    // Added at zoom 1, because the image is already enlarged.
    sheet.add(label, im, 1);
}

void widgetComposites(ContactSheet& sheet)
{
    const juce::Colour panel(0xff1a1b1e), black(0xff000000), top(0xff141414);
    composite(sheet, "program display", 217, 46, 2, black, [](juce::Graphics& g) {
        image(g, "oLcd", {0, 0, 217, 46});
        text(g, "U1 P 1", juce::Colour(0xffdddddd), "Arial", 14, {9, 4, 104, 14}, juce::Justification::topLeft);
        text(g, "Warm Pad Layers", juce::Colour(0xffdddddd), "Arial", 16, {9, 26, 170, 12}, juce::Justification::topLeft);
        text(g, "PADS", juce::Colour(0xffdddddd), "Arial", 12, {76, 5, 131, 13}, juce::Justification::topRight);
        text(g, "A + B", juce::Colour(0xffffc2a6), "Arial", 12, {156, 26, 30, 12}, juce::Justification::centred);
        text(g, "(A)", juce::Colour(0xffff5e5e), "Arial", 12, {190, 26, 20, 12}, juce::Justification::centred);
    });
    composite(sheet, "envelope editor", 226, 82, 2, juce::Colour(0xff232323), [](juce::Graphics& g) {
        image(g, "envBk", {4, 5, 218, 73});
        // Maps envelope values of 0 to 127 onto 48 px.
        const float k = 48.0f / 127.0f;
        // Attack 20, decay 40 to a level of 80, a hold of 100, and release 60: p1.x = 16 + 20 ×
        // 0.378 ≈ 23.6.
        const juce::Point<float> p0(16, 70), p1(16 + 20 * k, 16), p2(p1.x + 40 * k, 70 - 80 * k), p3(p2.x + 100 * k, p2.y),
            p4(p3.x + 60 * k, 70);
        juce::Path path;
        path.startNewSubPath(p0);
        for (auto p : {p1, p2, p3, p4})
            path.lineTo(p);
        // Closing the path returns it to the baseline so that the fill covers the area under the
        // curve.
        path.closeSubPath();
        g.setColour(juce::Colour(0x66cdcdcd));
        g.fillPath(path);
        g.setColour(juce::Colour(0xffcccccc));
        g.strokePath(path, juce::PathStrokeType(1.1f));
        // The glass overlay draws at 0x33 opacity.
        g.setColour(juce::Colour(0x33000000));
        image(g, "EnvGlass", {4, 5, 218, 73}, {0, 0, 218, 73});
    });
    composite(sheet, "shape view (saw)", 36, 21, 4, panel, [](juce::Graphics& g) {
        image(g, "shape", {0, 0, 36, 21});
        // A small black image that the sawtooth is drawn into.
        juce::Image wave(juce::Image::ARGB, 32, 17, true);
        {
            juce::Graphics w(wave);
            w.fillAll(juce::Colours::black);
            w.setColour(juce::Colour(0xffe1e1e1));
            w.drawLine(0, 17, 8, 0, 2);
            w.drawLine(8, 0, 8, 17, 2);
            w.drawLine(8, 17, 32, 0, 2);
        }
        g.drawImage(wave, 2, 2, 32, 17, 0, 0, 32, 17);
    });
    composite(sheet, "touch slider + pad", 200, 130, 2, panel, [](juce::Graphics& g) {
        image(g, "slider_p", {0, 0, 36, 130});
        // Segments 13 px apart, from the bottom up, and the value each needs before it lights.
        const int tops[9] = {113, 100, 87, 74, 61, 48, 35, 22, 9}, limits[9] = {1, 13, 25, 34, 51, 64, 89, 101, 114};
        for (int i = 0; i < 9; ++i)
        {
            g.setColour(juce::Colour(0xff800000));
            // A value of 90 lights the seven segments whose limit is 89 or less.
            if (90 >= limits[i])
                g.fillRect(21, tops[i], 8, 8);
            g.setColour(juce::Colour(0xffa3a3a3));
            // A value of 30 lights the three segments with limits 1, 13 and 25.
            if (30 >= limits[i])
                g.fillRect(6, tops[i], 8, 8);
        }
        g.setColour(juce::Colours::black);
        image(g, "slidPad_p", {60, 10, 90, 90});
        g.setColour(juce::Colour(0xffc8c8c8));
        // Crosshair lines through the pad.
        g.drawLine(61, 10 + 45, 149, 10 + 45, 1);
        g.drawLine(60 + 30, 11, 60 + 30, 99, 1);
    });
    composite(sheet, "zoom box + scroll bar", 420, 14, 2, black, [](juce::Graphics& g) {
        // Track width, thumb width, number of positions and the position shown.
        const int w = 360, t = 60, n = 11, p = 3;
        // A 2 px slice of buttSlvL stretched across the whole width.
        image(g, "buttSlvL", {0, 0, w, 14}, {5, 0, 2, 14});
        juce::Image track(juce::Image::ARGB, w - 28, 14, true);
        {
            juce::Graphics tg(track);
            tg.fillAll(juce::Colour(0xff808080));
            tg.setColour(juce::Colour(0xff616161));
            tg.drawRect(0, 0, w - 28, 14);
            // (332 − 60) / 11 × 3 = 74.2, so the thumb starts at 74.
            const int x = static_cast<int>((w - 28 - t) / static_cast<float>(n) * p);
            tg.setColour(juce::Colours::black);
            image(tg, "buttSlvL", {x, 0, t, 14}, {5, 0, 2, 14});
            tg.setColour(juce::Colour(0xff808080));
            tg.drawLine(static_cast<float>(x), 0, static_cast<float>(x), 14);
        }
        // Placed at 14, which leaves 14 px at each end.
        g.drawImageAt(track, 14, 0);
        image(g, "buttonSlv", {w + 4, 0, 50, 14});
        text(g, "100%", juce::Colours::black, "Arial", 12, {w + 4, 0, 38, 14}, juce::Justification::centred);
    });
    composite(sheet, "category buttons", 210, 18, 3, juce::Colour(0xff373535), [](juce::Graphics& g) {
        for (int pressed = 0; pressed < 2; ++pressed)
        {
            const int x0 = 110 * pressed;
            // A 10 × 9 middle slice stretched over the button, then 2 px end caps on each side.
            image(g, "button_gray_18", {x0, 0, 100, 18}, {2, 0, 10, 9});
            image(g, "button_gray_18", {x0, 0, 2, 18}, {0, 0, 2, 9});
            image(g, "button_gray_18", {x0 + 98, 0, 2, 18}, {98, 0, 2, 9});
            if (pressed == 1)
            {
                // Pressed buttons are darkened slightly and get white text.
                g.setColour(juce::Colour(0x22000000));
                g.fillRect(x0, 0, 100, 18);
            }
            text(g, pressed ? "LEAD" : "BASS", juce::Colour(pressed ? 0xffffffff : 0xff000000), "Arial", 12,
                 {x0, 0, 100, 18}, juce::Justification::centred);
            g.setColour(juce::Colours::black);
        }
    });
    composite(sheet, "library buttons", 210, 34, 3, juce::Colour(0xff373535), [](juce::Graphics& g) {
        for (int b = 0; b < 2; ++b)
        {
            // (34 − 24) / 2 = 5 centres the 24 px button.
            const int x0 = 110 * b, y0 = (34 - 24) / 2;
            g.setColour(juce::Colours::black);
            image(g, "libBut_left", {x0, y0, 100, 24});
            // The right cap overlaps the last 5 px of the stretched left part.
            image(g, "libBut_right", {x0 + 95, y0, 5, 24});
            text(g, b == 0 ? "DONE" : "ADD CURRENT", juce::Colour(0xfff7f7f7), "Arial", 12, {x0, 0, 100, 34},
                 juce::Justification::centred);
        }
    });
    composite(sheet, "check box, delay slider, close box", 420, 40, 2, juce::Colour(0xff2a2a2a), [](juce::Graphics& g) {
        image(g, "ch_on", {4, 4, 20, 11});
        text(g, "MIDI Clock", juce::Colours::white, "Arial", 14, {32, 2, 100, 15}, juce::Justification::centredLeft);
        image(g, "ch_off", {4, 22, 20, 11});
        text(g, "Send SysEx", juce::Colours::white, "Arial", 14, {32, 20, 100, 15}, juce::Justification::centredLeft);
        g.setColour(juce::Colours::white);
        g.fillRect(140, 4, 200, 18);
        g.setColour(juce::Colours::black);
        image(g, "rateSlider_up", {140, 4, 200, 18});
        // The down-arrow cell is laid over the up image's right end.
        image(g, "rateSlider_dn", {140 + 182, 4, 18, 18}, {182, 0, 18, 18});
        // 400 × 0.164 = 65.6, so p = 65.
        const int p = static_cast<int>(400 * 0.164f);
        // Covers from x 140 + 83 with a width of 99, ending at 322, exactly where the right arrow
        // starts.
        g.fillRect(140 + p + 18, 5, 164 - p, 16);
        text(g, "400 ms", juce::Colour(0xfffff2ff), "Arial", 13, {140 + 28, 4, 140, 18}, juce::Justification::centred);
        g.setColour(juce::Colour(0xdd000000));
        g.fillRoundedRectangle(350, 2, 60, 36, 10);
        g.setColour(juce::Colour(0xdd457089));
        g.drawRoundedRectangle(350, 2, 60, 36, 10, 3);
        g.setColour(juce::Colours::black);
        image(g, "bigX", {360, 12, 15, 15});
        image(g, "buttonsOff_mac", {380, 4, 16, 17}, {0, 0, 16, 17});
        // The lit icon is drawn over the unlit one in the same place.
        image(g, "buttonsOn_mac", {380, 4, 16, 17}, {0, 0, 16, 17});
    });
    composite(sheet, "caption icons", 70, 22, 3, top, [](juce::Graphics& g) {
        image(g, "buttonsOff_mac", {0, 2, 54, 17}, {0, 0, 54, 17});
        // Only the middle icon, at x 18, is shown lit.
        image(g, "buttonsOn_mac", {18, 2, 16, 17}, {18, 0, 16, 17});
    });
    composite(sheet, "keyboard drawer", 560, 176, 2, juce::Colour(0xff111214), [](juce::Graphics& g) {
        // A 100 px strip stretched across the drawer's 560 px top.
        image(g, "topSide", {0, 0, 560, 20}, {0, 0, 100, 20});
        text(g, "OFF-LINE", juce::Colour(0xfff0e5e5), "Arial", 12, {20, 0, 200, 20}, juce::Justification::centredLeft);
        for (int x : {109, 169})
            image(g, "wheelShadow_bevel", {x, 43, 43, 116});
        // Frames 17 and 30, each cut at 54f, are squeezed into the 31 × 112 well.
        image(g, "modWheelfilmstrip", {110, 45, 31, 112}, {17 * 54, 0, 55, 200});
        image(g, "modWheelfilmstrip", {170, 45, 31, 112}, {30 * 54, 0, 55, 200});
        g.setColour(juce::Colour(0xff111111));
        g.fillRect(232, 20, 328, 156);
        g.setColour(juce::Colours::black);
        // Thirteen 25 px white keys; the third is drawn pressed.
        for (int i = 0; i < 13; ++i)
            image(g, i == 2 ? "keyWhiteDn" : "keyWhiteUp", {232 + 25 * i, 20, 25, 152});
        const int blackX[5] = {15, 44, 90, 116, 142};
        // The second octave is shifted by 175 px (7 × 25). Only black keys whose left edge lies
        // within the first 320 px of the keyboard are drawn.
        for (int o = 0; o < 2; ++o)
            for (int b = 0; b < 5 && blackX[b] + 175 * o < 320; ++b)
                image(g, o == 0 && b == 3 ? "keyBlackDn" : "keyBlackUp", {232 + blackX[b] + 175 * o, 20, 16, 100});
        // The velocity fader at (35, 38): its value window and track.
        image(g, "lab", {35 + 26, 38 + 16, 27, 13});
        text(g, "100", juce::Colour(0xff76bdd2), "Arial", 11, {35 + 26, 38 + 16, 25, 13}, juce::Justification::centred);
        g.setColour(juce::Colour(0x66374c53));
        g.fillRoundedRectangle(35, 38 + 16, 15, 103, 3);
        g.setColour(juce::Colour(0xff101010));
        // The dark cover takes 27 / 127 of the 103 px track, about 21.9 px, leaving a fill that
        // shows 100.
        g.fillRoundedRectangle(35, 38 + 16, 15, 27 * 103 / 127.0f, 3);
        g.setColour(juce::Colour(0xff4d5051));
        g.drawRoundedRectangle(35, 38 + 16, 15, 103, 3, 1.6f);
        text(g, "Note Velocity", juce::Colours::white, "Arial", 10, {35, 38, 80, 13}, juce::Justification::centredLeft);
    });
    composite(sheet, "octave strip, split strips", 530, 80, 2, panel, [](juce::Graphics& g) {
        image(g, "uOct127", {0, 0, 269, 18});
        g.setColour(juce::Colour(0x66000000));
        // The shading covers from x 136 to past the strip's right end.
        g.fillRect(136, 0, 270, 18);
        g.setColour(juce::Colours::black);
        image(g, "uOct127", {0, 22, 215, 14});
        g.setColour(juce::Colour(0x66000000));
        g.fillRect(100, 22, 115, 14);
        g.setColour(juce::Colours::black);
        image(g, "uOct127_505x34", {0, 42, 505, 34});
        g.setColour(juce::Colour(0x66000000));
        g.fillRect(0, 42, 204, 34);
    });
    composite(sheet, "top bar logos", 260, 30, 3, top, [](juce::Graphics& g) {
        image(g, "prophet_logo_white", {10, 1, 165, 25}, {0, 0, 275, 43});
        // The translucent colour draws the second logo at 0x9c opacity.
        g.setColour(juce::Colour(0x9c000000));
        image(g, "p12_logo", {182, 3, 47, 23}, {0, 0, 113, 56});
    });
}

void aboutComposite(ContactSheet& sheet)
{
    composite(sheet, "About box", 520, 460, 1, juce::Colour(0xff1a1b1e), [](juce::Graphics& g) {
        g.setColour(juce::Colour(0xaa000000));
        // fillAll with no argument fills with the current colour.
        g.fillAll();
        const int x = 30, y = 10;
        g.setColour(juce::Colours::black);
        image(g, "p12spl", {x, y, 460, 260}, {0, 0, 467, 300});
        text(g, "Version 2.7.0", juce::Colour(0xffdcdcdc), "Arial", 15, {x + 36, y + 100, 200, 30}, juce::Justification::centredLeft);
        image(g, "hm_logo", {x + 34, y + 280, 389, 162});
    });
}
} // namespace

TEST(ImageSet, ContactSheetIsWritten)
{
    // PNG files go to the folder that holds the test executable.
    const juce::File folder = juce::File::getSpecialLocation(juce::File::currentExecutableFile).getParentDirectory();
    ContactSheet sheet(1220, 1220), rest(1220, 1220);
    for (const auto& c : kImages)
    {
        // The first 32 entries of the table go on the first sheet, and the rest go on the second.
        auto& sheetOf = (&c - kImages.data()) < 32 ? sheet : rest;
        const juce::Image image = ImageSet::get(c.name);
        // Strips wider than 1200 px would not fit a 1220 px sheet, so only their first 1190 px are
        // drawn.
        if (c.width > 1200)
        {
            // Long strips: their first part.
            sheetOf.add(c.name, image.getClippedImage({0, 0, 1190, c.height}), 1);
            continue;
        }
        // Images no larger than 80 × 80 are drawn at ×3, and those up to 260 × 110 at ×2:
        // labelBoxL (200 × 18) gets ×2, while slider_p (36 × 130) stays at ×1.
        const int zoom = c.width <= 80 && c.height <= 80 ? 3 : (c.width <= 260 && c.height <= 110 ? 2 : 1);
        sheetOf.add(c.name, image, zoom);
    }
    EXPECT_TRUE(sheet.write(folder.getChildFile("imageset_contact_sheet.png")));
    EXPECT_TRUE(rest.write(folder.getChildFile("imageset_contact_sheet_2.png")));

    // Details: images put together as the widgets draw them, enlarged.
    ContactSheet details(1220, 1500);
    auto& g = details.graphics();
    // Frames 0, 15, 30, 45 and 60. The frames divisible by 30 use the minus-zero-plus background
    // with a 48 px source.
    for (int f : {0, 15, 30, 45, 60})
        drawKnobControl(g, details.place(130, 144), f % 30 == 0 ? "knob_indicators_minus_zero_plus" : "knob_indicators_blank",
                        f % 30 == 0 ? juce::Rectangle<int>(16, 14, 50, 48) : juce::Rectangle<int>(16, 14, 50, 50), f);
    drawBoxAndLed(g, details.place(380, 80));
    details.newRow();
    const juce::Image glb = ImageSet::get("knobDialX_glb");
    // Global frames 0, 27 and 54, cut at 58k.
    for (int k : {0, 27, 54})
        details.add("global frame " + juce::String(k), glb.getClippedImage({58 * k, 0, 56, 56}), 4);
    const juce::Image wheel = ImageSet::get("modWheelfilmstrip");
    // The wheel at its bottom, its middle and its top frame.
    for (int f : {0, 17, 34})
        details.add("wheel frame " + juce::String(f), wheel.getClippedImage({54 * f, 0, 55, 200}), 1);
    details.add("wheel well", ImageSet::get("wheelShadow_bevel"), 1);
    details.newRow();
    for (const char* name : {"ch_off", "ch_on", "ch_dn", "p8_led", "ledXx", "lab", "bigX", "buttonsOff_mac", "buttonsOn_mac",
                             "suvTmb", "labelBoxR", "shape", "buttonSlv"})
        details.add(name, ImageSet::get(name), 5);
    // Cut 55 high, since 55 px is the whole height of knobDialX.
    details.add("knobDialX frame 20", ImageSet::get("knobDialX").getClippedImage({knobFrameX(20), 0, 56, 55}), 5);
    details.add("keyBlackUp", ImageSet::get("keyBlackUp"), 3);
    details.add("keyWhiteUp", ImageSet::get("keyWhiteUp"), 2);
    details.add("knob_indicators_shapes", ImageSet::get("knob_indicators_shapes"), 3);
    details.newRow();
    details.add("uOct127 (part)", ImageSet::get("uOct127").getClippedImage({0, 0, 110, 18}), 5);
    details.add("uOct127_505x34 (part)", ImageSet::get("uOct127_505x34").getClippedImage({0, 0, 110, 34}), 5);
    details.newRow();
    aboutComposite(details);
    EXPECT_TRUE(details.write(folder.getChildFile("imageset_details.png")));

    ContactSheet widgets(1220, 1560);
    widgetComposites(widgets);
    EXPECT_TRUE(widgets.write(folder.getChildFile("imageset_widgets.png")));
}
