/*
 * Builds, scales and refreshes one section panel for one layer. The constructor routes every kind
 * through BuildFromTable, which makes one HmsCont per GroupLayout row and then the kind's special
 * widgets: sliders and pad, four shape displays, an envelope, or the AB MODE key strips.
 * ScaleGroup clamps the zoom and places the controls, the widgets and the group itself at strip
 * coordinates times the scale, below the top bar. Values come in through UpdateControl. Edits from
 * the envelope and key strip go out through CHANGE_PARAMETER. Listeners learn of clicks and flash
 * requests from change messages carrying m_ChangeCode.
 */
#include "editor/GroupClass.h"

#include "editor/GroupLayout.h"
#include "params/ParDes.h"
#include "plugin/PluginProcessor.h"
#include "widgets/Envel.h"
#include "widgets/HmsCont.h"
#include "widgets/HmsFont.h"
#include "widgets/P_Pad.h"
#include "widgets/P_Slider.h"
#include "widgets/ShapeClass.h"
#include "widgets/ZoneKeyClass.h"
#include "widgets/ZoneKeyClassB.h"

#include <cmath>

namespace
{
// Indexed by section kind; Title guards the index, so these are read only for kinds 0-14.
const char* const kTitles[15] = {
    "SLIDERS",
    "OSCILLATORS",
    "CHARACTER",
    "LOW PASS FILTER",
    "HIGH PASS FILTER",
    "VOLTAGE CONTROLLED AMPLIFIER",
    "FEEDBACK",
    "DELAY",
    "LOW FREQUENCY OSCILLATORS",
    "ENVELOPE 3",
    "ENVELOPE 4",
    "MODULATION",
    "DISTORTION",
    "UNISON",
    "ARPEGGIATOR",
};

// Parameter numbers the group's widgets follow.
constexpr int kShapeFirst = 12;      // Shape of oscillators 1-4: 12-15
constexpr int kShapeModFirst = 28;   // Shape Mod 1-4: 28-31
constexpr int kShapeModSlot = 16;    // slots of the Shape Mod knobs: 16-19
constexpr int kAttackFirst = 180;    // attack 180-183, decay 184-187, sustain 188-191, release 192-195
// UpdateControl sends this parameter to both key strips, the collapsed one and the open one.
constexpr int kSplitPoint = 424;

// AB MODE: the place of the bar in the top bar, and its two looks.
constexpr int kAbStripX = 667;
// Negative so that the bar rises into the top bar: at scale 1 its top is -52 + 54 = 2 pixels below
// the panel's top edge.
constexpr int kAbStripY = -52;
// Strip sizes that Set_AB_Mode_Controls gives the group for its open and collapsed looks.
constexpr int kAbOpenW = 600, kAbOpenH = 100;
constexpr int kAbClosedW = 260, kAbClosedH = 18;
// paint tests the scaled pixel width. The closed 260 is always below this. The open 600 falls
// below it once the scale is under about 0.834, so an open panel at 0.8 (480 px) paints as the
// plain collapsed fill.
constexpr int kAbCollapsedBelow = 500;

// The same limits as the editor panel's zoom range.
constexpr float kMinScale = 0.1f;
constexpr float kMaxScale = 1.5f;

// Truncates toward zero rather than rounding: 12.9 gives 12, and -41.6 gives -41.
int Trunc(float v) { return static_cast<int>(v); }

// Each of the four numbers is scaled and truncated on its own. For example, {426, 46, 226, 82} at
// 0.5 becomes {213, 23, 113, 41}.
juce::Rectangle<int> ScaledRect(juce::Rectangle<int> r, float s)
{
    return { Trunc(static_cast<float>(r.getX()) * s), Trunc(static_cast<float>(r.getY()) * s),
             Trunc(static_cast<float>(r.getWidth()) * s), Trunc(static_cast<float>(r.getHeight()) * s) };
}
} // namespace

// kEnvelBounds is where ScaleGroup puts the envelope. kEnvelBuiltBounds is only its size at
// construction, and the first ScaleGroup replaces it.
const juce::Rectangle<int> GroupClass::kEnvelBounds { 426, 46, 226, 82 };
const juce::Rectangle<int> GroupClass::kEnvelBuiltBounds { 426, 46, 218, 80 };
// Used both when the widgets are built and on every ScaleGroup.
const juce::Rectangle<int> GroupClass::kSlider1Bounds { 16, 60, 36, 130 };
const juce::Rectangle<int> GroupClass::kSlider2Bounds { 72, 60, 36, 130 };
const juce::Rectangle<int> GroupClass::kPadBounds { 18, 210, 90, 90 };

