/*
 * Drives the horizontal scroll bar and the zoom box with synthetic mouse events and checks what
 * each one reports and paints. mouseAt builds the events, and the tests pass them straight to the
 * widgets' mouse handlers with no window. Listeners record the change messages the widgets
 * broadcast. Their deliver() flushes pending messages at once, so each check sees what a single
 * gesture produced. Painting is checked on scale-1.0 snapshots, pixel by pixel, against fixed
 * track colours or the compiled-in images, and a last test writes a contact sheet PNG beside the
 * test binary for a look by eye.
 */
#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "resources/ImageSet.h"
#include "support/Artefacts.h"
#include "support/Wait.h"
#include "widgets/CorButton.h"
#include "widgets/HorScrollClass.h"

#include <algorithm>
#include <ostream>
#include <vector>

namespace
{
// Builds a left-button event at (x, y) on c from the main mouse source, with event and press times
// both set to now and a click count of 1. down becomes the press position the widget reads during
// drags and releases, so drag and release calls must pass the original press point; the default
// (0, 0) is used only by the move and wheel tests.
juce::MouseEvent mouseAt(juce::Component& c, int x, int y, juce::Point<int> down = {}, bool dragged = false)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), {(float) x, (float) y},
                            juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier),
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                            juce::MouseInputSource::defaultTiltY, &c, &c, now, down.toFloat(), now, 1, dragged);
}

// Counts the change messages that reach an owner, delivering pending ones on request.
struct ChangeCounter : juce::ChangeListener
{
    // Registers in the constructor and unregisters in the destructor through the stored reference,
    // so a counter must be destroyed before its broadcaster; the tests declare it after the bar
    // for that reason.
    explicit ChangeCounter(juce::ChangeBroadcaster& b) : source(b) { source.addChangeListener(this); }
    ~ChangeCounter() override { source.removeChangeListener(this); }
    void changeListenerCallback(juce::ChangeBroadcaster*) override { ++count; }
    // Delivers pending messages now and returns how many callbacks that caused. JUCE folds change
    // messages sent before delivery into one callback, so each call returns 0 or 1 here, never the
    // number of sends.
    int deliver()
    {
        const int before = count;
        source.dispatchPendingMessages();
        return count - before;
    }
    juce::ChangeBroadcaster& source;
    int count = 0;
};

// The editor panel at 1200 pixels gives the bar 1200 - 52.
constexpr int panelBarWidth = 1148;

// Writes m_Pos directly, which sends no message and applies no range check, so a test starts with
// nothing pending and can set positions outside the usual range.
std::unique_ptr<HorScrollClass> makeBar(int width, int position)
{
    auto bar = std::make_unique<HorScrollClass>();
    bar->setSize(width, HorScrollClass::barHeight);
    bar->m_Pos = position;
    return bar;
}

// Snapshot of the whole component, clipped to its bounds at scale 1.0, so image pixels map one to
// one onto component coordinates.
juce::Image render(juce::Component& c)
{
    return c.createComponentSnapshot(c.getLocalBounds(), true, 1.0f);
}

// A pixel equal to either value counts as track; anything else between the arrows is taken to be
// thumb.
bool isTrackColour(juce::Colour c)
{
    return c.getARGB() == 0xff808080u || c.getARGB() == 0xff616161u;
}

