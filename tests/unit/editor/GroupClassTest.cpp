#include <gtest/gtest.h>

#include "GroupFixture.h"
#include "support/Wait.h"
#include "support/PanelMouse.h"
#include "widgets/Envel.h"
#include "widgets/MenuRunner.h"
#include "widgets/P_Pad.h"
#include "widgets/P_Slider.h"
#include "widgets/ShapeClass.h"
#include "widgets/ZoneKeyClass.h"
#include "widgets/ZoneKeyClassB.h"

#include <cmath>
#include <limits>
#include <map>
#include <string>

namespace
{
std::string where(const GroupClass& g, const HmsCont& c)
{
    return "layer " + std::to_string(g.m_Layer) + " kind " + std::to_string(g.m_Kind) + " parameter "
           + std::to_string(c.m_ParNumber) + " \"" + c.m_Name.toStdString() + "\"";
}

int trunc(float v) { return static_cast<int>(v); }

juce::Rectangle<int> scaled(juce::Rectangle<int> r, float s)
{
    return { trunc((float) r.getX() * s), trunc((float) r.getY() * s), trunc((float) r.getWidth() * s),
             trunc((float) r.getHeight() * s) };
}

class ScopedMenuChoice
{
public:
    explicit ScopedMenuChoice(MenuRunner::Runner r) { MenuRunner::setRunner(std::move(r)); }
    ~ScopedMenuChoice() { MenuRunner::setRunner({}); }
};

int expectedId(const GroupClass& g, const HmsCont& c)
{
    return c.m_ParNumber >= 1024 ? c.m_ParNumber : g.m_Layer * 512 + c.m_ParNumber;
}
} // namespace

// Every control of both layers exists once, at its table place times the scale, with its id,
// range, kind, display type, caption and knob style, and listens to its group.
TEST_F(GroupFixture, EveryControlOfTheTableStandsAtItsPlace)
{
    buildRows();
    for (const float s : { 1.0f, 0.5f, 1.5f })
        for (int layer = 0; layer < 2; ++layer)
            for (auto& gp : m_Rows[layer])
            {
                GroupClass& g = *gp;
                g.ScaleGroup(s);
                EXPECT_EQ(g.m_Scale, s);
                const auto& rows = GroupLayout::rows(g.m_Kind);
                ASSERT_EQ(g.NumControls(), (int) rows.size()) << "kind " << g.m_Kind;
                for (size_t i = 0; i < rows.size(); ++i)
                {
                    const ControlRow& r = rows[i];
                    HmsCont& c = *g.Control((int) i);
                    SCOPED_TRACE(where(g, c) + " scale " + std::to_string(s));
                    EXPECT_EQ(c.m_ParNumber, r.parameter);
                    EXPECT_EQ(c.ParameterId(), r.parameter < 1024 ? layer * 512 + r.parameter : layer * 512 + r.parameter);
                    EXPECT_EQ(c.m_Layer, layer);
                    EXPECT_EQ(c.m_Min, r.min);
                    EXPECT_EQ(c.m_Max, r.max);
                    EXPECT_EQ(c.m_Kind, r.kind);
                    EXPECT_EQ(c.m_ValueList, r.display);
                    EXPECT_EQ(c.m_KnobStyle, r.knobStyle);
                    EXPECT_EQ(c.m_Name, juce::String(r.caption));
                    EXPECT_EQ(c.m_Scale, s);
                    EXPECT_EQ(c.getBounds(), juce::Rectangle<int>(trunc((float) r.x * s), trunc((float) (r.y - 16) * s),
                                                                  trunc((float) r.w * s), trunc((float) r.h * s)));
                    EXPECT_EQ(c.getParentComponent(), &g);
                    EXPECT_TRUE(c.isVisible());
                    EXPECT_EQ(c.m_Listeners.size(), 1);
                    EXPECT_EQ(c.m_Listeners[0], static_cast<HmsContListener*>(&g));
                    EXPECT_EQ(g.FindControl(r.parameter), &c);
                }
                // The group itself at its strip place times the scale, below the top bar.
                EXPECT_EQ(g.getBounds(), juce::Rectangle<int>(0, 54, trunc((float) g.m_StripW * s),
                                                              trunc((float) g.m_StripH * s)));
            }
}