// The controls exist as soon as the constructor returns, before any scale or value reaches the
// group.
GroupClass::GroupClass(TervixAudioProcessor* processor, int kind, int layer)
    : m_Processor(processor), m_Kind(kind), m_Layer(layer)
{
    setBufferedToImage(true);
    setOpaque(true);
    ContructGroups();
}

GroupClass::~GroupClass()
{
    // The widgets go first: none of them may call back into a half-destroyed group.
    for (auto* w : m_Widgets)
        if (auto* b = dynamic_cast<juce::ChangeBroadcaster*>(w))
            b->removeChangeListener(this);
    // Clearing the owning array deletes the widgets. The raw pointers such as m_Envel and m_Shape
    // are not read after this.
    m_Widgets.clear();
    m_Controls.clear();
}

juce::String GroupClass::Title(int kind)
{
    // Unsigned, so that -1 is out of range as well.
    return static_cast<unsigned>(kind) < 15u ? juce::String(kTitles[kind]) : juce::String();
}

bool GroupClass::ShowsLayerLetter(int kind)
{
    switch (kind)
    {
        case GroupLayout::G_osc:
        case GroupLayout::G_char:
        // The letter heads the row: on the amplifier, which sits above the low pass filter.
        case GroupLayout::G_vca:
        case GroupLayout::G_feedback:
        case GroupLayout::G_lfo:
        case GroupLayout::G_env3:
        case GroupLayout::G_mod:
        case GroupLayout::G_arp:
            return true;
        default:
            return false;
    }
}

// Every case ends in BuildFromTable; the switch only names the four larger sections.
void GroupClass::ContructGroups()
{
    switch (m_Kind)
    {
        case GroupLayout::G_osc: make_G_osc(); break;
        case GroupLayout::G_delay: make_G_delay(); break;
        case GroupLayout::G_lfo: make_G_lfo(); break;
        case GroupLayout::G_mod: make_G_mod(); break;
        default: BuildFromTable(); break;
    }
}

// The four large sections are rows of the same table; they share the one builder.
void GroupClass::make_G_osc() { BuildFromTable(); }
void GroupClass::make_G_delay() { BuildFromTable(); }
void GroupClass::make_G_lfo() { BuildFromTable(); }
void GroupClass::make_G_mod() { BuildFromTable(); }

void GroupClass::BuildFromTable()
{
    // Makes a second call through any make_ function or ContructGroups add nothing.
    if (! m_Controls.isEmpty() || ! m_Widgets.isEmpty())
        return; // built once

    const auto& rows = GroupLayout::rows(m_Kind);
    m_Controls.ensureStorageAllocated(static_cast<int>(rows.size()));
    // The first pass only creates the controls and adds them as hidden children. Control slot i is
    // therefore row i, which Control(slot), Set_AB_Mode_Controls and the Shape Mod slots rely on.
    for (size_t i = 0; i < rows.size(); ++i)
    {
        auto* c = m_Controls.add(new HmsCont(m_Processor, m_Layer));
        addChildComponent(c);
    }
    for (size_t i = 0; i < rows.size(); ++i)
    {
        const ControlRow& r = rows[i];
        HmsCont* c = m_Controls[static_cast<int>(i)];
        c->InitializeCnt(r.parameter, juce::String(r.caption), r.x, r.y, r.w, r.h, r.min, r.max, r.kind, r.display);
        // Only styles 1 and 3 are copied; any other value leaves the control's own default.
        if (r.knobStyle == 1 || r.knobStyle == 3)
            c->m_KnobStyle = r.knobStyle;
    }

    // Built after the controls, so the special widgets lie above them.
    BuildSpecialWidgets();

    // Controls become visible and report to the group only once every widget exists.
    for (auto* c : m_Controls)
    {
        c->setVisible(true);
        c->addListener(this);
    }
}