// First and last column of the painted thumb along the bar's middle row, or {-1, -1}.
std::pair<int, int> paintedThumb(const juce::Image& image)
{
    // Both stay -1 when every pixel scanned is track.
    int first = -1, last = -1;
    // Skips arrowWidth columns at each end so the arrows are never mistaken for thumb; only row 7
    // is read.
    for (int x = HorScrollClass::arrowWidth; x < image.getWidth() - HorScrollClass::arrowWidth; ++x)
        if (!isTrackColour(image.getPixelAt(x, 7)))
        {
            if (first < 0)
                first = x;
            last = x;
        }
    return {first, last};
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Scroll bar

struct ClickCase
{
    const char* what;
    // m_Pos before the click.
    int start;
    // Column clicked; the press point is the same column.
    int x;
    // m_Pos expected after the click; one message is expected only when this differs from start.
    int expected;
};

TEST(HorScrollClass, ClicksOnArrowsAndTrack)
{
    // At 1148 pixels the thumb is drawn at 14 + int(1060 / 11 * p): p 1 at 110, 5 at 495, 10 at 977.
    const ClickCase cases[] = {
        {"left arrow at 0 stays", 0, 5, 0},
        {"right arrow at 11 stays", 11, 1140, 11},
        {"left arrow steps back", 5, 5, 4},
        {"left arrow's last pixel", 5, 13, 4},
        {"right arrow steps on", 5, 1140, 6},
        {"right arrow's first pixel", 0, 1135, 1},
        {"first track pixel pages, not steps", 3, 14, 1},
        {"last track pixel pages, not steps", 0, 1134, 2},
        {"track left of thumb at 1 goes to 0", 1, 20, 0},
        {"track left of thumb pages back", 5, 30, 3},
        {"track right of thumb pages on", 5, 700, 7},
        {"track right of thumb at 10 stops at 11", 10, 1100, 11},
        {"on the thumb nothing", 5, 520, 5},
        {"thumb's drawn right edge is the thumb", 10, 1036, 10},
        {"track just left of the drawn thumb pages", 10, 976, 8},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fresh bar and counter per case, so no position or pending message carries over.
        auto bar = makeBar(panelBarWidth, c.start);
        ChangeCounter owner(*bar);
        // From the cases, a track click pages by two and clamps to 0..11: from 5 a click right of
        // the thumb gives 7, from 10 it gives 12, clamped to 11, and from 1 a click to the left
        // gives -1, clamped to 0.
        bar->mouseDown(mouseAt(*bar, c.x, 7, {c.x, 7}));
        EXPECT_EQ(bar->m_Pos, c.expected);
        // Clicks that leave the position alone, such as an arrow at either end or a click on the
        // thumb, must announce nothing.
        EXPECT_EQ(owner.deliver(), c.expected != c.start ? 1 : 0);
    }
}

TEST(HorScrollClass, OwnerReadsEachPositionInItsCallback)
{
    auto bar = makeBar(panelBarWidth, 0);
    std::vector<int> seen;
    struct Reader : juce::ChangeListener
    {
        HorScrollClass* bar;
        std::vector<int>* seen;
        void changeListenerCallback(juce::ChangeBroadcaster* source) override
        {
            // The callback must come from this bar and reads the position as it stands at delivery
            // time.
            EXPECT_EQ(source, bar);
            seen->push_back(bar->m_Pos);
        }
    } reader;
    reader.bar = bar.get();
    reader.seen = &seen;
    bar->addChangeListener(&reader);
    // Thirteen clicks from 0 reach 11 after eleven; the last two find the position at its maximum
    // and must send nothing, so seen ends up holding exactly 1 to 11.
    for (int i = 0; i < 13; ++i)
    {
        bar->mouseDown(mouseAt(*bar, 1140, 7, {1140, 7}));
        // Each click's message is delivered before the next click.
        ASSERT_TRUE(Wait::posted());
    }
    bar->removeChangeListener(&reader);
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
}

struct DragCase
{
    const char* what;
    int start;
    // Column pressed; also the down position carried by every drag in the case.
    int pressX;
    // Drag columns, applied in order to the same bar.
    std::vector<int> dragXs;
    std::vector<int> positions;   // after each drag step
    std::vector<int> messages;    // delivered after each drag step
};

TEST(HorScrollClass, DragFollowsThePointerAndClamps)
{
    // Whole-number step 1060 / 11 = 96; position = int((x - 30 - 14) / 96).
    const DragCase cases[] = {
        {"far right stops at 11, then quiet", 5, 520, {2000, 3000, 1500}, {11, 11, 11}, {1, 0, 0}},
        {"far left stops at 0, then quiet", 5, 520, {-500, -1000, 0}, {0, 0, 0}, {1, 0, 0}},
        {"centre follows the pointer", 0, 40, {44 + 96 * 7 + 10, 44 + 96 * 7 + 90, 44 + 96 * 3}, {7, 7, 3}, {1, 0, 1}},
        {"pressing an arrow then dragging tracks", 0, 1140, {44 + 96 * 4}, {4}, {1}},
        {"wobble on the thumb sends nothing", 5, 44 + 96 * 5 + 20, {44 + 96 * 5 + 21, 44 + 96 * 5 + 19}, {5, 5}, {0, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto bar = makeBar(panelBarWidth, c.start);
        bar->mouseDown(mouseAt(*bar, c.pressX, 7, {c.pressX, 7}));
        // Registering after the press still catches the press's message, because a listener
        // receives whatever is pending at dispatch, not what was sent after it registered.
        ChangeCounter owner(*bar);
        owner.deliver(); // whatever the press itself announced
        for (size_t i = 0; i < c.dragXs.size(); ++i)
        {
            SCOPED_TRACE(c.dragXs[i]);
            bar->mouseDrag(mouseAt(*bar, c.dragXs[i], 7, {c.pressX, 7}, true));
            // Worked: 44 + 96 * 7 + 90 = 806 gives (806 - 44) / 96 = 7.9, cut to 7, so the centre
            // case's second step keeps 7 and sends nothing; -500 and 2000 clamp to 0 and 11.
            EXPECT_EQ(bar->m_Pos, c.positions[i]);
            EXPECT_EQ(owner.deliver(), c.messages[i]);
        }
    }
}

TEST(HorScrollClass, WheelChangesNothingAndIsNotPassedOn)
{
    // Parent that counts the wheel events reaching it.
    struct Panel : juce::Component
    {
        int wheels = 0;
        void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) override { ++wheels; }
    } panel;
    panel.setSize(1200, 100);
    auto bar = makeBar(panelBarWidth, 4);
    panel.addAndMakeVisible(*bar);
    ChangeCounter owner(*bar);
    juce::MouseWheelDetails wheel{};
    for (float delta : {-1.0f, -0.1f, 0.1f, 1.0f})
    {
        wheel.deltaY = delta;
        wheel.deltaX = delta;
        // Both axes, both signs, small and large steps, all at a column inside the track.
        bar->mouseWheelMove(mouseAt(*bar, 500, 7), wheel);
    }
    EXPECT_EQ(bar->m_Pos, 4);
    EXPECT_EQ(owner.deliver(), 0);
    // A Component's default wheel handler passes the event on to its parent, so zero here shows
    // the bar consumes the wheel itself.
    EXPECT_EQ(panel.wheels, 0);
}

TEST(HorScrollClass, NarrowOrEmptyBarsNeverDivideByZero)
{
    // 40 pixels is the bar's size before the panel lays it out: no room for the thumb.
    for (int width : {0, 10, 40, 88, 89})
        for (int maxPos : {11, 0})
        {
            SCOPED_TRACE(juce::String(width) + " wide, max " + juce::String(maxPos));
            auto bar = makeBar(width, 0);
            // maxPos 0 covers a bar with nothing to scroll, where 0 is the only position allowed.
            bar->m_MaxPos = maxPos;
            bar->mouseDown(mouseAt(*bar, width / 2, 7, {width / 2, 7}));
            // Drags far past both ends must clamp even though these widths leave the thumb little
            // or no travel.
            bar->mouseDrag(mouseAt(*bar, width + 500, 7, {width / 2, 7}, true));
            bar->mouseDrag(mouseAt(*bar, -500, 7, {width / 2, 7}, true));
            EXPECT_GE(bar->m_Pos, 0);
            EXPECT_LE(bar->m_Pos, std::max(0, maxPos));
            // With no room to travel, the thumb stays against the left arrow.
            EXPECT_EQ(bar->thumbX(), HorScrollClass::arrowWidth);
            // A zero-wide bar has no area to snapshot, so only wider bars are rendered.
            if (width > 0)
            {
                EXPECT_TRUE(render(*bar).isValid());
            }
        }

    // The arrows still step a bar too narrow for the thumb to travel.
    auto bar = makeBar(40, 0);
    // Column 39 is the last column of a 40-wide bar, inside the right arrow.
    bar->mouseDown(mouseAt(*bar, 39, 7, {39, 7}));
    EXPECT_EQ(bar->m_Pos, 1);
    bar->mouseDown(mouseAt(*bar, 0, 7, {0, 7}));
    EXPECT_EQ(bar->m_Pos, 0);
}

TEST(HorScrollClass, PaintedThumbSitsAtItsPosition)
{
    // Left edges follow the formula in the click test: 1060 / 11 * 5 = 481.8, kept as 481, plus 14
    // gives 495; position 11 gives 14 + 1060 = 1074.
    const struct
    {
        int position;
        int left;
    } cases[] = {{0, 14}, {1, 110}, {5, 495}, {10, 977}, {11, 1074}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.position);
        auto bar = makeBar(panelBarWidth, c.position);
        const auto image = render(*bar);
        const auto [first, last] = paintedThumb(image);
        EXPECT_EQ(first, c.left);
        // The painted thumb is 60 columns wide, from left to left + 59.
        EXPECT_EQ(last, c.left + 59);
        EXPECT_EQ(bar->thumbX(), c.left);
        // Track on both sides of the thumb, where there is track.
        if (c.left > 15)
        {
            EXPECT_EQ(image.getPixelAt(c.left - 2, 7).getARGB(), 0xff808080u);
        }
        // Keeps the probe at left + 61 clear of the right arrow; position 11 ends at 1133 and
        // skips this check.
        if (c.left + 61 < panelBarWidth - 15)
        {
            EXPECT_EQ(image.getPixelAt(c.left + 61, 7).getARGB(), 0xff808080u);
        }
    }
}

TEST(HorScrollClass, OwnerSetPositionOutOfRangeDrawsInsideTheTrack)
{
    // makeBar writes these directly, bypassing the clamp that mouse input applies, yet the thumb
    // must still be painted between the arrows.
    for (int position : {-5, 40})
    {
        auto bar = makeBar(panelBarWidth, position);
        const auto [first, last] = paintedThumb(render(*bar));
        EXPECT_GE(first, HorScrollClass::arrowWidth);
        EXPECT_LE(last, panelBarWidth - HorScrollClass::arrowWidth - 1);
    }
}

// ---------------------------------------------------------------------------------------------
// Zoom box

namespace
{
struct Report
{
    // m_ChangeCode at delivery; the cases show 320 after a handle press, 321 after a drag and 322
    // after a release.
    int code;
    // m_RequestedHeight at delivery.
    int requested;
    bool operator==(const Report& o) const { return code == o.code && requested == o.requested; }
};

// Lets gtest print a Report when a comparison fails.
std::ostream& operator<<(std::ostream& out, const Report& r)
{
    return out << "{" << r.code << ", " << r.requested << "}";
}

// What the main window sees: the code and height current at delivery.
struct ZoomOwner : juce::ChangeListener
{
    // Registers in the constructor and unregisters in the destructor, so the owner must not
    // outlive the box.
    explicit ZoomOwner(CorButton& b) : box(b) { box.addChangeListener(this); }
    ~ZoomOwner() override { box.removeChangeListener(this); }
    void changeListenerCallback(juce::ChangeBroadcaster*) override
    {
        // Reads the box's fields when the callback runs, not when the message was sent, so folded
        // messages show only the latest state.
        seen.push_back({box.m_ChangeCode, box.m_RequestedHeight});
    }
    // Returns only what this delivery produced, which is at most one Report because JUCE folds
    // pending messages into one callback.
    std::vector<Report> deliver()
    {
        seen.clear();
        box.dispatchPendingMessages();
        return seen;
    }
    CorButton& box;
    std::vector<Report> seen;
};

struct Step
{
    char kind; // 'd' down, 'm' drag, 'u' up, 'h' panel height set by the owner
    // Box coordinates for mouse steps; an 'h' step uses only y, as the new panel height.
    int x;
    int y;
    // Reports expected from the delivery that follows this step.
    std::vector<Report> reports;
};

std::unique_ptr<CorButton> makeBox(int panelHeight)
{
    auto box = std::make_unique<CorButton>();
    // A 52 by 14 box whose panel is 1200 wide and panelHeight high.
    box->setSize(52, 14);
    box->m_PanelSize = {1200, panelHeight};
    return box;
}

void play(CorButton& box, const std::vector<Step>& steps)
{
    // One owner for the whole run; the last press point is kept so later drags and releases carry
    // it, and an 'h' step changes the panel height with no mouse event, as an owner does when it
    // grants a request.
    ZoomOwner owner(box);
    juce::Point<int> down;
    for (size_t i = 0; i < steps.size(); ++i)
    {
        const auto& s = steps[i];
        SCOPED_TRACE("step " + juce::String((int) i) + " '" + juce::String::charToString(s.kind) + "' "
                     + juce::String(s.x) + "," + juce::String(s.y));
        switch (s.kind)
        {
            case 'd': down = {s.x, s.y}; box.mouseDown(mouseAt(box, s.x, s.y, down)); break;
            case 'm': box.mouseDrag(mouseAt(box, s.x, s.y, down, true)); break;
            case 'u': box.mouseUp(mouseAt(box, s.x, s.y, down, true)); break;
            case 'h': box.m_PanelSize.y = s.y; break;
            default: FAIL();
        }
        EXPECT_EQ(owner.deliver(), s.reports);
    }
}
} // namespace

TEST(CorButton, PressDragReleaseReports)
{
    // From the cases, the request is the panel height plus the pointer's travel since the press:
    // 730 + (15 - 5) = 740; after the owner sets 740, y 8 asks for 740 + (8 - 5) = 743. A drag
    // reports only when its request changes, except the first drag after a press, which always
    // reports.
    const struct
    {
        const char* what;
        std::vector<Step> steps;
    } cases[] = {
        {"text part: press, drag and release send nothing",
         {{'d', 20, 5, {}}, {'m', 20, 15, {}}, {'m', 45, 40, {}}, {'u', 20, 15, {}}}},
        {"last text pixel is text", {{'d', 38, 5, {}}, {'m', 38, 25, {}}, {'u', 38, 25, {}}}},
        {"730 high, 10 down: 740, sideways nothing, release 322",
         {{'d', 45, 5, {{320, 0}}}, {'m', 45, 15, {{321, 740}}}, {'m', 30, 15, {}}, {'m', 60, 15, {}},
          {'u', 60, 15, {{322, 740}}}}},
        {"first handle pixel is the handle", {{'d', 39, 2, {{320, 0}}}, {'m', 39, 0, {{321, 728}}}}},
        {"dragging up asks for less", {{'d', 45, 5, {{320, 0}}}, {'m', 45, -25, {{321, 700}}}}},
        {"unmoved first drag still reports the current height", {{'d', 45, 5, {{320, 0}}}, {'m', 46, 5, {{321, 730}}}}},
        // The owner grows the panel to each request; the box moves down with the bottom edge.
        {"box follows the panel",
         {{'d', 45, 5, {{320, 0}}}, {'m', 45, 15, {{321, 740}}}, {'h', 0, 740, {}}, {'m', 45, 5, {}},
          {'m', 45, 8, {{321, 743}}}, {'h', 0, 743, {}}, {'m', 45, 5, {}}, {'u', 45, 5, {{322, 743}}}}},
        // A request the owner clamped: the next drag to the same height is still reported.
        {"second drag to a clamped height reports again",
         {{'d', 45, 5, {{320, 0}}}, {'m', 45, 15, {{321, 740}}}, {'u', 45, 15, {{322, 740}}},
          {'d', 45, 5, {{320, 740}}}, {'m', 45, 15, {{321, 740}}}, {'u', 45, 15, {{322, 740}}}}},
        {"text press after a handle press ends the resize",
         {{'d', 45, 5, {{320, 0}}}, {'u', 45, 5, {{322, 0}}}, {'d', 10, 5, {}}, {'m', 10, 30, {}},
          {'u', 10, 30, {}}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh box with a 730-high panel.
        auto box = makeBox(730);
        play(*box, c.steps);
    }
}

TEST(CorButton, DragAndReleaseWithoutPressSendNothing)
{
    auto box = makeBox(730);
    play(*box, {{'m', 45, 30, {}}, {'u', 45, 30, {}}});
    // With no press, the code never leaves its initial value.
    EXPECT_EQ(box->m_ChangeCode, 0);
}

TEST(CorButton, MessagesCoalesceToTheStateAtDelivery)
{
    auto box = makeBox(730);
    ZoomOwner owner(*box);
    box->mouseDown(mouseAt(*box, 45, 5, {45, 5}));
    box->mouseDrag(mouseAt(*box, 45, 9, {45, 5}, true));
    box->mouseDrag(mouseAt(*box, 45, 12, {45, 5}, true));
    // Two drags before delivery fold into one callback that sees only the later state: 730 + (12 -
    // 5) = 737.
    ASSERT_TRUE(Wait::posted());
    EXPECT_EQ(owner.seen, (std::vector<Report>{{321, 737}}));
}

TEST(CorButton, CursorShowsTheHandle)
{
    const struct
    {
        int x;
        bool resize;
    } cases[] = {{0, false}, {20, false}, {38, false}, {39, true}, {45, true}, {51, true}};
    auto box = makeBox(730);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.x);
        box->mouseMove(mouseAt(*box, c.x, 7));
        EXPECT_EQ(box->getMouseCursor() == juce::MouseCursor::UpDownResizeCursor, c.resize);
        EXPECT_EQ(box->getMouseCursor() == juce::MouseCursor::NormalCursor, !c.resize);
    }
}

TEST(CorButton, PercentTextStaysInTheTextPart)
{
    auto box = makeBox(730);
    // Flattens every pixel from column x0 rightwards, column by column, so two strips are equal
    // only if all of their pixels match.
    auto columnsFrom = [](const juce::Image& image, int x0) {
        juce::Array<juce::uint32> pixels;
        for (int x = x0; x < image.getWidth(); ++x)
            for (int y = 0; y < image.getHeight(); ++y)
                pixels.add(image.getPixelAt(x, y).getARGB());
        return pixels;
    };
    box->m_Percent = 100;
    const auto normal = render(*box);
    box->m_Percent = 20;
    const auto small = render(*box);
    // A number far too long for the text part checks that even long text leaves the strip from
    // handleX - 1 unchanged.
    box->m_Percent = 123456789;
    const auto huge = render(*box);

    // The text changes with the zoom...
    EXPECT_NE(columnsFrom(normal, 0), columnsFrom(small, 0));
    // ...and never reaches the handle, however long.
    EXPECT_EQ(columnsFrom(normal, CorButton::handleX - 1), columnsFrom(huge, CorButton::handleX - 1));
    EXPECT_EQ(columnsFrom(normal, CorButton::handleX - 1), columnsFrom(small, CorButton::handleX - 1));
}

// ---------------------------------------------------------------------------------------------
// The compiled-in images

namespace
{
// A colour stretched from a two-pixel slice lies between the slice's two colours.
bool between(juce::Colour c, juce::Colour a, juce::Colour b, int slack = 2)
{
    // Each channel may fall up to slack steps outside the range the two colours span; alpha must
    // be fully opaque.
    auto inside = [slack](int v, int p, int q) { return v >= std::min(p, q) - slack && v <= std::max(p, q) + slack; };
    return inside(c.getRed(), a.getRed(), b.getRed()) && inside(c.getGreen(), a.getGreen(), b.getGreen())
        && inside(c.getBlue(), a.getBlue(), b.getBlue()) && c.getAlpha() == 0xff;
}
} // namespace

TEST(HorScrollClass, EndsAndThumbWearTheImageSlice)
{
    const auto texture = ImageSet::get("buttSlvL");
    ASSERT_TRUE(texture.isValid());
    auto bar = makeBar(panelBarWidth, 5);
    const auto image = render(*bar);
    // The thumb is 60 wide, so + 30 is its middle, and the samples at -10 and +20 stay inside it.
    const int thumbMiddle = bar->thumbX() + 30;
    // Five rows, sampled in both arrows (columns 3, 7, 10 and the last ten) and in the thumb; each
    // pixel must fall between columns 5 and 6 of the texture on the same row.
    for (int y : {1, 4, 7, 10, 12})
        for (int x : {3, 7, 10, panelBarWidth - 10, panelBarWidth - 5, thumbMiddle - 10, thumbMiddle, thumbMiddle + 20})
        {
            SCOPED_TRACE(juce::String(x) + "," + juce::String(y));
            EXPECT_TRUE(between(image.getPixelAt(x, y), texture.getPixelAt(5, y), texture.getPixelAt(6, y)))
                << std::hex << image.getPixelAt(x, y).getARGB() << " vs " << texture.getPixelAt(5, y).getARGB()
                << "/" << texture.getPixelAt(6, y).getARGB();
        }
    // The track beside the thumb stays plain.
    EXPECT_EQ(image.getPixelAt(thumbMiddle - 40, 7).getARGB(), 0xff808080u);
}

TEST(CorButton, DrawsTheImageOneToOneAndLeavesTheLastColumnsClear)
{
    const auto face = ImageSet::get("buttonSlv");
    ASSERT_TRUE(face.isValid());
    auto box = makeBox(730);
    // Handle columns up to 49 must match the face image within one step per channel, which holds
    // only if the image is drawn unscaled at the box's origin.
    const auto image = render(*box);
    // The handle carries no text: it is the image itself.
    for (int x = CorButton::handleX; x < 50; ++x)
        for (int y = 0; y < 14; ++y)
        {
            SCOPED_TRACE(juce::String(x) + "," + juce::String(y));
            const auto drawn = image.getPixelAt(x, y), source = face.getPixelAt(x, y);
            EXPECT_NEAR(drawn.getRed(), source.getRed(), 1);
            EXPECT_NEAR(drawn.getGreen(), source.getGreen(), 1);
            EXPECT_NEAR(drawn.getBlue(), source.getBlue(), 1);
            EXPECT_NEAR(drawn.getAlpha(), source.getAlpha(), 1);
        }
    // The box is 52 wide; its last two columns must stay fully transparent.
    for (int x : {50, 51})
        for (int y = 0; y < 14; ++y)
            EXPECT_EQ(image.getPixelAt(x, y).getAlpha(), 0) << x << "," << y;
    // The percent text darkens some of the text part.
    int dark = 0;
    // Counts text-part pixels more than 0.3 darker than the face beneath, stopping short of
    // handleX - 1 like the percent test.
    for (int x = 0; x < CorButton::handleX - 1; ++x)
        for (int y = 0; y < 14; ++y)
            dark += image.getPixelAt(x, y).getBrightness() < face.getPixelAt(x, y).getBrightness() - 0.3f ? 1 : 0;
    EXPECT_GT(dark, 15);
}

// ---------------------------------------------------------------------------------------------
// Contact sheet of both widgets at scale 1.0, written for a look by eye.

TEST(ZoomScrollSheet, WritesContactSheet)
{
    // Rows are 22 pixels apart from y 6; bars go at x 10 and boxes at x 570.
    juce::Image sheet(juce::Image::ARGB, 640, 150, true);
    {
        // The Graphics lives in its own block, so it is destroyed before the sheet is written.
        juce::Graphics g(sheet);
        g.fillAll(juce::Colour(0xff15222au));
        int y = 6;
        for (int position : {0, 1, 5, 11})
        {
            auto bar = makeBar(560, position);
            g.drawImageAt(render(*bar), 10, y);
            auto box = makeBox(730);
            // Percent per row: position 0 → 100, 1 → 20, 5 → 150, 11 → 123456, so the sheet shows
            // short, normal and overlong text.
            box->m_Percent = position == 0 ? 100 : position == 1 ? 20 : position == 5 ? 150 : 123456;
            g.drawImageAt(render(*box), 570, y);
            y += 22;
        }
        // A bar too narrow for the thumb to travel on row 94, then one wider than the rest on row
        // 116.
        auto narrow = makeBar(40, 3);
        g.drawImageAt(render(*narrow), 10, y);
        y += 22;
        auto wide = makeBar(600, 7);
        g.drawImageAt(render(*wide), 10, y);
    }
    // A failed write stops the test before the size check.
    const auto png = ArtefactsBesideBinary().getChildFile("zoom-scroll-sheet.png");
    ASSERT_TRUE(WritePng(sheet, png));
    EXPECT_GT(png.getSize(), 0);
}
