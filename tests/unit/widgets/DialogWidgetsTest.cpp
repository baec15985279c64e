// The check box, octave strip, delay slider, progress overlay and rename container, driven with
// synthesized mouse events and judged by state, change messages and drawn pixels.

#include <gtest/gtest.h>

#include "device/MidiCntrState.h"
#include "resources/ImageSet.h"
#include "support/ChangeCount.h"
#include "support/Wait.h"
#include "support/PanelMouse.h"
#include "support/ProtocolFixture.h"
#include "support/RecordingMidiBackend.h"
#include "support/TempHome.h"
#include "widgets/Check_But.h"
#include "widgets/HmsBut.h"
#include "widgets/OctaveKeyClass.h"
#include "widgets/ProgBar.h"
#include "widgets/RateSlider.h"
#include "widgets/RenameCnt.h"

#include <memory>

namespace
{

// The component's own paint (children left out) on a transparent image of its size.
juce::Image painted(juce::Component& c, const std::function<void(juce::Graphics&)>& paint)
{
    juce::Image image(juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g(image);
    paint(g);
    return image;
}

bool anyOpaquePixel(const juce::Image& image, juce::Rectangle<int> area)
{
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt(x, y).getAlpha() > 0)
                return true;
    return false;
}

// True when the area of a holds the whole image b, pixel for pixel.
bool showsImage(const juce::Image& a, juce::Point<int> at, const juce::Image& b)
{
    for (int y = 0; y < b.getHeight(); ++y)
        for (int x = 0; x < b.getWidth(); ++x)
            if (a.getPixelAt(at.x + x, at.y + y).getARGB() != b.getPixelAt(x, y).getARGB())
                return false;
    return true;
}
} // namespace

// ---- check box ---------------------------------------------------------------------------------

TEST(Check_But, EachPressTogglesAndTellsTheOwnerADoubleClickTwice)
{
    Check_But box;
    EXPECT_EQ(box.getWidth(), 30);
    EXPECT_FALSE(box.m_State);
    ChangeCount count;
    box.addChangeListener(&count);
    PanelMouse mouse(box);

    mouse.press(5, 5);
    EXPECT_TRUE(box.m_State);
    EXPECT_TRUE(box.m_Pressed);
    mouse.release();
    EXPECT_FALSE(box.m_Pressed);
    EXPECT_EQ(messagesFrom(box, count), 1);

    // Any button toggles, the right one too.
    mouse.click(5, 5, PanelMouse::right());
    EXPECT_FALSE(box.m_State);
    EXPECT_EQ(messagesFrom(box, count), 1);

    // A double click is two presses: the state comes back, each press tells the owner.
    mouse.click(5, 5);
    EXPECT_EQ(messagesFrom(box, count), 1);
    mouse.press(5, 5, PanelMouse::left(), 2);
    EXPECT_EQ(messagesFrom(box, count), 1);
    mouse.release();
    box.mouseDoubleClick(mouse.event({ 5, 5 }, 2));
    EXPECT_EQ(messagesFrom(box, count), 0);
    EXPECT_FALSE(box.m_State);
    box.removeChangeListener(&count);
}

TEST(Check_But, ShowsThePressedImageWhileHeldThenTheStateImage)
{
    Check_But box;
    const auto on = ImageSet::get("ch_on"), off = ImageSet::get("ch_off"), down = ImageSet::get("ch_dn");
    ASSERT_TRUE(on.isValid() && off.isValid() && down.isValid());
    auto shown = [&] { return painted(box, [&](juce::Graphics& g) { box.paint(g); }); };
    PanelMouse mouse(box);

    EXPECT_TRUE(showsImage(shown(), { 2, 2 }, off));
    mouse.press(3, 3);
    EXPECT_TRUE(showsImage(shown(), { 2, 2 }, down));
    mouse.release();
    EXPECT_TRUE(showsImage(shown(), { 2, 2 }, on));
    mouse.click(3, 3);
    EXPECT_TRUE(showsImage(shown(), { 2, 2 }, off));
}