void GroupClass::BuildSpecialWidgets()
{
    switch (m_Kind)
    {
        case GroupLayout::G_sliders:
        {
            // The sliders and the pad work on the device state; without a processor there is none.
            if (m_Processor == nullptr)
                break;
            auto& state = m_Processor->m_State;
            m_Slider1 = new P_Slider(state, 1);
            m_Slider2 = new P_Slider(state, 2);
            m_Pad = new P_Pad(state);
            m_Slider1->setBounds(kSlider1Bounds);
            m_Slider2->setBounds(kSlider2Bounds);
            m_Pad->setBounds(kPadBounds);
            // m_Widgets takes ownership; the named pointers are kept for ScaleGroup and
            // UpdateControl.
            for (juce::Component* w : { (juce::Component*) m_Slider1, (juce::Component*) m_Slider2, (juce::Component*) m_Pad })
            {
                m_Widgets.add(w);
                addAndMakeVisible(w);
            }
            m_Slider1->addChangeListener(this);
            m_Slider2->addChangeListener(this);
            m_Pad->addChangeListener(this);
            break;
        }
        case GroupLayout::G_osc:
            // The four shapes are created with 30, 102, 174 and 246, each 36 by 21, the size
            // ScaleGroup scales again later.
            for (int k = 0; k < 4; ++k)
            {
                auto* shape = new ShapeClass(30 + 72 * k);
                shape->setBounds(shape->m_X, shape->m_Y, 36, 21);
                m_Shape[static_cast<size_t>(k)] = shape;
                m_Widgets.add(shape);
                addAndMakeVisible(shape);
            }
            break;
        case GroupLayout::G_lpf:
        case GroupLayout::G_vca:
        case GroupLayout::G_env3:
        case GroupLayout::G_env4:
            // m_EnvId keeps the kind. OnEnvelopeMoved uses it to pick its first control slot, and
            // askForFlash passes it on as the code.
            m_Envel = new Envel(m_Processor);
            m_Envel->m_EnvId = m_Kind;
            m_Envel->setBounds(kEnvelBuiltBounds);
            m_Widgets.add(m_Envel);
            addAndMakeVisible(m_Envel);
            m_Envel->addChangeListener(this);
            break;
        case GroupLayout::G_abmode:
            // Added after the two controls, so that the strips lie above them.
            m_ZoneKey = new ZoneKeyClass();
            m_ZoneKey->setBounds(0, 0, 269, 18);
            m_Widgets.add(m_ZoneKey);
            addAndMakeVisible(m_ZoneKey);
            m_ZoneKeyB = new ZoneKeyClassB();
            m_ZoneKeyB->setOpaque(true);
            m_ZoneKeyB->setBounds(20, 24, 505, 34);
            m_Widgets.add(m_ZoneKeyB);
            // The open key strip stays hidden until Set_AB_Mode_Controls(true) shows it.
            addChildComponent(m_ZoneKeyB);
            m_ZoneKey->addChangeListener(this);
            m_ZoneKeyB->addChangeListener(this);
            break;
        default:
            break;
    }
}

// A linear search; with duplicate parameter numbers the earliest slot wins.
HmsCont* GroupClass::FindControl(int parNumber) const
{
    for (auto* c : m_Controls)
        if (c->m_ParNumber == parNumber)
            return c;
    return nullptr;
}

// m_Bounds holds group units. The scale passed in is used, not the control's own m_Scale; for
// example, x 537 at 0.5 gives 268.
void GroupClass::PlaceControl(HmsCont& control, float scale)
{
    control.setBounds(Trunc(control.m_Bounds[0] * scale), Trunc(control.m_Bounds[1] * scale),
                      Trunc(control.m_Bounds[2] * scale), Trunc(control.m_Bounds[3] * scale));
}