// The parameter map's group code of every id names the one group of its layer that shows it.
TEST_F(GroupFixture, EveryGroupedParameterIsShownByExactlyOneControlPerLayer)
{
    buildRows();
    const auto& code = state().m_ParGroup;
    for (int layer = 0; layer < 2; ++layer)
    {
        std::map<int, int> times, kindOf;
        for (auto& g : m_Rows[layer])
            for (auto* c : g->m_Controls)
            {
                ++times[c->ParameterId()];
                kindOf[c->ParameterId()] = g->m_Kind;
            }
        int grouped = 0;
        for (int id = layer * 512; id < layer * 512 + 512; ++id)
        {
            if (code[id] == 0)
            {
                EXPECT_EQ(times.count(id), 0u) << "id " << id << " has no group code but a control";
                continue;
            }
            ++grouped;
            EXPECT_EQ(times[id], 1) << "id " << id;
            EXPECT_EQ(kindOf[id], code[id]) << "id " << id;
        }
        EXPECT_EQ(grouped, 246);
    }
    // Row B builds no slider latches: its first column is the spare group.
    EXPECT_EQ(group(1, -1).NumControls(), 0);
    EXPECT_NE(group(0, 0).FindControl(1028), nullptr);
}

TEST_F(GroupFixture, SpareKindsBuildNothingAndHaveNoTitle)
{
    for (int kind : { -1, 16, 17, 18, 19 })
    {
        GroupClass g(m_Processor.get(), kind, 1);
        EXPECT_EQ(g.NumControls(), 0);
        EXPECT_EQ(g.getNumChildComponents(), 0);
        EXPECT_TRUE(GroupClass::Title(kind).isEmpty());
        EXPECT_EQ(g.FindControl(0), nullptr);
    }
    EXPECT_EQ(GroupClass::Title(15), juce::String());
    EXPECT_EQ(GroupClass::Title(5), juce::String("VOLTAGE CONTROLLED AMPLIFIER"));
}

// The special widgets of each section at their place times the scale.
TEST_F(GroupFixture, SpecialWidgetsFollowTheScale)
{
    buildRows();
    for (int layer = 0; layer < 2; ++layer)
        for (auto& gp : m_Rows[layer])
        {
            GroupClass& g = *gp;
            const int k = g.m_Kind;
            const bool hasEnvel = k == 3 || k == 5 || k == 9 || k == 10;
            EXPECT_EQ(g.m_Envel != nullptr, hasEnvel) << k;
            EXPECT_EQ(g.m_Slider1 != nullptr, k == 0) << k;
            EXPECT_EQ(g.m_Pad != nullptr, k == 0) << k;
            EXPECT_EQ(g.m_Shape[0] != nullptr, k == 1) << k;
            EXPECT_EQ(g.m_ZoneKey != nullptr, k == 15) << k;
            if (hasEnvel)
            {
                EXPECT_EQ(g.m_Envel->m_EnvId, k);
            }
        }

    for (const float s : { 0.5f, 1.0f, 1.5f })
    {
        GroupClass& lpf = group(1, 3);
        lpf.ScaleGroup(s);
        EXPECT_EQ(lpf.m_Envel->getBounds(), scaled({ 426, 46, 226, 82 }, s));
        EXPECT_EQ(lpf.m_Envel->m_Scale, s);

        GroupClass& sliders = group(0, 0);
        sliders.ScaleGroup(s);
        EXPECT_EQ(sliders.m_Slider1->getBounds(), scaled({ 16, 60, 36, 130 }, s));
        EXPECT_EQ(sliders.m_Slider2->getBounds(), scaled({ 72, 60, 36, 130 }, s));
        EXPECT_EQ(sliders.m_Pad->getBounds(), scaled({ 18, 210, 90, 90 }, s));
        EXPECT_EQ(sliders.m_Slider1->m_Mode, 1);
        EXPECT_EQ(sliders.m_Slider2->m_Mode, 2);
        EXPECT_EQ(sliders.m_Pad->m_Scale, s);

        GroupClass& osc = group(0, 1);
        osc.ScaleGroup(s);
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_EQ(osc.m_Shape[(size_t) k]->getBounds(),
                      juce::Rectangle<int>(trunc(214 * s), trunc((float) (30 + 72 * k) * s), trunc(36 * s), trunc(21 * s)));
            EXPECT_EQ(osc.m_Shape[(size_t) k]->m_Scale, s);
        }
    }
}