TEST(Check_But, CaptionIsDrawnByTheBoxOrByItsOwnerNeverBoth)
{
    juce::Component owner;
    owner.setSize(400, 100);
    Check_But box;
    owner.addChildComponent(box);
    box.setBounds(60, 40, 300, 18);
    box.m_Label = "Clock ON/OFF";
    box.m_TextColour = juce::Colours::white;
    const juce::Rectangle<int> captionInBox(30, 0, 200, 15);
    const juce::Rectangle<int> captionInOwner = captionInBox + box.getPosition();

    for (const bool inside : { true, false })
    {
        box.m_LabelInside = inside;
        const auto own = painted(box, [&](juce::Graphics& g) { box.paint(g); });
        const auto over = painted(owner, [&](juce::Graphics& g) { box.PrintOver(g); });
        EXPECT_EQ(anyOpaquePixel(own, captionInBox), inside) << inside;
        EXPECT_EQ(anyOpaquePixel(over, captionInOwner), ! inside) << inside;
        // PrintOver writes nowhere but beside the box.
        EXPECT_FALSE(anyOpaquePixel(over, { 0, 0, 400, 40 })) << inside;
    }
}

// ---- octave strip ------------------------------------------------------------------------------

class OctaveStrip : public ::testing::Test
{
protected:
    TempHome m_Home;
    RecordingMidiBackend m_Backend;
    ScopedBackend m_UseBackend { m_Backend };
    MidiCntrState m_State { false };
};

TEST_F(OctaveStrip, AClickOrDragPicksTheOctaveUnderThePointer)
{
    OctaveKeyClass strip(m_State);
    EXPECT_EQ(strip.getWidth(), 269);
    EXPECT_TRUE(strip.isOpaque());
    const struct
    {
        float scale;
        int x;
        int octave;
    } cases[] = {
        { 1.0f, 10, 0 }, { 1.0f, 40, 0 }, { 1.0f, 60, 1 }, { 1.0f, 0, 0 }, { 1.0f, 150, 4 },
        { 1.0f, 200, 6 }, { 1.0f, 268, 6 }, { 1.0f, 269, 6 },
        // Drawn at 0.7 of the keyboard: x / s - 25 s, so the same octave lies further left.
        { 0.7f, 20, 0 }, { 0.7f, 40, 1 }, { 0.7f, 188, 6 },
    };
    for (const auto& c : cases)
    {
        strip.m_Scale = c.scale;
        strip.setSize(static_cast<int>(269 * c.scale), static_cast<int>(18 * c.scale));
        m_State.m_Octave = -1;
        PanelMouse(strip).click(c.x, 5);
        EXPECT_EQ(m_State.m_Octave, c.octave) << c.scale << " x " << c.x;
        EXPECT_EQ(strip.m_BaseNote, 12 * c.octave) << c.scale << " x " << c.x;
    }

    // A drag follows the pointer; beyond either end it changes nothing.
    strip.m_Scale = 1.0f;
    strip.setSize(269, 18);
    PanelMouse mouse(strip);
    mouse.press(10, 5);
    mouse.dragTo(60, 5);
    EXPECT_EQ(m_State.m_Octave, 1);
    mouse.dragTo(300, 5);
    EXPECT_EQ(m_State.m_Octave, 1);
    mouse.dragTo(-3, 5);
    EXPECT_EQ(m_State.m_Octave, 1);
    mouse.release();
}

TEST_F(OctaveStrip, OnlyTheRangeOfTheOnScreenKeyboardStaysBright)
{
    OctaveKeyClass strip(m_State);
    const auto picture = ImageSet::get("uOct127");
    ASSERT_TRUE(picture.isValid());
    // The whole picture, undimmed, as the strip lays it on its black ground.
    juce::Image bright(juce::Image::ARGB, 269, 18, true);
    {
        juce::Graphics g(bright);
        g.fillAll(juce::Colours::black);
        g.drawImageAt(picture, 0, 0);
    }
    struct Case
    {
        int baseNote;
        int brightFrom, brightTo;   // [from, to)
    };
    // 65 keys from C0 end at F5 (x 136); from C2 the range is x 50 to 186.
    for (const Case c : { Case { 0, 0, 136 }, Case { 24, 50, 186 }, Case { 72, 150, 269 } })
    {
        strip.m_BaseNote = c.baseNote;
        const auto shot = painted(strip, [&](juce::Graphics& g) { strip.paint(g); });
        for (int x = 0; x < 269; ++x)
        {
            int darker = 0, same = 0;
            for (int y = 0; y < 18; ++y)
            {
                const auto s = shot.getPixelAt(x, y), b = bright.getPixelAt(x, y);
                if (s == b)
                    ++same;
                else if (s.getBrightness() < b.getBrightness())
                    ++darker;
            }
            const bool lit = x >= c.brightFrom && x < c.brightTo;
            ASSERT_EQ(same, lit ? 18 : same) << "base " << c.baseNote << " x " << x;
            if (! lit)
            {
                ASSERT_GT(darker, 0) << "base " << c.baseNote << " x " << x;
            }
        }
    }
}

// ---- delay slider ------------------------------------------------------------------------------