void GroupClass::ScaleGroup(float scale)
{
    // A zoom from a damaged geometry file must neither vanish the group nor blow it up.
    const float s = std::isfinite(scale) ? juce::jlimit(kMinScale, kMaxScale, scale) : 1.0f;
    // A NaN or infinite zoom gives 1.0, 2.0 gives 1.5, and 0 gives 0.1.
    m_Scale = s;

    for (auto* c : m_Controls)
    {
        c->m_Scale = s;
        PlaceControl(*c, s);
    }

    switch (m_Kind)
    {
        case GroupLayout::G_lpf:
        case GroupLayout::G_vca:
        case GroupLayout::G_env3:
        case GroupLayout::G_env4:
            if (m_Envel != nullptr)
            {
                m_Envel->m_Scale = s;
                m_Envel->setBounds(ScaledRect(kEnvelBounds, s));
            }
            break;
        case GroupLayout::G_sliders:
            if (m_Slider1 != nullptr)
            {
                m_Slider1->m_Scale = s;
                m_Slider2->m_Scale = s;
                m_Pad->m_Scale = s;
                m_Slider1->setBounds(ScaledRect(kSlider1Bounds, s));
                m_Slider2->setBounds(ScaledRect(kSlider2Bounds, s));
                m_Pad->setBounds(ScaledRect(kPadBounds, s));
            }
            break;
        case GroupLayout::G_osc:
            for (auto* shape : m_Shape)
            {
                if (shape == nullptr)
                    continue;
                shape->m_Scale = s;
                shape->setBounds(Trunc(static_cast<float>(shape->m_X) * s), Trunc(static_cast<float>(shape->m_Y) * s),
                                 Trunc(36.0f * s), Trunc(21.0f * s));
            }
            break;
        case GroupLayout::G_abmode:
            if (m_ZoneKey != nullptr)
            {
                // The collapsed strip draws its keys at 0.8 whatever the editor zoom.
                m_ZoneKey->m_Scale = 0.8f;
                // Neither scaled nor equal to the 269 by 18 that Set_AB_Mode_Controls(false) sets,
                // so whichever of the two runs last decides the strip's size.
                m_ZoneKey->setBounds(0, 0, 215, 14);
            }
            break;
        default:
            break;
    }

    // The top bar offset is added after scaling and is not scaled. For the closed AB bar at 0.8
    // this gives x 533, y -41 + 54 = 13, width 208 and height 14.
    setBounds(Trunc(static_cast<float>(m_StripX) * s), Trunc(static_cast<float>(m_StripY) * s) + kTopBarHeight,
              Trunc(static_cast<float>(m_StripW) * s), Trunc(static_cast<float>(m_StripH) * s));
}

void GroupClass::UpdateControl(HmsCont* control, int value)
{
    // A pointer from another group, or a null one, changes nothing here.
    if (control == nullptr || ! m_Controls.contains(control))
        return;

    // Clamped before formatting: a value off the control's list must not pick a text or a shape.
    const int v = juce::jlimit(control->m_Min, control->m_Max, value);
    control->ValueChanged(v, ParDes::SndParDes(control->m_ValueList, v));

    // The parameter number decides which widget also follows the value.
    const int n = control->m_ParNumber;
    // For Shape parameters 12-15, parameter 13 selects shape 1. Its modulation amount is read from
    // control slot 17, and a negative amount is shown as 0.
    if (n >= kShapeFirst && n < kShapeFirst + 4)
    {
        const int k = n - kShapeFirst;
        if (auto* shape = m_Shape[static_cast<size_t>(k)])
        {
            shape->m_Shape = v;
            const int modSlot = kShapeModSlot + k;
            const int mod = modSlot < m_Controls.size() ? juce::jmax(0, m_Controls[modSlot]->m_Value) : 0;
            shape->setValue(mod);
        }
    }
    else if (n >= kShapeModFirst && n < kShapeModFirst + 4)
    {
        // For Shape Mod parameters 28-31, the value goes straight onto shape n - 28.
        if (auto* shape = m_Shape[static_cast<size_t>(n - kShapeModFirst)])
            shape->setValue(v);
    }
    else if (n >= kAttackFirst && n < kAttackFirst + 16)
    {
        if (m_Envel != nullptr)
        {
            const float f = static_cast<float>(v);
            // Each stage has four parameters; for example, 189 gives (189 - 180) / 4 = 2, which is
            // sustain. PaintMeP runs before the repaint.
            switch ((n - kAttackFirst) / 4)
            {
                case 0: m_Envel->m_Attack = f; break;
                case 1: m_Envel->m_Decay = f; break;
                case 2: m_Envel->m_Sustain = f; break;
                default: m_Envel->m_Release = f; break;
            }
            m_Envel->PaintMeP();
            m_Envel->repaint();
        }
    }
    else if (n == kSplitPoint)
    {
        if (m_ZoneKey != nullptr)
        {
            m_ZoneKey->m_SplitKey = v;
            m_ZoneKey->repaint();
        }
        // The open strip is updated only while it is shown and showing another key. Opening the
        // panel brings it up to date.
        if (m_ZoneKeyB != nullptr && m_ZoneKeyB->isVisible() && m_ZoneKeyB->m_ShownKey != v)
            m_ZoneKeyB->setSplitKey(v);
    }
}

