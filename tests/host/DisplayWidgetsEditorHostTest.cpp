#include "EditorHostFixture.h"
#include "support/Artefacts.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

// The display widgets of the instrument edition's editor in JUCE's VST3 hosting on the test
// display: the AB MODE key strip, an envelope and the XY pad, used with the pointer and watched on
// the window's pixels, while the simulated instrument and the host change their values.
namespace
{
// Split Point of layer A and the four stages of layer A's low-pass filter envelope.
constexpr int kSplitPoint = 424;
constexpr int kLpfAttack = 180, kLpfDecay = 184, kLpfSustain = 188, kLpfRelease = 192;

// The first column of the strip's white-key row (near its bottom, below the black keys) that shows
// an unshaded white key: where the shading ends. -1 when the picture cannot be read.
int shadingEnd(const juce::Image& strip)
{
    if (! strip.isValid())
        return -1;
    const int row = strip.getHeight() * 86 / 100;
    for (int x = 0; x < strip.getWidth(); ++x)
        if (strip.getPixelAt(x, row).getBrightness() > 0.8f)
            return x;
    return strip.getWidth();
}

// The brightest column of row y: on the row just below the envelope's attack peak, that is the
// peak's outline (the grid and the glass are darker). -1 when the picture cannot be read.
int brightestColumn(const juce::Image& image, int y, int margin)
{
    if (! image.isValid() || y < 0 || y >= image.getHeight())
        return -1;
    int best = -1;
    float brightest = -1.0f;
    for (int x = margin; x < image.getWidth() - margin; ++x)
        if (const float b = image.getPixelAt(x, y).getBrightness(); b > brightest)
        {
            brightest = b;
            best = x;
        }
    return best;
}

// The rows (or, with columns, the columns) of the pad that are mostly drawn in the colour of its
// cross lines.
std::vector<int> crossLines(const juce::Image& pad, bool columns)
{
    std::vector<int> lines;
    if (! pad.isValid())
        return lines;
    const juce::Colour line(0xffc8c8c8);
    const int across = columns ? pad.getHeight() : pad.getWidth();
    const int along = columns ? pad.getWidth() : pad.getHeight();
    for (int i = 0; i < along; ++i)
    {
        int count = 0;
        for (int j = 0; j < across; ++j)
            count += (columns ? pad.getPixelAt(i, j) : pad.getPixelAt(j, i)) == line ? 1 : 0;
        if (count * 10 >= across * 7)
            lines.push_back(i);
    }
    return lines;
}

// How many of a touch slider's squares are lit in its value's colour (8 x 8 pixels each at scale 1).
int litSquares(const juce::Image& slider, float scale)
{
    int count = 0;
    for (int y = 0; y < slider.getHeight(); ++y)
        for (int x = 0; x < slider.getWidth(); ++x)
            count += slider.getPixelAt(x, y) == juce::Colour(0xff800000) ? 1 : 0;
    const int square = juce::jmax(1, (int) (8.0f * scale) * (int) (8.0f * scale));
    return (count + square / 2) / square;
}

std::string listed(const std::vector<int>& v)
{
    std::string text;
    for (const int i : v)
        text += std::to_string(i) + " ";
    return text.empty() ? "none" : text;
}
} // namespace

