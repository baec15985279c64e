/*
 * Tests a parameter control's film-strip arithmetic, how it shows values and how mouse, wheel and
 * menu input turn into edits, using a fixture that builds controls on a device state and collects
 * what they send. Each test builds a control with control(layer, id, min, max, kind, value, ...)
 * and drives it with PanelMouse. It then reads changes(), which the tests treat as handing over
 * and clearing the edits sent so far, and calls deliver(), which feeds the device's answers back
 * and returns how many arrived. Menu choices are injected by replacing MenuRunner's runner, and an
 * empty runner is put back afterwards so later tests get the real menu.
 */
#include <gtest/gtest.h>

#include "support/ControlFixture.h"
#include "support/PanelMouse.h"
#include "widgets/MenuRunner.h"

#include <functional>

namespace
{
// Records, in an order vector shared by several logs, the name of each listener that gets
// askForFlash, and keeps the codes it got, so a test can check both the call order across
// listeners and the code reported.
struct FlashLog : HmsContListener
{
    // The order vector is held by reference and must outlive the log.
    explicit FlashLog(std::vector<int>& order, int name) : m_Order(order), m_Name(name) {}
    void askForFlash(int code) override
    {
        m_Order.push_back(m_Name);
        m_Codes.push_back(code);
    }
    std::vector<int>& m_Order;
    int m_Name;
    std::vector<int> m_Codes;
};

// Restores the real menu when a test ends, whatever it picked.
struct ScopedMenuChoice
{
    explicit ScopedMenuChoice(MenuRunner::Runner r) { MenuRunner::setRunner(std::move(r)); }
    ~ScopedMenuChoice() { MenuRunner::setRunner({}); }
};

// Builds the expected edit with its last two flags set, as every edit checked in this file carries
// them.
ParamChange edit(int id, int value, bool endGesture) { return { id, value, endGesture, true, true }; }
} // namespace