void GroupClass::Set_AB_Mode_Controls(bool open)
{
    // Control slot 0 is taken as the split point and slot 1 as the mode.
    if (m_Kind != GroupLayout::G_abmode || m_ZoneKey == nullptr || m_ZoneKeyB == nullptr || m_Controls.size() < 2)
        return;

    HmsCont* split = m_Controls[0];
    HmsCont* mode = m_Controls[1];
    // Both looks share the position; only the size and the control places change.
    m_StripX = kAbStripX;
    m_StripY = kAbStripY;

    if (open)
    {
        m_ZoneKey->setVisible(false);
        // Brings the open strip up to the split point the collapsed strip last received.
        if (m_ZoneKeyB->m_ShownKey != m_ZoneKey->m_SplitKey)
            m_ZoneKeyB->setSplitKey(m_ZoneKey->m_SplitKey);
        m_ZoneKeyB->setVisible(true);
        split->m_Bounds[0] = 537.0f;
        split->m_Bounds[1] = 39.0f;
        mode->m_Bounds[0] = 24.0f;
        mode->m_Bounds[1] = 64.0f;
        m_StripW = kAbOpenW;
        m_StripH = kAbOpenH;
    }
    else
    {
        m_ZoneKeyB->setVisible(false);
        // Set again at y 3 because ScaleGroup may have left the strip at 215 by 14 at y 0.
        m_ZoneKey->setBounds(0, 3, 269, 18);
        m_ZoneKey->setVisible(true);
        split->m_Bounds[0] = 216.0f;
        split->m_Bounds[1] = 0.0f;
        // Below the bar's visible height: out of sight while collapsed.
        mode->m_Bounds[0] = 0.0f;
        mode->m_Bounds[1] = 44.0f;
        m_StripW = kAbClosedW;
        m_StripH = kAbClosedH;
    }
    // Uses each control's m_Scale from the last ScaleGroup.
    PlaceControl(*split, split->m_Scale);
    PlaceControl(*mode, mode->m_Scale);

    // Places the group exactly as ScaleGroup does, with the new strip size.
    const float s = m_Scale;
    setBounds(Trunc(static_cast<float>(m_StripX) * s), Trunc(static_cast<float>(m_StripY) * s) + kTopBarHeight,
              Trunc(static_cast<float>(m_StripW) * s), Trunc(static_cast<float>(m_StripH) * s));
}

void GroupClass::askForFlash(int code)
{
    // The 100 offset keeps these codes apart from 0 and kCloseFlashCode; for example, code 3 is
    // sent as 103.
    m_ChangeCode = code + 100;
    sendChangeMessage();
}

void GroupClass::mouseDown(const juce::MouseEvent& e)
{
    // A context click is the right button or ctrl on every platform, as on the controls.
    const bool context = e.mods.isRightButtonDown() || e.mods.isCtrlDown();
    // The title bar is 16 group units tall. Only a plain click there, and only while enlarged,
    // closes the view.
    if (m_InFlash && ! context && e.y < Trunc(16.0f * m_Scale))
    {
        // The enlarged group's title bar is always on screen: a click there closes the view.
        m_ChangeCode = kCloseFlashCode;
        sendChangeMessage();
    }
    else if (m_Scale < m_FlashThreshold || context)
    {
        // Code 0 is sent for any click while the group is drawn below m_FlashThreshold, and for a
        // context click at any size. A plain click at 1.0 outside the flash view sends nothing.
        m_ChangeCode = 0;
        sendChangeMessage();
    }
}

void GroupClass::PaintRect(juce::Graphics& g, int width, juce::String title)
{
    const float s = m_Scale;
    g.setFont(HmsFont::get("Arial", 12.0f * s, juce::Font::bold));
    // The bar spans the strip width, scaled like everything else in the group.
    const juce::Rectangle<int> bar(0, 0, Trunc(static_cast<float>(width) * s), Trunc(16.0f * s));
    g.setColour(juce::Colour(0xff700010));
    g.fillRect(bar);
    g.setColour(juce::Colour(0xfff0f0f0));
    g.drawText(title, bar, juce::Justification::centred, true);
    // Layer 0 is lettered A and any other layer B.
    if (ShowsLayerLetter(m_Kind))
        g.drawText(m_Layer == 0 ? "A" : "B", juce::Rectangle<int>(Trunc(4.0f * s), 0, Trunc(200.0f * s), Trunc(16.0f * s)),
                   juce::Justification::centredLeft, false);
}