// The large split-point strip of the opened AB MODE section: while the button is held after a press
// and a drag, the shading runs to the key under the pointer (not to the key of the press, which the
// instrument has already been sent); on release the instrument receives that key and the shading
// stays; a split point from the instrument then moves the shading, and the same key from the
// instrument shades exactly as the drag did.
TEST_F(EditorHostUser, SplitPointStripShadingFollowsThePressAndTheDrag)
{
    const auto golden = goldenById();
    const auto& split = golden.at(kSplitPoint);
    auto& window = openEditor();
    ASSERT_TRUE(m_Probes->sendNrpn(1, split.nrpn, 12));
    ASSERT_TRUE(waitForShown(kSplitPoint, 12)) << "the instrument's split point in the AB MODE bar";

    step("AB MODE opened");
    const auto bar = find("ZoneKeyClass");
    ASSERT_TRUE(bar.has_value()) << "the AB MODE bar's key strip";
    ASSERT_TRUE(window.click(bar->bounds.getCentre()));
    std::optional<BundleProbes::Shown> strip;
    ASSERT_TRUE(Wait::until([&] {
        const auto group = landedFlashGroup();
        strip = find("ZoneKeyClassB");
        return group.has_value() && strip.has_value() && group->bounds.contains(strip->bounds);
    }, 10000, true)) << "the AB MODE section open with its large strip";
    const auto shownEnd = [&] { return shadingEnd(pixelsOf(*strip)); };
    const auto waitForEnd = [&](const std::function<bool(int)>& wanted) {
        return Wait::until([&] { return wanted(shownEnd()); }, kPatienceMs, true);
    };
    const int keyWidth = (int) std::ceil(strip->bounds.getWidth() / 128.0);
    ASSERT_TRUE(waitForEnd([&](int end) { return end >= 0 && end < strip->bounds.getWidth() / 8; }))
        << "the shading of split point 12 stays in the strip's left eighth: " << shownEnd();

    step("press and drag, held");
    const int y = strip->bounds.getCentreY();
    const juce::Point<int> press(strip->bounds.getX() + strip->bounds.getWidth() * 35 / 100, y);
    const juce::Point<int> held(strip->bounds.getX() + strip->bounds.getWidth() * 75 / 100, y);
    m_Probes->clearLog();
    ASSERT_TRUE(window.holdAndDrag(press, held));
    const int heldX = held.x - strip->bounds.getX();
    EXPECT_TRUE(waitForEnd([&](int end) { return std::abs(end - heldX) <= 2 * keyWidth; }))
        << "with the button held the shading ends at the pointer (" << heldX << "), not at " << shownEnd();
    const int heldEnd = shownEnd();
    const auto box = control(kSplitPoint);
    ASSERT_TRUE(box.has_value());
    const int picked = box->value;
    EXPECT_GT(picked, 12) << "the Split Point box shows the key picked";
    EXPECT_TRUE(WritePng(window.grab(), juce::File(TERVIX_SNAPSHOT_DIR).getChildFile("split-strip-held.png")));

    step("released");
    ASSERT_TRUE(DesktopUser::releaseOnScreen());
    const BundleProbes::Nrpn sent { 1, split.nrpn, picked };
    EXPECT_EQ(lastNrpn(*m_Probes, sent), sent) << "the instrument receives the key the shading showed";
    EXPECT_TRUE(waitForShown(kSplitPoint, picked));
    EXPECT_EQ(shownEnd(), heldEnd);

    step("the instrument's split point wins");
    ASSERT_TRUE(m_Probes->sendNrpn(1, split.nrpn, 110));
    EXPECT_TRUE(waitForShown(kSplitPoint, 110));
    EXPECT_TRUE(waitForEnd([&](int end) { return end > heldEnd + 10 * keyWidth; }))
        << "the shading follows the instrument's 110: " << shownEnd();
    ASSERT_TRUE(m_Probes->sendNrpn(1, split.nrpn, picked));
    EXPECT_TRUE(waitForEnd([&](int end) { return end == heldEnd; }))
        << "the instrument's " << picked << " shades as the drag did: " << shownEnd() << " against " << heldEnd;
}