// A zoom from a damaged geometry neither hides a group nor blows it up.
TEST_F(GroupFixture, ScaleStaysWithinItsLimits)
{
    GroupClass g(m_Processor.get(), GroupLayout::G_char, 0);
    g.m_StripW = 246;
    g.m_StripH = 319;
    const float nan = std::nanf("");
    const std::pair<float, float> cases[] = { { nan, 1.0f }, { 0.0f, 0.1f }, { -3.0f, 0.1f }, { 9.0f, 1.5f },
                                              { INFINITY, 1.0f }, { 0.6f, 0.6f } };
    for (auto [asked, got] : cases)
    {
        g.ScaleGroup(asked);
        EXPECT_FLOAT_EQ(g.m_Scale, got) << asked;
        EXPECT_FLOAT_EQ(g.Control(0)->m_Scale, got) << asked;
        EXPECT_GT(g.getWidth(), 0);
    }
}

// Each control kind edited with the mouse, on every control of that kind in both layers, at
// scales 1.0 and 1.5: the processor gets the id and value, and the value shows once delivered.
TEST_F(GroupFixture, EveryControlEditsItsOwnParameter)
{
    buildRows();
    int menuChoice = 0;
    ScopedMenuChoice menu([&menuChoice](juce::PopupMenu&) { return menuChoice; });

    for (const float s : { 1.0f, 1.5f })
        for (int layer = 0; layer < 2; ++layer)
            for (auto& gp : m_Rows[layer])
            {
                GroupClass& g = *gp;
                g.ScaleGroup(s);
                for (auto* cp : g.m_Controls)
                {
                    HmsCont& c = *cp;
                    SCOPED_TRACE(where(g, c) + " scale " + std::to_string(s));
                    const int id = expectedId(g, c);
                    const auto S = [s](float v) { return trunc(v * s); };
                    PanelMouse mouse(c);
                    int expected = 0;
                    bool endGesture = false;
                    switch (c.m_Kind)
                    {
                        case HmsCont::kindKnob:
                        {
                            const int start = (c.m_Min + c.m_Max) / 2;
                            force(g, c, start);
                            const bool shortRange = c.m_Max < 15;
                            mouse.press(S(30), S(30));
                            mouse.dragBy(0, shortRange ? -15 : -3);
                            mouse.release();
                            expected = start + (shortRange ? 1 : 3);
                            break;
                        }
                        case HmsCont::kindValueBox:
                        {
                            force(g, c, c.m_Min);
                            expected = c.m_Max;
                            menuChoice = c.m_Max + 1;
                            mouse.click(S(10), S(5));
                            endGesture = true;
                            break;
                        }
                        case HmsCont::kindLedSwitch:
                            force(g, c, 0);
                            endGesture = true;
                            mouse.click(S(10), S(6));
                            expected = 1;
                            break;
                        case HmsCont::kindCentredLed:
                            force(g, c, 0);
                            endGesture = true;
                            mouse.click(S((float) ((int) (c.m_Width - 20) / 2 + 10)), S(6));
                            expected = 1;
                            break;
                        case HmsCont::kindThreeState:
                            force(g, c, 0);
                            endGesture = true;
                            mouse.click(S(50), S(6));
                            expected = 2;
                            break;
                        default:
                            ADD_FAILURE() << "unexpected kind " << c.m_Kind;
                            continue;
                    }
                    const auto sent = changes();
                    ASSERT_EQ(sent.size(), 1u);
                    EXPECT_EQ(sent[0], (ParamChange { id, expected, endGesture, true, true }));
                    if (id < 1024)
                    {
                        deliver();
                        EXPECT_EQ(c.m_Value, expected);
                        EXPECT_EQ(c.m_ValueText, ParDes::SndParDes(c.m_ValueList, expected));
                    }
                    state().TakeUpdateCodes();
                }
            }
}