void GroupClass::paint(juce::Graphics& g)
{
    // A group outside the view draws nothing.
    if (! m_InView)
        return;

    if (m_Kind == GroupLayout::G_abmode && getWidth() < kAbCollapsedBelow)
    {
        g.fillAll(juce::Colour(0xff18191d));
        return;
    }

    g.fillAll(juce::Colour(0xff1a1b1e));
    // AB MODE gets its own title; every other kind takes it from Title.
    PaintRect(g, m_StripW, m_Kind == GroupLayout::G_abmode ? juce::String("AB MODE") : Title(m_Kind));

    if (m_Kind == GroupLayout::G_abmode)
    {
        g.setColour(juce::Colours::white);
        // Font size and label rectangles are not scaled, so these labels keep their pixel places
        // at any zoom.
        g.setFont(HmsFont::get("Arial", 12.0f, juce::Font::plain));
        g.drawText("A + B", juce::Rectangle<int>(20, 80, 30, 20), juce::Justification::centred, false);
        g.drawText("A | B", juce::Rectangle<int>(60, 80, 30, 20), juce::Justification::centred, false);
        g.drawText("Split Point", juce::Rectangle<int>(510, 18, 100, 20), juce::Justification::centred, false);
    }
}

// Clamps, then sends only a value that differs from the one shown. The control itself changes only
// when UpdateControl brings the value back.
void GroupClass::SendIfChanged(HmsCont& control, int value)
{
    const int v = juce::jlimit(control.m_Min, control.m_Max, value);
    if (v == control.m_Value || m_Processor == nullptr)
        return;
    // The index is layer * 512 + parameter number; for example, layer 1 and parameter 180 give
    // 692.
    m_Processor->CHANGE_PARAMETER(m_Layer * 512 + control.m_ParNumber, v, false, true, true);
}

void GroupClass::OnEnvelopeMoved()
{
    // The four controls from this slot are taken in the order attack, decay, sustain, release.
    const int first = m_Envel->m_EnvId == GroupLayout::G_lpf ? 7 : 3;
    if (m_Controls.size() < first + 4)
        return;
    const float values[4] = { m_Envel->m_Attack, m_Envel->m_Decay, m_Envel->m_Sustain, m_Envel->m_Release };
    for (int i = 0; i < 4; ++i)
    {
        // A value that is no number says nothing about where the handle is.
        if (! std::isfinite(values[i]))
            continue;
        // Kept inside a range an int can hold before the float is converted.
        const float f = juce::jlimit(-1.0e6f, 1.0e6f, values[i]);
        SendIfChanged(*m_Controls[first + i], static_cast<int>(f));
    }
}

void GroupClass::OnKeyStrip()
{
    if (m_Controls.isEmpty())
        return;
    HmsCont& split = *m_Controls[0];
    // The picked key is clamped to the split control's range before use.
    const int key = juce::jlimit(split.m_Min, split.m_Max, m_ZoneKeyB->m_Key);
    if (m_ZoneKeyB->m_ChangeCode == ZoneKeyClassB::kDragged)
    {
        // A drag only shows the key on the split control; nothing is sent yet.
        split.ValueChanged(key, ParDes::SndParDes(split.m_ValueList, key));
    }
    else if (m_ZoneKeyB->m_ChangeCode == ZoneKeyClassB::kPressOrRelease)
    {
        // Compared with the device's split point, not with the box: a drag has already put the
        // picked key on the box, and the release must still send it.
        if (key != m_ZoneKey->m_SplitKey && m_Processor != nullptr)
            m_Processor->CHANGE_PARAMETER(m_Layer * 512 + split.m_ParNumber, key, false, true, true);
    }
}

void GroupClass::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    if (source == nullptr)
        return;
    // The envelope either asks for the flash view or reports moved handles, told apart by its
    // change code.
    if (m_Envel != nullptr && source == m_Envel)
    {
        if (m_Envel->m_ChangeCode == Envel::kAskFlash)
            askForFlash(m_Envel->m_EnvId);
        else if (m_Envel->m_ChangeCode == Envel::kMoved)
            OnEnvelopeMoved();
    }
    else if (m_ZoneKey != nullptr && source == m_ZoneKey)
    {
        // A change from the collapsed strip is passed on to this group's listeners without setting
        // m_ChangeCode.
        sendChangeMessage();
    }
    else if (m_ZoneKeyB != nullptr && source == m_ZoneKeyB)
    {
        OnKeyStrip();
    }
}