TEST(HmsContFilmStrip, FrameOffsetsFollowTheStripLayout)
{
    // Offsets advance by 60 with a pixel dropped at some frames: frame 6 starts at 360 but frame 7
    // at 419, and frame 18 at 1079 but frame 19 at 1138.
    const struct { int frame, x; } cases[] = {
        { 0, 0 }, { 6, 360 }, { 7, 419 }, { 18, 1079 }, { 19, 1138 }, { 43, 2576 },
        { 54, 3236 }, { 55, 3295 }, { 60, 3595 },
        // Outside the strip: the nearest end, never past the image.
        { -3, 0 }, { 61, 3595 }, { 1000, 3595 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(HmsCont::FrameX(c.frame), c.x) << "frame " << c.frame;
    // Every frame lies inside the 3655 px strip and frames never overlap.
    for (int f = 1; f < HmsCont::kFrames; ++f)
        EXPECT_GE(HmsCont::FrameX(f) - HmsCont::FrameX(f - 1), HmsCont::kFrameSize) << f;
    // Frame 60 starts at 3595, which leaves 60 px to the 3655 px edge, so kFrameSize may be at
    // most 60.
    EXPECT_LE(HmsCont::FrameX(60) + HmsCont::kFrameSize, 3655);
}

TEST(HmsContFilmStrip, FrameOfValueRoundsHalvesToEvenAndSurvivesEmptyRanges)
{
    // Frame = round((value − min) × 60 / (max − min)), with ties to the even frame: 64 in 0..127
    // gives 30.24, so frame 30. 1 in 0..120 gives 0.5, so frame 0, and 3 gives 1.5, so frame 2. 13
    // in 0..104 gives 7.5, so frame 8.
    const struct { int value, min, max, frame; } cases[] = {
        { 64, 0, 127, 30 }, { 0, 0, 127, 0 }, { 127, 0, 127, 60 },
        { 1, 0, 120, 0 },     // 0.5 -> 0
        { 3, 0, 120, 2 },     // 1.5 -> 2
        { 13, 0, 104, 8 },    // 7.5 -> 8, where the quotient in doubles is not exact
        { 50, 0, 100, 30 }, { -64, -64, 63, 0 }, { 63, -64, 63, 60 },
        { 5, 5, 5, 0 },       // empty range: no division
        { 9, 10, 3, 0 },      // inverted range
    };
    for (const auto& c : cases)
        EXPECT_EQ(HmsCont::FrameOf(c.value, c.min, c.max), c.frame) << c.value << " in " << c.min << ".." << c.max;
}

TEST_F(ControlFixture, ValueChangedClampsSetsTheFrameAndIgnoresAnEqualValue)
{
    // Layer 0, parameter 8, range 0..127, shown at 64, which the FrameOf rule puts on frame 30.
    auto knob = control(0, 8, 0, 127, HmsCont::kindKnob, 64);
    EXPECT_EQ(knob->m_Frame, 30);
    // 300 is clamped to 127 and lands on the last frame; the text passed in does not take part in
    // the clamp.
    knob->ValueChanged(300, "300");
    EXPECT_EQ(knob->m_Value, 127);
    EXPECT_EQ(knob->m_Frame, 60);
    knob->ValueChanged(-20, "x");
    EXPECT_EQ(knob->m_Value, 0);
    EXPECT_EQ(knob->m_Frame, 0);

    knob->ValueChanged(5, "five");
    // The same value again is ignored even though its text differs, so m_ValueText keeps "five".
    knob->ValueChanged(5, "FIVE");
    EXPECT_EQ(knob->m_ValueText, "five");
    // Forcing m_Value away from 5 shows that the comparison is made against the stored value, not
    // against the text.
    knob->m_Value = -1;
    knob->ValueChanged(5, "FIVE");
    EXPECT_EQ(knob->m_ValueText, "FIVE");
    EXPECT_TRUE(changes().empty()) << "showing a value never sends one";
}

TEST_F(ControlFixture, KnobDragAsksOneStepPerPixelOrPerFifteenForShortRanges)
{
    // Layer B: the id carries 512.
    auto knob = control(1, 8, 0, 127, HmsCont::kindKnob, 50);
    PanelMouse mouse(*knob);
    mouse.press(30, 30);
    // 10 px right plus 4 px up make 14 px, one step each: 50 + 14 = 64. The gesture has not ended,
    // so the edit is sent without the end flag.
    mouse.dragBy(10, -4);
    EXPECT_EQ(changes(), std::vector<ParamChange>({ edit(520, 64, false) }));
    mouse.release();
    EXPECT_FALSE(knob->m_DragArmed);

    // Zoomed in, a pixel is still a step: the drag reads the pointer, not the drawing.
    knob->m_Scale = 1.5f;
    // The first answer was never delivered, so the control still shows 50 and the new drag asks
    // for 64 again.
    mouse.press(45, 45);
    mouse.dragBy(10, -4);
    mouse.release();
    EXPECT_EQ(changes(), std::vector<ParamChange>({ edit(520, 64, false) }));

    // Range 0..7 takes 15 px per step, starting at 3.
    auto shortKnob = control(0, 20, 0, 7, HmsCont::kindKnob, 3);
    PanelMouse shortMouse(*shortKnob);
    shortMouse.press(30, 40);
    shortMouse.dragBy(0, -14);
    EXPECT_TRUE(changes().empty()) << "14 px is not yet a step";
    // After 14 + 15 = 29 px up, 29 / 15 gives one step: 3 + 1 = 4.
    shortMouse.dragBy(0, -15);
    EXPECT_EQ(changes(), std::vector<ParamChange>({ edit(20, 4, false) }));
    // After 229 px in all the drag gives 15 steps, so 18, which is cut to the maximum of 7.
    shortMouse.dragBy(0, -200);
    EXPECT_EQ(changes(), std::vector<ParamChange>({ edit(20, 7, false) })) << "clamped to the range";
}

TEST_F(ControlFixture, KnobShowsItsEditOnlyWhenTheDeviceStateAnswersAndTheDragNeverStalls)
{
    auto knob = control(0, 8, 0, 127, HmsCont::kindKnob, 50);
    PanelMouse mouse(*knob);
    mouse.press(30, 30);
    // One pixel asks for 51, but m_Value keeps 50 until the device answers.
    mouse.dragBy(1, 0);
    EXPECT_EQ(knob->m_Value, 50) << "not shown before the answer";
    // Back to where the press was while the answer for 51 is still on its way: the device must get
    // 50 again, although 50 is what the control shows.
    mouse.dragBy(-1, 0);
    mouse.dragBy(2, 0);
    EXPECT_EQ(changes(), std::vector<ParamChange>({ edit(8, 51, false), edit(8, 50, false), edit(8, 52, false) }));

    // The answers arrive in order; the control ends on the last value asked.
    EXPECT_EQ(deliver(*knob), 3);
    EXPECT_EQ(knob->m_Value, 52);
    // 52 × 60 / 127 = 24.57, which rounds to frame 25.
    EXPECT_EQ(knob->m_Frame, 25);
    EXPECT_EQ(knob->m_ValueText, "52");
    // 52 was already the last value asked, so a drag that does not move sends nothing.
    mouse.dragBy(0, 0);
    EXPECT_TRUE(changes().empty()) << "no change asked twice";
    mouse.release();
    // The delivered value is also written into the preset bank's patch at the parameter index.
    EXPECT_EQ(state().m_PresetBank->m_Patch[8], 52) << "the edit reached the edit buffer";
}

TEST_F(ControlFixture, SmallZoomAndContextClicksAskForTheFlashViewAndEditNothing)
{
    std::vector<int> order;
    FlashLog first(order, 1), second(order, 2);
    auto knob = control(0, 8, 0, 127, HmsCont::kindKnob, 50);
    // first is added twice; the expected order {2, 1} shows that the second add neither calls it
    // twice nor moves it ahead of second.
    knob->addListener(&first);
    knob->addListener(&second);
    knob->addListener(&first);
    PanelMouse mouse(*knob);

    mouse.contextClick(30, 30);
    EXPECT_EQ(order, std::vector<int>({ 2, 1 })) << "once each, the last added first";
    // A ctrl-left press asks for the flash view the same way a context click does, so the order
    // grows by two, and the drag that follows edits nothing.
    mouse.press(30, 30, PanelMouse::ctrlLeft());
    mouse.dragBy(20, -20);
    mouse.release();
    EXPECT_EQ(order.size(), 4u);
    EXPECT_TRUE(changes().empty());

    // At scale 0.5, below the flash limit, a plain press also goes to the listeners (order grows
    // to six) instead of starting a drag.
    knob->m_Scale = 0.5f;
    mouse.press(30, 30);
    mouse.dragBy(20, -20);
    mouse.release();
    EXPECT_EQ(order.size(), 6u);
    EXPECT_TRUE(changes().empty()) << "no edit below the flash limit";
    mouse.wheel(1.0f);
    EXPECT_EQ(changes(), std::vector<ParamChange>({ edit(8, 51, false) })) << "the wheel edits at any scale";
    // The code passed to askForFlash is the control's parameter number, 8.
    EXPECT_EQ(first.m_Codes.front(), 8);
}

TEST_F(ControlFixture, WheelStepsFromTheLastValueAskedAndStopsAtTheEnds)
{
    auto knob = control(0, 8, 0, 127, HmsCont::kindKnob, 126);
    PanelMouse mouse(*knob);
    // A zero wheel delta does not step.
    mouse.wheel(0.0f);
    EXPECT_TRUE(changes().empty());
    mouse.wheel(1.0f);
    // From 126 the first notch asks for 127. The second notch, already at the end, asks nothing.
    mouse.wheel(1.0f);
    EXPECT_EQ(changes(), std::vector<ParamChange>({ edit(8, 127, false) })) << "127 is the end";
    deliver(*knob);
    mouse.wheel(-0.5f);
    // Each half notch still makes one step, and each one steps from the last value asked (127 →
    // 126 → 125) without waiting for an answer in between.
    mouse.wheel(-0.5f);
    EXPECT_EQ(changes(), std::vector<ParamChange>({ edit(8, 126, false), edit(8, 125, false) }))
        << "a fast spin does not wait for each answer";
    deliver(*knob);
    EXPECT_EQ(knob->m_Value, 125);

    // A value from elsewhere (host automation) becomes the base again.
    knob->ValueChanged(40, "40");
    mouse.wheel(1.0f);
    EXPECT_EQ(changes(), std::vector<ParamChange>({ edit(8, 41, false) }));
}

TEST_F(ControlFixture, TheNextEditStartsFromTheShownValueOnceAValueArrivesOrTheGestureEnds)
{
    // Knob 0-127 showing 50 (value box 0-19 showing 1 for the menu). Each case leaves an asked
    // value behind and lets a value arrive from elsewhere (host automation, a program change, the
    // instrument) or not at all; one wheel notch up must then step from what the control shows.
    struct Case
    {
        // Label printed when the case fails.
        const char* what;
        // Whether the case runs on a value box (parameter 12, 0..19) rather than a knob (parameter
        // 8, 0..127).
        bool valueBox;
        // Leaves an asked value pending and may then deliver a value as if from elsewhere.
        std::function<void(HmsCont&, PanelMouse&)> before;
        int shown;   // the shown value the notch must step from
    };
    const Case cases[] = {
        { "a host value arrives during the drag", false,
          [](HmsCont& c, PanelMouse& m) { m.press(30, 30); m.dragBy(10, 0); c.ValueChanged(20, "20"); m.release(); }, 20 },
        { "a host value arrives after the drag", false,
          [](HmsCont& c, PanelMouse& m) { m.press(30, 30); m.dragBy(10, 0); m.release(); c.ValueChanged(20, "20"); }, 20 },
        { "the drag's answer never comes back", false,
          [](HmsCont&, PanelMouse& m) { m.press(30, 30); m.dragBy(10, 0); m.release(); }, 50 },
        { "the host restates the shown value after the drag", false,
          [](HmsCont& c, PanelMouse& m) { m.press(30, 30); m.dragBy(10, 0); m.release(); c.ValueChanged(50, "50"); }, 50 },
        { "the host restates the shown value after a wheel notch", false,
          [](HmsCont& c, PanelMouse& m) { m.wheel(1.0f); c.ValueChanged(50, "50"); }, 50 },
        { "the host restates the shown value after a menu choice", true,
          [](HmsCont& c, PanelMouse& m) {
              // Menu item 6 asks the value box for 5, since item ids are value + 1.
              MenuRunner::setRunner([](juce::PopupMenu&) { return 6; });
              m.click(30, 10);
              // Reset straight away, because a runner left installed would answer every later
              // menu.
              MenuRunner::setRunner({});
              c.ValueChanged(1, "1");
          }, 1 },
    };
    for (const auto& c : cases)
    {
        // A 70 × 36 value box shown at 1 with display type 14, or a knob shown at 50.
        auto ctl = c.valueBox ? control(0, 12, 0, 19, HmsCont::kindValueBox, 1, 70, 36, 14)
                              : control(0, 8, 0, 127, HmsCont::kindKnob, 50);
        PanelMouse mouse(*ctl);
        c.before(*ctl, mouse);
        // Drops the edits made by the setup so that only the wheel's edit is compared.
        changes();
        mouse.wheel(1.0f);
        EXPECT_EQ(changes(), std::vector<ParamChange>({ edit(ctl->m_ParNumber, c.shown + 1, false) })) << c.what;
    }
}

TEST_F(ControlFixture, ValueMenuOpensAtItsControl)
{
    auto box = control(0, 12, 0, 19, HmsCont::kindValueBox, 1, 70, 36, 14);
    juce::Component* target = nullptr;
    int shown = 0;
    // A targeted runner also receives the component the menu is shown for, so the test can check
    // it is the box itself.
    MenuRunner::setTargetedRunner([&](juce::PopupMenu&, juce::Component* at) {
        ++shown;
        target = at;
        return 0;
    });
    PanelMouse(*box).click(30, 10);
    // This runner is not scoped, so it is cleared by hand.
    MenuRunner::setRunner({});
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(target, box.get());
}

TEST_F(ControlFixture, ValueBoxMenuListsTheValueTextsAndSendsTheChoice)
{
    // Oscillator shape: 0-19, display type 14.
    auto box = control(0, 12, 0, 19, HmsCont::kindValueBox, 1, 70, 36, 14);
    PanelMouse mouse(*box);

    juce::StringArray texts;
    std::vector<int> ids;
    {
        // Walks the menu the box builds and records every item's text and id; returning 0 acts as
        // a dismissed menu.
        ScopedMenuChoice choose([&](juce::PopupMenu& menu) {
            for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
            {
                texts.add(it.getItem().text);
                ids.push_back(it.getItem().itemID);
            }
            return 0;
        });
        mouse.click(30, 10);
    }
    // One item for each value of 0..19.
    ASSERT_EQ(texts.size(), 20);
    EXPECT_EQ(texts[0], "Off");
    EXPECT_EQ(texts[19], "Violet Noise");
    // Item ids run from 1 to 20, one above the value, so that 0 can mean "dismissed".
    EXPECT_EQ(ids.front(), 1);
    EXPECT_EQ(ids.back(), 20);
    EXPECT_TRUE(changes().empty()) << "a dismissed menu changes nothing";
    EXPECT_EQ(box->m_Value, 1);

    {
        // Item 3 is value 2. A menu choice is sent with the end-of-gesture flag set.
        ScopedMenuChoice choose([](juce::PopupMenu&) { return 3; });
        mouse.click(30, 10);
        EXPECT_EQ(changes(), std::vector<ParamChange>({ edit(12, 2, true) }));
        EXPECT_EQ(box->m_Value, 1) << "shown only when the answer comes";
    }
    {
        int shown = 0;
        ScopedMenuChoice choose([&](juce::PopupMenu&) { ++shown; return 3; });
        // A press in the box with a release at y 25, the reverse, and a right-button click. None
        // of these may open the menu, although y 25 still lies within the control's 36 px height.
        mouse.press(30, 10);
        mouse.releaseAt(30, 25);
        mouse.press(30, 25);
        mouse.releaseAt(30, 10);
        mouse.press(30, 10, PanelMouse::right());
        mouse.release();
        EXPECT_EQ(shown, 0) << "the press and the release must both lie in the box";
    }
    // The answer to the earlier choice of 2 arrives, and the text shown is taken from the value's
    // display type.
    EXPECT_EQ(deliver(*box), 1);
    EXPECT_EQ(box->m_ValueText, "Pulse");
}

TEST_F(ControlFixture, ValueMenuChoiceBelowTheMinimumIsRaised)
{
    // Parameter 100 with range 2..9, shown at 5, 64 × 36, with no display type given.
    auto box = control(0, 100, 2, 9, HmsCont::kindValueBox, 5, 64, 36);
    PanelMouse mouse(*box);
    // Item 1 maps to value 0, which lies below the minimum of 2, so 2 is sent.
    ScopedMenuChoice choose([](juce::PopupMenu&) { return 1; });   // value 0
    mouse.click(20, 5);
    EXPECT_EQ(changes(), std::vector<ParamChange>({ edit(100, 2, true) }));
}

TEST_F(ControlFixture, SwitchesAskForTheirOtherStateWhereTheirLedsAre)
{
    struct Case
    {
        const char* what;
        // x is the click position on a control 20 px high; asked is the value expected to be sent.
        int kind, width, value, x, asked;   // asked -1: nothing sent
    };
    // Three-state LEDs ask for their own value, or 0 when already lit: left LED from 0 asks 1,
    // left from 1 asks 0. Clicks between the LEDs, on the caption or on a centred LED's edge (x 10
    // or x 30 of 40) send nothing.
    const Case cases[] = {
        { "three-state, left LED from 0", HmsCont::kindThreeState, 64, 0, 10, 1 },
        { "three-state, left LED from 1", HmsCont::kindThreeState, 64, 1, 27, 0 },
        { "three-state, right LED from 0", HmsCont::kindThreeState, 64, 0, 36, 2 },
        { "three-state, right LED from 1", HmsCont::kindThreeState, 64, 1, 50, 0 },
        { "three-state, between the LEDs", HmsCont::kindThreeState, 64, 0, 30, -1 },
        { "LED switch on its LED", HmsCont::kindLedSwitch, 95, 0, 24, 1 },
        { "LED switch on its caption", HmsCont::kindLedSwitch, 95, 0, 25, -1 },
        { "centred LED, inside", HmsCont::kindCentredLed, 40, 1, 11, 0 },
        { "centred LED, on its left edge", HmsCont::kindCentredLed, 40, 0, 10, -1 },
        { "centred LED, on its right edge", HmsCont::kindCentredLed, 40, 0, 30, -1 },
        { "toggle, anywhere", HmsCont::kindToggle, 40, 0, 39, 1 },
    };
    for (const auto& c : cases)
    {
        // Three-state switches span 0..2 and the others 0..1, all on parameter 52.
        auto sw = control(0, 52, 0, c.kind == HmsCont::kindThreeState ? 2 : 1, c.kind, c.value, c.width, 20);
        PanelMouse(*sw).click(c.x, 5);
        const auto sent = changes();
        if (c.asked < 0)
            EXPECT_TRUE(sent.empty()) << c.what;
        else
            EXPECT_EQ(sent, std::vector<ParamChange>({ edit(52, c.asked, c.kind != HmsCont::kindToggle) })) << c.what;
        EXPECT_EQ(sw->m_Value, c.value) << c.what << ": shown only when the answer comes";
    }
}

TEST_F(ControlFixture, DoubleClickOnASwitchTogglesTwiceWhenTheAnswersComeBetween)
{
    auto sw = control(0, 52, 0, 1, HmsCont::kindLedSwitch, 0, 95, 20);
    PanelMouse mouse(*sw);
    // The click asks for 1 and the answer shows 1, so the double-click press that follows asks for
    // 0.
    mouse.click(5, 5);
    deliver(*sw);
    mouse.press(5, 5, PanelMouse::left(), 2);
    mouse.release();
    deliver(*sw);
    EXPECT_EQ(changes(), std::vector<ParamChange>({ edit(52, 1, true), edit(52, 0, true) }));
    EXPECT_EQ(sw->m_Value, 0);
}

TEST_F(ControlFixture, PositionControlWithANarrowRangeStepsByOne)
{
    // 0-10 would give step 0 by the plain division.
    auto pos = control(0, 30, 0, 10, HmsCont::kindPosition, 10, 20, 80);
    EXPECT_EQ(pos->m_Step, 1);
    // m_StepIndex = (max − value) / step + 1: (10 − 10) / 1 + 1 = 1, and for value 4, (10 − 4) / 1
    // + 1 = 7.
    EXPECT_EQ(pos->m_StepIndex, 1);
    pos->ValueChanged(4, "4");
    EXPECT_EQ(pos->m_StepIndex, 7);
    PanelMouse mouse(*pos);
    mouse.press(5, 15);
    mouse.dragTo(5, 18);
    // A drag far below the control asks for the bottom value, 0.
    mouse.dragTo(5, 500);
    EXPECT_EQ(changes(), std::vector<ParamChange>({ edit(30, 7, false), edit(30, 0, false) }));

    auto wide = control(0, 31, 0, 127, HmsCont::kindPosition, 0, 20, 80);
    // 0..127 gives step 2 and index (127 − 0) / 2 + 1 = 64.
    EXPECT_EQ(wide->m_Step, 2);
    EXPECT_EQ(wide->m_StepIndex, 64) << "(127 - 0) / 2 + 1";
    PanelMouse wideMouse(*wide);
    wideMouse.press(5, 40);
    wideMouse.dragTo(5, 20);
    EXPECT_EQ(changes(), std::vector<ParamChange>({ edit(31, 117, false) }));
}

TEST_F(ControlFixture, KnobWithAnEmptyRangeDrawsAndDragsWithoutFault)
{
    // min and max are both 5: the frame must come out as 0 and nothing may divide by the empty
    // range.
    auto knob = control(0, 8, 5, 5, HmsCont::kindKnob, 5);
    EXPECT_EQ(knob->m_Frame, 0);
    PanelMouse mouse(*knob);
    mouse.press(30, 30);
    mouse.dragBy(40, -40);
    mouse.release();
    EXPECT_TRUE(changes().empty());
    for (const float scale : { 1.0f, 1.5f })
    {
        knob->m_Scale = scale;
        // The control must still draw a valid image at both the normal and the zoomed scale.
        EXPECT_TRUE(Snapshot(*knob, scale).isValid());
    }
}

TEST_F(ControlFixture, InertAndUnknownKindsOnlyTakeTheWheel)
{
    // kindInert, plus kinds 7 and −1, which are outside the named kinds.
    for (const int kind : { static_cast<int>(HmsCont::kindInert), 7, -1 })
    {
        auto c = control(0, 40, 0, 127, kind, 10, 40, 40);
        PanelMouse mouse(*c);
        mouse.press(5, 5);
        mouse.dragBy(30, -30);
        mouse.release();
        EXPECT_TRUE(changes().empty()) << kind;
        mouse.wheel(1.0f);
        // The wheel still steps these controls: 10 → 11.
        EXPECT_EQ(changes(), std::vector<ParamChange>({ edit(40, 11, false) })) << kind;
    }
}

TEST_F(ControlFixture, ValueBoxClosedWhileItsMenuIsOpenSendsNothing)
{
    auto box = control(0, 12, 0, 19, HmsCont::kindValueBox, 1, 70, 36, 14);
    PanelMouse mouse(*box);
    ScopedMenuChoice choose([&](juce::PopupMenu&) {
        // The control is destroyed inside the menu call, before the choice of 3 is returned.
        box.reset();   // the editor closes under the open menu
        return 3;
    });
    mouse.press(30, 10);
    mouse.release();
    EXPECT_EQ(box, nullptr);
    // The choice made after the control was destroyed sends no edit.
    EXPECT_EQ(changes(), std::vector<ParamChange>());
}