// The three-state switch's left LED asks for 1, and a lit LED pressed again for 0.
TEST_F(GroupFixture, ThreeStateSwitchTogglesEachLed)
{
    GroupClass g(m_Processor.get(), GroupLayout::G_abmode, 0);
    HmsCont& mode = *g.Control(1);
    PanelMouse mouse(mode);
    const struct
    {
        int shown, x, asked;
    } cases[] = { { 0, 10, 1 }, { 1, 10, 0 }, { 1, 50, 0 }, { 2, 50, 0 }, { 2, 10, 0 }, { 0, 50, 2 } };
    for (const auto& c : cases)
    {
        force(g, mode, c.shown);
        mouse.click(c.x, 6);
        const auto sent = changes();
        ASSERT_EQ(sent.size(), 1u) << c.shown << " at " << c.x;
        EXPECT_EQ(sent[0].id, 425);
        EXPECT_EQ(sent[0].value, c.asked) << c.shown << " at " << c.x;
        mode.m_Asked = -1;
    }
    // Between the LEDs nothing happens.
    mouse.click(31, 6);
    EXPECT_TRUE(changes().empty());
}

// A click on a control or on the group drawn below 0.6, or a context click, asks for the flash
// view and edits nothing.
TEST_F(GroupFixture, FlashRequestsFromControlsAndTheGroup)
{
    GroupClass g(m_Processor.get(), GroupLayout::G_lpf, 1);
    g.m_StripW = 700;
    g.m_StripH = 160;
    FlashCounter flashes(g);
    HmsCont& freq = *g.Control(0);

    g.ScaleGroup(0.5f);
    PanelMouse(freq).click(10, 10);
    EXPECT_EQ(flashes.take(), 1);
    EXPECT_EQ(g.m_ChangeCode, 597 + 100);
    PanelMouse(g).click(2, 100);
    EXPECT_EQ(flashes.take(), 1);

    g.ScaleGroup(1.0f);
    PanelMouse(g).click(2, 100);
    EXPECT_EQ(flashes.take(), 0);
    PanelMouse(g).contextClick(2, 100);
    EXPECT_EQ(flashes.take(), 1);
    PanelMouse(g).click(2, 100, PanelMouse::ctrlLeft());
    EXPECT_EQ(flashes.take(), 1);
    PanelMouse(freq).contextClick(10, 10);
    EXPECT_EQ(flashes.take(), 1);

    // The envelope editor's request carries its section kind.
    PanelMouse(*g.m_Envel).contextClick(20, 20);
    g.m_Envel->dispatchPendingMessages();
    EXPECT_EQ(flashes.take(), 1);
    EXPECT_EQ(g.m_ChangeCode, GroupLayout::G_lpf + 100);

    EXPECT_TRUE(changes().empty());
}