TEST(RateSlider, DragOnTheBarSetsTheDelayAndTellsTheOwnerEveryStep)
{
    RateSlider slider;
    EXPECT_EQ(slider.getBounds(), juce::Rectangle<int>(0, 0, 200, 18));
    ChangeCount count;
    slider.addChangeListener(&count);
    PanelMouse mouse(slider);

    // A press alone changes nothing.
    mouse.press(100, 9);
    EXPECT_EQ(slider.m_Value, 0.0f);
    EXPECT_EQ(messagesFrom(slider, count), 0);

    const struct { int x; float ms; } cases[] = { { 100, 500.0f }, { 10, 0.0f }, { 190, 1000.0f }, { 18, 0.0f },
                                                  { 19, 6.0f }, { 181, 993.0f }, { 182, 1000.0f } };
    for (const auto& c : cases)
    {
        mouse.dragTo(c.x, 9);
        EXPECT_EQ(slider.m_Value, c.ms) << c.x;
        EXPECT_EQ(messagesFrom(slider, count), 1) << c.x;
    }
    // Dragging the same value again still tells the owner.
    mouse.dragTo(195, 9);
    EXPECT_EQ(messagesFrom(slider, count), 1);
    mouse.release();

    // The wheel and double clicks do nothing at all.
    slider.m_Value = 300.0f;
    mouse.wheel(1.0f);
    mouse.wheel(-1.0f);
    slider.mouseDoubleClick(mouse.event({ 100, 9 }, 2));
    EXPECT_EQ(slider.m_Value, 300.0f);
    EXPECT_EQ(messagesFrom(slider, count), 0);
    slider.removeChangeListener(&count);
}

TEST(RateSlider, AHeldArrowStepsEveryHundredMillisecondsUntilReleased)
{
    struct Case
    {
        int x;
        float start;
        float step;   // per tick
    };
    // The right arrow from 0 upwards; the left one from 20 downwards; at a limit the value stays
    // and each tick still tells the owner.
    for (const Case c : { Case { 190, 0.0f, 1.0f }, Case { 5, 20.0f, -1.0f }, Case { 199, 1000.0f, 0.0f },
                          Case { 0, 0.0f, 0.0f } })
    {
        RateSlider slider;
        slider.m_Value = c.start;
        ChangeCount count;
        slider.addChangeListener(&count);
        PanelMouse mouse(slider);

        const auto pressedAt = juce::Time::getMillisecondCounterHiRes();
        mouse.press(c.x, 9);
        EXPECT_EQ(slider.m_Value, c.start) << c.x;   // the first step comes after 100 ms
        ASSERT_TRUE(Wait::until([&] {
            slider.dispatchPendingMessages();
            return count.count >= 5;
        }, 10000, true)) << c.x;
        const auto elapsed = juce::Time::getMillisecondCounterHiRes() - pressedAt;
        const int ticks = count.count;
        // One step a timer tick of 100 ms (the message thread's timers run a little early or late).
        EXPECT_GE(elapsed, 75.0 * ticks) << c.x;
        EXPECT_EQ(slider.m_Value, c.start + c.step * static_cast<float>(ticks)) << c.x;

        mouse.release();
        slider.dispatchPendingMessages();
        const float released = slider.m_Value;
        count.count = 0;
        // Three turns of a timer of the step's period: a step timer still running had them too.
        ASSERT_TRUE(Wait::timerTurns(100, 3)) << c.x;
        slider.dispatchPendingMessages();
        EXPECT_EQ(count.count, 0) << c.x;
        EXPECT_EQ(slider.m_Value, released) << c.x;
        slider.removeChangeListener(&count);
    }
}

TEST(RateSlider, BarIsLitUpToTheValueAndAHeldArrowShowsPressed)
{
    RateSlider slider;
    const auto up = ImageSet::get("rateSlider_up"), down = ImageSet::get("rateSlider_dn");
    ASSERT_TRUE(up.isValid() && down.isValid());
    auto shot = [&] { return painted(slider, [&](juce::Graphics& g) { slider.paint(g); }); };
    auto isBlack = [](juce::Colour c) { return c.getARGB() == 0xff000000; };

    // Row 1 is clear of the text; x 18 + value * 0.164 is the first dark pixel.
    for (const float value : { 0.0f, 500.0f, 1000.0f })
    {
        slider.m_Value = value;
        const auto image = shot();
        const int firstDark = 18 + static_cast<int>(value * 0.164f);
        for (int x = 18; x < 182; ++x)
            EXPECT_EQ(isBlack(image.getPixelAt(x, 1)), x >= firstDark) << value << " x " << x;
    }

    // A held arrow changes its own 18 pixels only, and only while held.
    slider.m_Value = 500.0f;
    const auto normal = shot();
    auto differs = [&](const juce::Image& image, int from) {
        for (int y = 0; y < 18; ++y)
            for (int x = from; x < from + 18; ++x)
                if (image.getPixelAt(x, y) != normal.getPixelAt(x, y))
                    return true;
        return false;
    };
    PanelMouse mouse(slider);
    for (const int x : { 3, 195 })
    {
        mouse.press(x, 9);
        const auto held = shot();
        const int arrow = x < 100 ? 0 : 182;
        EXPECT_TRUE(differs(held, arrow)) << x;
        EXPECT_FALSE(differs(held, 182 - arrow)) << x;
        mouse.release();
        EXPECT_FALSE(differs(shot(), arrow)) << x;
    }
}