// Layer A's low-pass filter envelope, its attack peak dragged while the window takes no word from
// the device state (as when the value is slow to come back): the outline follows the drag itself.
// After the release the value sent is the one shown, and a value from the instrument has the last
// word.
TEST_F(EditorHostUser, EnvelopeOutlineFollowsItsOwnDrag)
{
    const auto golden = goldenById();
    auto& window = openEditor();
    const auto lpf = find("HmsBut", [](const BundleProbes::Shown& s) { return s.name == "LPF"; });
    ASSERT_TRUE(lpf.has_value());
    ASSERT_TRUE(window.click(lpf->bounds.getCentre()));
    const std::pair<int, int> stages[] = { { kLpfAttack, 30 }, { kLpfDecay, 30 }, { kLpfSustain, 64 }, { kLpfRelease, 30 } };
    for (const auto& [id, value] : stages)
        ASSERT_TRUE(m_Probes->sendNrpn(1, golden.at(id).nrpn, value));
    for (const auto& [id, value] : stages)
        ASSERT_TRUE(waitForShown(id, value)) << golden.at(id).name;

    // Layer A's envelope: the one in the section of its attack knob.
    const auto attackKnob = control(kLpfAttack);
    ASSERT_TRUE(attackKnob.has_value() && inView(*attackKnob));
    const auto section = find("GroupClass", [&](const BundleProbes::Shown& s) { return s.bounds.contains(attackKnob->bounds.getCentre()); });
    ASSERT_TRUE(section.has_value());
    const auto envelope = find("Envel", [&](const BundleProbes::Shown& s) { return inView(s) && section->bounds.contains(s.bounds); });
    ASSERT_TRUE(envelope.has_value()) << "the low-pass filter envelope of layer A in view";

    // The display is 48 pixels from a zero attack to 127 at scale 1, starting 16 pixels in; its
    // peak is 16 pixels down. The knob's width gives the scale.
    const float scale = (float) attackKnob->bounds.getWidth() / 65.0f;
    const auto peakX = [&](int attack) { return (int) std::lround((16.0f + (float) attack * 48.0f / 127.0f) * scale); };
    const int row = (int) std::lround(17.0f * scale);
    const int margin = (int) (10.0f * scale);
    const auto shownPeak = [&] { return brightestColumn(pixelsOf(*envelope), row, margin); };
    const auto waitForPeak = [&](int attack) {
        return Wait::until([&] { return std::abs(shownPeak() - peakX(attack)) <= 1; }, kPatienceMs, true);
    };
    ASSERT_TRUE(waitForPeak(30)) << "the peak of attack 30 at " << peakX(30) << ", shown at " << shownPeak();

    step("dragged while the window hears nothing back");
    const auto grip = envelope->bounds.getPosition() + juce::Point<int>(peakX(30), (int) std::lround(16.0f * scale));
    ASSERT_TRUE(m_Probes->holdWindowUpdates(true));
    // Let go however the test ends: the plug-in must not be deleted while held.
    struct LetGo
    {
        const BundleProbes& probes;
        bool held = true;
        ~LetGo()
        {
            if (held)
                probes.holdWindowUpdates(false);
        }
    } letGo { *m_Probes };
    m_Probes->clearLog();
    // 1.5 pixels a step: 30 pixels right ask for attack 50.
    ASSERT_TRUE(window.holdAndDrag(grip, grip + juce::Point<int>(30, 0), 10));
    const BundleProbes::Nrpn sent { 1, golden.at(kLpfAttack).nrpn, 50 };
    EXPECT_EQ(lastNrpn(*m_Probes, sent), sent) << "the drag asks the instrument for attack 50";
    EXPECT_TRUE(waitForPeak(50)) << "the outline follows the drag: the peak of 50 at " << peakX(50) << ", shown at "
                                 << shownPeak();
    EXPECT_EQ(control(kLpfAttack)->value, 30) << "the knob has heard nothing yet";

    step("released, the window hears again");
    ASSERT_TRUE(DesktopUser::releaseOnScreen());
    letGo.held = false;
    ASSERT_TRUE(m_Probes->holdWindowUpdates(false));
    EXPECT_TRUE(waitForShown(kLpfAttack, 50));
    EXPECT_TRUE(waitForPeak(50)) << shownPeak();
    EXPECT_EQ(m_Probes->editBuffer().at((size_t) kLpfAttack), 50);

    step("the instrument's value wins");
    ASSERT_TRUE(m_Probes->sendNrpn(1, golden.at(kLpfAttack).nrpn, 20));
    EXPECT_TRUE(waitForShown(kLpfAttack, 20));
    EXPECT_TRUE(waitForPeak(20)) << "the peak of 20 at " << peakX(20) << ", shown at " << shownPeak();
}