// Dragging an envelope handle changes that section's own stage knob; beyond the knob's range
// the clamped value goes out; an unchanged value sends nothing.
TEST_F(GroupFixture, EnvelopeHandlesEditTheirSectionsStages)
{
    buildRows();
    const struct
    {
        int kind, attack;
    } sections[] = { { 3, 180 }, { 5, 181 }, { 9, 182 }, { 10, 183 } };
    for (int layer = 0; layer < 2; ++layer)
        for (const auto& sec : sections)
        {
            GroupClass& g = group(layer, sec.kind);
            SCOPED_TRACE("layer " + std::to_string(layer) + " kind " + std::to_string(sec.kind));
            g.ScaleGroup(1.0f);
            Envel& env = *g.m_Envel;
            for (int stage = 0; stage < 4; ++stage)
                force(g, *g.FindControl(sec.attack + 4 * stage), 40);
            EXPECT_EQ(env.m_Attack, 40.0f);
            EXPECT_EQ(env.m_Release, 40.0f);

            // The attack peak, dragged right.
            const auto peak = env.corner(1);
            PanelMouse mouse(env);
            mouse.press((int) peak.x, (int) peak.y);
            mouse.dragBy(12, 0);
            env.dispatchPendingMessages();
            const auto sent = changes();
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0], (ParamChange { layer * 512 + sec.attack, (int) env.m_Attack, false, true, true }));
            EXPECT_GT(sent[0].value, 40);
            mouse.release();
            env.stopTimer();
            env.dispatchPendingMessages();
            EXPECT_TRUE(changes().empty()) << "a release sends nothing";
            deliver();
            EXPECT_EQ(g.FindControl(sec.attack)->m_Value, sent[0].value);

            // Values from the editor are clamped to the knob; equal ones are not sent again.
            env.m_Sustain = 400.0f;
            env.m_Decay = -3.0f;
            env.m_Release = 40.9f;
            env.m_ChangeCode = Envel::kMoved;
            g.changeListenerCallback(&env);
            EXPECT_EQ(changes(), (std::vector<ParamChange> { { layer * 512 + sec.attack + 4, 0, false, true, true },
                                                              { layer * 512 + sec.attack + 8, 127, false, true, true } }));
            // Grab and release codes change nothing.
            for (int code : { Envel::kGrabbed, Envel::kReleased })
            {
                env.m_ChangeCode = code;
                g.changeListenerCallback(&env);
            }
            env.m_Attack = std::nanf("");
            env.m_ChangeCode = Envel::kMoved;
            g.changeListenerCallback(&env);
            EXPECT_EQ(changes().size(), 2u) << "a number-less attack is skipped, the others still differ";
            state().TakeUpdateCodes();
        }
}