// ---- progress overlay and rename container -----------------------------------------------------

TEST(ProgBar, DimsItsParentFramesTheBarAndDeletesItsChildren)
{
    auto bar = std::make_unique<ProgBar>();
    bar->setSize(800, 400);
    EXPECT_EQ(bar->m_Max, 127);
    EXPECT_EQ(bar->m_Width, 400);
    EXPECT_EQ(bar->m_Height, 40);

    // As the transfer code builds it.
    bar->m_CancelButton = std::make_unique<HmsBut>("CANCEL", 1, HmsBut::styleDialog);
    bar->m_Label = std::make_unique<juce::Label>();
    bar->m_BarBack = std::make_unique<juce::TextButton>();
    bar->m_BarFill = std::make_unique<juce::TextButton>();
    bar->m_BarBack->setBounds(208, 188, 300, 20);
    bar->m_Label->setBounds(208, 220, 100, 20);
    bar->m_CancelButton->setBounds(520, 188, 74, 18);
    juce::Component* children[] = { bar->m_CancelButton.get(), bar->m_Label.get(), bar->m_BarBack.get(),
                                    bar->m_BarFill.get() };
    juce::Array<juce::Component::SafePointer<juce::Component>> alive;
    for (auto* c : children)
    {
        bar->addAndMakeVisible(c);
        alive.add(c);
    }

    const auto image = painted(*bar, [&](juce::Graphics& g) { bar->paint(g); });
    EXPECT_EQ(image.getPixelAt(10, 10).getARGB(), 0xaa000000u);
    // The bar's frame is 384 wide whatever the back's own width.
    EXPECT_EQ(image.getPixelAt(510, 209).getARGB(), 0xff050606u);
    EXPECT_EQ(image.getPixelAt(250, 230).getARGB(), 0xff050606u);
    EXPECT_EQ(image.getPixelAt(597, 200).getARGB(), 0xaa000000u);
    EXPECT_EQ(image.getPixelAt(590, 200).getARGB(), 0xff000000u);   // under the CANCEL button

    // Painting without children (before the transfer code builds them) is only the dimming.
    ProgBar empty;
    empty.setSize(50, 50);
    const auto plain = painted(empty, [&](juce::Graphics& g) { empty.paint(g); });
    EXPECT_EQ(plain.getPixelAt(25, 25).getARGB(), 0xaa000000u);

    bar.reset();
    for (auto& c : alive)
        EXPECT_EQ(c.getComponent(), nullptr);
}

TEST(RenameCnt, OwnsWhateverTheOverlayAddsAndFillsItsBackground)
{
    auto container = std::make_unique<RenameCnt>();
    EXPECT_EQ(container->m_OkButton, nullptr);
    EXPECT_EQ(container->m_CancelButton, nullptr);
    EXPECT_EQ(container->m_Editor, nullptr);
    container->setSize(40, 20);

    container->m_OkButton = new HmsBut("OK", 1, HmsBut::styleDialog);
    container->m_CancelButton = new HmsBut("CANCEL", 2, HmsBut::styleDialog);
    container->m_Editor = new juce::TextEditor();
    juce::Component* children[] = { container->m_OkButton, container->m_CancelButton, container->m_Editor };
    juce::Array<juce::Component::SafePointer<juce::Component>> alive;
    for (auto* c : children)
    {
        container->addAndMakeVisible(c);
        alive.add(c);
    }

    const auto image = painted(*container, [&](juce::Graphics& g) { container->paint(g); });
    EXPECT_EQ(image.getPixelAt(20, 10).getARGB(), 0xff221414u);

    container.reset();
    for (auto& c : alive)
        EXPECT_EQ(c.getComponent(), nullptr);
}