// The XY pad draws its cross lines at the two touch slider values, and each slider's column lights
// its squares up to its value; when the host moves the sliders' parameters, the lines move to the
// new place on the window and the columns follow.
TEST_F(EditorHostUser, PadAndSliderColumnsFollowTheSlidersMovedByTheHost)
{
    const auto own = ownParameters(instance());
    const auto golden = goldenById();
    auto& window = openEditor();
    const auto arp = find("HmsBut", [](const BundleProbes::Shown& s) { return s.name == "ARP"; });
    ASSERT_TRUE(arp.has_value());
    ASSERT_TRUE(window.click(arp->bounds.getCentre()));
    std::optional<BundleProbes::Shown> pad;
    ASSERT_TRUE(Wait::until([&] {
        pad = find("P_Pad");
        return pad.has_value() && inView(*pad);
    }, kPatienceMs, true)) << "the SLIDERS section in view";

    // 88 of the pad's 90 pixels span the values 0-127; Slider 1 runs up, Slider 2 to the right.
    const float scale = (float) pad->bounds.getWidth() / 90.0f;
    const auto rowOf = [&](int slider1) { return (int) ((float) (int) (89.0f - 0.6875f * (float) slider1) * scale); };
    const auto columnOf = [&](int slider2) { return (int) ((float) (int) (0.6875f * (float) slider2 + 1.0f) * scale); };
    const auto near = [](const std::vector<int>& lines, int at) {
        return lines.size() == 1 && std::abs(lines[0] - at) <= 1;
    };
    EXPECT_TRUE(Wait::until([&] {
        const auto picture = pixelsOf(*pad);
        return crossLines(picture, false).empty() && crossLines(picture, true).empty();
    }, kPatienceMs, true)) << "no cross lines while both sliders are at 0";

    // Slider 1's column is the left one, Slider 2's the right one; their nine squares light from
    // these values up.
    std::vector<BundleProbes::Shown> columns;
    for (const auto& s : m_Probes->windows())
        if (s.isA("P_Slider") && inView(s))
            columns.push_back(s);
    ASSERT_EQ(columns.size(), 2u);
    std::sort(columns.begin(), columns.end(), [](const auto& a, const auto& b) { return a.bounds.getX() < b.bounds.getX(); });
    const int squareFrom[] = { 1, 13, 25, 34, 51, 64, 89, 101, 114 };
    const auto squaresOf = [&](int value) { return (int) std::count_if(std::begin(squareFrom), std::end(squareFrom), [&](int from) { return value >= from; }); };
    const auto lit = [&](int column) { return litSquares(pixelsOf(columns[(size_t) column]), scale); };

    const int slider1Index = golden.at(1025).host, slider2Index = golden.at(1026).host;
    const struct { int slider1, slider2; } cases[] = { { 96, 32 }, { 20, 110 }, { 64, 64 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.slider1) + " " + std::to_string(c.slider2));
        own.at(slider1Index)->setValue((float) c.slider1 / 127.0f);
        own.at(slider2Index)->setValue((float) c.slider2 / 127.0f);
        std::vector<int> rows, lines;
        EXPECT_TRUE(Wait::until([&] {
            const auto picture = pixelsOf(*pad);
            rows = crossLines(picture, false);
            lines = crossLines(picture, true);
            return near(rows, rowOf(c.slider1)) && near(lines, columnOf(c.slider2));
        }, kPatienceMs, true)) << "lines at rows " << listed(rows) << "and columns " << listed(lines) << "; wanted row "
                        << rowOf(c.slider1) << ", column " << columnOf(c.slider2);
        EXPECT_TRUE(Wait::until([&] { return lit(0) == squaresOf(c.slider1) && lit(1) == squaresOf(c.slider2); }, kPatienceMs, true))
            << "squares lit: " << lit(0) << " and " << lit(1) << "; wanted " << squaresOf(c.slider1) << " and "
            << squaresOf(c.slider2);
    }
    EXPECT_TRUE(WritePng(window.grab(), juce::File(TERVIX_SNAPSHOT_DIR).getChildFile("pad-moved-by-host.png")));
}