// The expanded key strip shows a dragged key on the Split Point box without sending it; the
// release sends it, even though the box already shows it.
TEST_F(GroupFixture, KeyStripPicksTheSplitPoint)
{
    GroupClass g(m_Processor.get(), GroupLayout::G_abmode, 0);
    FlashCounter flashes(g);
    g.ScaleGroup(1.0f);
    g.Set_AB_Mode_Controls(false);
    EXPECT_EQ(g.getBounds(), juce::Rectangle<int>(667, 2, 260, 18));
    EXPECT_TRUE(g.m_ZoneKey->isVisible());
    EXPECT_FALSE(g.m_ZoneKeyB->isVisible());
    EXPECT_EQ(g.Control(0)->getPosition(), juce::Point<int>(216, 0));
    EXPECT_EQ(g.Control(1)->getPosition(), juce::Point<int>(0, 44));
    EXPECT_EQ(g.m_ZoneKey->getBounds(), juce::Rectangle<int>(0, 3, 269, 18));
    EXPECT_EQ(g.m_ZoneKey->m_Scale, 0.8f);

    // While collapsed only the small strip follows the split point.
    force(g, *g.Control(0), 60);
    EXPECT_EQ(g.m_ZoneKey->m_SplitKey, 60);
    EXPECT_EQ(g.m_ZoneKeyB->m_ShownKey, 0);

    // A click on the collapsed bar asks to open it.
    PanelMouse(*g.m_ZoneKey).click(20, 5);
    g.m_ZoneKey->dispatchPendingMessages();
    EXPECT_EQ(flashes.take(), 1);

    g.Set_AB_Mode_Controls(true);
    EXPECT_EQ(g.getBounds(), juce::Rectangle<int>(667, 2, 600, 100));
    EXPECT_FALSE(g.m_ZoneKey->isVisible());
    EXPECT_TRUE(g.m_ZoneKeyB->isVisible());
    EXPECT_EQ(g.m_ZoneKeyB->m_ShownKey, 60) << "opening copies the collapsed strip's key";
    EXPECT_EQ(g.m_ZoneKeyB->m_Key, 60);
    EXPECT_EQ(g.Control(0)->getPosition(), juce::Point<int>(537, 39));
    EXPECT_EQ(g.Control(1)->getPosition(), juce::Point<int>(24, 64));

    // While expanded both strips follow the split point.
    force(g, *g.Control(0), 30);
    EXPECT_EQ(g.m_ZoneKeyB->m_ShownKey, 30);
    EXPECT_EQ(g.m_ZoneKey->m_SplitKey, 30);

    ZoneKeyClassB& strip = *g.m_ZoneKeyB;
    const auto xOf = [&strip](int key) { return ZoneKeyClassB::KeyX(key, strip.m_Scale) + 2; };
    PanelMouse mouse(strip);
    mouse.press(xOf(72), 10);
    strip.dispatchPendingMessages();
    EXPECT_EQ(changes(), (std::vector<ParamChange> { { 424, strip.m_Key, false, true, true } }));
    const int pressed = strip.m_Key;
    state().TakeUpdateCodes();

    mouse.dragTo(xOf(80), 10);
    strip.dispatchPendingMessages();
    EXPECT_TRUE(changes().empty()) << "a drag sends nothing";
    EXPECT_EQ(g.Control(0)->m_Value, strip.m_Key) << "but shows the key on the box";
    EXPECT_NE(strip.m_Key, pressed);
    const int dragged = strip.m_Key;

    mouse.release();
    strip.dispatchPendingMessages();
    EXPECT_EQ(changes(), (std::vector<ParamChange> { { 424, dragged, false, true, true } }));
    g.UpdateControl(g.Control(0), dragged); // the device's answer
    EXPECT_EQ(g.m_ZoneKey->m_SplitKey, dragged);
    EXPECT_EQ(strip.m_ShownKey, dragged);

    // Layer B's bar sends its own id.
    GroupClass b(m_Processor.get(), GroupLayout::G_abmode, 1);
    b.ScaleGroup(1.0f);
    b.Set_AB_Mode_Controls(true);
    PanelMouse(*b.m_ZoneKeyB).click(xOf(100), 10);
    b.m_ZoneKeyB->dispatchPendingMessages();
    const auto sent = changes();
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent[0].id, 936);
}

// Values from the device are clamped to the control's range before they are formatted or used,
// on the control and on the widgets that follow it.
TEST_F(GroupFixture, UpdateControlClampsAndFeedsTheWidgets)
{
    buildRows();
    const struct
    {
        int layer, kind, parameter, value, shown, frame;
    } cases[] = {
        { 0, 3, 85, 300, 164, 60 },  // knob above its range
        { 1, 3, 85, -5, 0, 0 },      // and below it
        { 0, 3, 85, 82, 82, 30 },
        { 0, 13, 260, 9, 5, -1 },    // key assign: six names
        { 1, 11, 238, 104, 98, -1 }, // destinations stop at 98
        { 0, 1, 52, 7, 1, -1 },      // LED switch
        { 0, 15, 425, 3, 2, -1 },    // three-state switch
        { 0, 15, 424, 200, 127, -1 },
        { 0, 14, 256, 0, 30, 0 },    // BPM starts at 30
        { 0, 1, 12, 255, 19, -1 },   // shape list ends at 19
    };
    for (const auto& c : cases)
    {
        GroupClass& g = group(c.layer, c.kind);
        HmsCont& control = *g.FindControl(c.parameter);
        SCOPED_TRACE(where(g, control) + " value " + std::to_string(c.value));
        force(g, control, c.value);
        EXPECT_EQ(control.m_Value, c.shown);
        EXPECT_EQ(control.m_ValueText, ParDes::SndParDes(control.m_ValueList, c.shown));
        EXPECT_FALSE(control.m_ValueText.isEmpty());
        if (c.frame >= 0)
        {
            EXPECT_EQ(control.m_Frame, c.frame);
        }
    }

    // A control of another group, or none, changes nothing.
    GroupClass& lpf = group(0, 3);
    HmsCont& other = *group(1, 3).FindControl(85);
    force(group(1, 3), other, 10);
    lpf.UpdateControl(&other, 99);
    lpf.UpdateControl(nullptr, 99);
    EXPECT_EQ(other.m_Value, 10);

    // Envelope stages reach the editor clamped.
    force(lpf, *lpf.FindControl(184), 999);
    EXPECT_EQ(lpf.m_Envel->m_Decay, 127.0f);

    // A shape redraws with the Shape Mod its knob shows at that moment; a Shape Mod redraws it.
    GroupClass& osc = group(1, 1);
    force(osc, *osc.FindControl(29), 100);
    force(osc, *osc.FindControl(13), 3);
    ShapeClass reference(102);
    reference.m_Shape = 3;
    reference.setValue(100);
    const auto same = [](const juce::Image& a, const juce::Image& b) {
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                    return false;
        return true;
    };
    EXPECT_EQ(osc.m_Shape[1]->m_Shape, 3);
    EXPECT_TRUE(same(osc.m_Shape[1]->waveImage(), reference.waveImage()));
    force(osc, *osc.FindControl(29), 10);
    reference.setValue(10);
    EXPECT_TRUE(same(osc.m_Shape[1]->waveImage(), reference.waveImage()));
    force(osc, *osc.FindControl(13), 77);
    EXPECT_EQ(osc.m_Shape[1]->m_Shape, 19);
}

// Every control of both layers shows the record bytes of factory programs, from all four
// factory banks: in range, with a text.
TEST_F(GroupFixture, FactoryProgramsShowOnEveryControl)
{
    buildRows();
    int checked = 0;
    for (int bank = 4; bank < 8; ++bank)
        for (int program : { 0, 41, 98 })
        {
            const auto block = state().m_Banks[bank]->GetDataM(program);
            ASSERT_EQ(block.getSize(), 1024u);
            const auto* bytes = static_cast<const juce::uint8*>(block.getData());
            for (int layer = 0; layer < 2; ++layer)
                for (auto& g : m_Rows[layer])
                    for (auto* c : g->m_Controls)
                    {
                        if (c->m_ParNumber >= 512)
                            continue;
                        const int value = bytes[layer * 512 + c->m_ParNumber];
                        SCOPED_TRACE(where(*g, *c) + " bank " + std::to_string(bank) + " program "
                                     + std::to_string(program) + " byte " + std::to_string(value));
                        force(*g, *c, value);
                        EXPECT_GE(value, c->m_Min);
                        EXPECT_LE(value, c->m_Max);
                        EXPECT_EQ(c->m_Value, juce::jlimit(c->m_Min, c->m_Max, value));
                        EXPECT_EQ(c->m_ValueText, ParDes::SndParDes(c->m_ValueList, c->m_Value));
                        EXPECT_FALSE(c->m_ValueText.isEmpty());
                        if (c->m_Kind == HmsCont::kindKnob)
                        {
                            EXPECT_EQ(c->m_Frame, HmsCont::FrameOf(c->m_Value, c->m_Min, c->m_Max));
                        }
                        ++checked;
                    }
            // The envelope editors follow their knobs.
            for (int layer = 0; layer < 2; ++layer)
            {
                GroupClass& vca = group(layer, 5);
                EXPECT_EQ(vca.m_Envel->m_Attack, (float) vca.FindControl(181)->m_Value);
                EXPECT_EQ(vca.m_Envel->m_Release, (float) vca.FindControl(193)->m_Value);
            }
        }
    EXPECT_EQ(checked, 12 * 2 * 246);
    EXPECT_TRUE(changes().empty()) << "showing values sends nothing";
}

// Whatever number arrives, every control of both layers shows a value of its range with a text,
// and the widgets behind it stay within theirs.
TEST_F(GroupFixture, ExtremeValuesStayWithinEveryControlsRange)
{
    buildRows();
    const int values[] = { std::numeric_limits<int>::min(), -129, -1, 128, 255, 256, 1 << 20,
                           std::numeric_limits<int>::max() };
    for (int layer = 0; layer < 2; ++layer)
        for (auto& g : m_Rows[layer])
            for (auto* c : g->m_Controls)
                for (int v : values)
                {
                    SCOPED_TRACE(where(*g, *c) + " value " + std::to_string(v));
                    force(*g, *c, v);
                    ASSERT_GE(c->m_Value, c->m_Min);
                    ASSERT_LE(c->m_Value, c->m_Max);
                    EXPECT_EQ(c->m_Value, juce::jlimit(c->m_Min, c->m_Max, v));
                    EXPECT_FALSE(c->m_ValueText.isEmpty());
                }
    GroupClass& osc = group(0, 1);
    for (auto* shape : osc.m_Shape)
        EXPECT_EQ(shape->m_Shape, 19);
    GroupClass& env = group(1, 10);
    EXPECT_EQ(env.m_Envel->m_Attack, 127.0f);
    EXPECT_EQ(group(0, 15).m_ZoneKey->m_SplitKey, 127);
    EXPECT_TRUE(changes().empty());
}

// A key reported beyond the Split Point range is clamped before it is shown or sent; messages
// from the sliders and the pad are theirs to handle.
TEST_F(GroupFixture, KeyStripKeysAreClampedAndOtherWidgetsIgnored)
{
    GroupClass ab(m_Processor.get(), GroupLayout::G_abmode, 0);
    ab.ScaleGroup(1.0f);
    ab.Set_AB_Mode_Controls(true);
    ZoneKeyClassB& strip = *ab.m_ZoneKeyB;
    force(ab, *ab.Control(0), 50);

    strip.m_Key = -40;
    strip.m_ChangeCode = ZoneKeyClassB::kDragged;
    ab.changeListenerCallback(&strip);
    EXPECT_EQ(ab.Control(0)->m_Value, 0);
    EXPECT_EQ(ab.Control(0)->m_ValueText, ParDes::SndParDes(18, 0));

    strip.m_Key = 5000;
    strip.m_ChangeCode = ZoneKeyClassB::kPressOrRelease;
    ab.changeListenerCallback(&strip);
    EXPECT_EQ(changes(), (std::vector<ParamChange> { { 424, 127, false, true, true } }));

    GroupClass sliders(m_Processor.get(), GroupLayout::G_sliders, 0);
    FlashCounter flashes(sliders);
    sliders.changeListenerCallback(sliders.m_Slider1);
    sliders.changeListenerCallback(sliders.m_Pad);
    sliders.changeListenerCallback(nullptr);
    EXPECT_EQ(flashes.take(), 0);
    EXPECT_TRUE(changes().empty());
}

// A group destroyed while its own and its widgets' messages are still queued: nothing arrives
// afterwards and nothing is sent.
TEST_F(GroupFixture, DestroyedWithMessagesPending)
{
    struct Count : juce::ChangeListener
    {
        void changeListenerCallback(juce::ChangeBroadcaster*) override { ++n; }
        int n = 0;
    };
    for (int kind : { GroupLayout::G_abmode, GroupLayout::G_lpf })
    {
        Count count;
        {
            GroupClass g(m_Processor.get(), kind, 0);
            g.ScaleGroup(1.0f);
            g.addChangeListener(&count);
            if (kind == GroupLayout::G_abmode)
            {
                g.Set_AB_Mode_Controls(true);
                PanelMouse(*g.m_ZoneKeyB).press(100, 10);
            }
            else
            {
                PanelMouse(*g.m_Envel).contextClick(20, 20);
            }
            g.askForFlash(1);
        }
        // What was queued before the group went has been delivered.
        ASSERT_TRUE(Wait::posted()) << kind;
        EXPECT_EQ(count.n, 0) << kind;
    }
    EXPECT_TRUE(changes().empty());
}
