/*
 * A floating keyboard panel that creates its velocity fader, piano, pitch and mod wheels, octave
 * strip and key-player strip as children sharing one MidiCntrState, and deletes them itself.
 * ScaleMe sizes the panel and places every child for a scale factor. The panel moves only
 * vertically, dragged by its title bar or, through the KP handlers, by the key-player strip, and a
 * change message goes out when such a drag ends. Each press and each rescale lifts it above other
 * windows.
 */
#include "widgets/KeyBrd.h"

#include "device/MidiCntrState.h"
#include "resources/ImageSet.h"
#include "widgets/HmsFont.h"
#include "widgets/KeyOverlay.h"
#include "widgets/KeyPlayClass.h"
#include "widgets/OctaveKeyClass.h"
#include "widgets/PianoPad.h"
#include "widgets/ScaledImageCache.h"
#include "widgets/VelIndClass.h"
#include "widgets/WheelCnt.h"

namespace
{
constexpr int kPitchStart = 64;
constexpr float kPitchLayout[4] = { 110.0f, 45.0f, 31.0f, 112.0f };
constexpr float kModLayout[4] = { 170.0f, 45.0f, 31.0f, 112.0f };
constexpr float kOctaveStripBounds[4] = { 55.0f, 37.0f, 269.0f, 16.0f };
constexpr float kOctaveStripScale = 0.7f;
constexpr int kHighestBaseNote = 72;

int scaled(float v, float s) { return static_cast<int>(v * s); }
} // namespace

KeyBrd::KeyBrd(MidiCntrState& state)
    : m_State(&state), m_WheelWell(ImageSet::get("wheelShadow_bevel")), m_TitleImage(ImageSet::get("topSide"))
{
    setOpaque(true);

    m_VelocityFader = new VelIndClass(&state);
    addAndMakeVisible(m_VelocityFader);
    const auto* layout = m_VelocityFader->m_Layout;
    // The fader starts at its own layout origin at 70 × 118; ScaleMe later places it at 70 × 120,
    // scaled.
    m_VelocityFader->setBounds(layout[0], layout[1], 70, 118);
    m_VelocityFader->setValue(state.m_Velocity);

    m_Piano = new PianoPad(&state);
    addAndMakeVisible(m_Piano);
    m_Piano->ScaleMe(m_Scale);

    // The pitch wheel starts from kPitchStart and the mod wheel from 0; each keeps its unscaled
    // layout, which ScaleMe reads.
    m_PitchWheel = new WheelCnt(state, kPitchStart, true);
    std::copy(std::begin(kPitchLayout), std::end(kPitchLayout), m_PitchWheel->m_Layout);
    addAndMakeVisible(m_PitchWheel);
    m_ModWheel = new WheelCnt(state, 0, false);
    std::copy(std::begin(kModLayout), std::end(kModLayout), m_ModWheel->m_Layout);
    addAndMakeVisible(m_ModWheel);

    m_OctaveStrip = new OctaveKeyClass(state);
    m_OctaveStrip->setMouseCursor(juce::MouseCursor::LeftRightResizeCursor);
    // The strip shows the octave the keys play from the start.
    m_OctaveStrip->m_BaseNote = juce::jlimit(0, kHighestBaseNote, state.m_Octave * 12);
    // Keys lit by sounding notes move with the octave, so each note stays on its own key.
    m_OctaveStrip->onOctaveChange = [this] { m_Piano->ShowSounding(); };
    addAndMakeVisible(m_OctaveStrip);

    m_KeyPlayer = new KeyPlayClass(state, KeyPlayClass::kDrawerMode);
    m_KeyPlayer->setMouseCursor(juce::MouseCursor::UpDownResizeCursor);
    m_KeyPlayer->addListener(this);
    addAndMakeVisible(m_KeyPlayer);
    m_KeyPlayer->m_Background = 0x000A0A0A;
    m_KeyPlayer->m_TextColour = 0xFFFFFFFF;
    m_KeyPlayer->m_FontHeight = 10.0f;
    m_KeyPlayer->setBounds(400, 4, 200, 12);
}

KeyBrd::~KeyBrd()
{
    // Held wheels, overlay keys and key-player notes are released while the children still exist,
    // before deleteAllChildren deletes them.
    ReleaseHeld();
    deleteAllChildren();
}

void KeyBrd::ReleaseHeld()
{
    for (auto* wheel : { m_PitchWheel, m_ModWheel })
        if (wheel != nullptr)
            wheel->Release();
    if (m_Piano != nullptr && m_Piano->m_Overlay != nullptr)
        m_Piano->m_Overlay->ReleaseAll();
    if (m_KeyPlayer != nullptr)
        m_KeyPlayer->ReleaseHeld();
}

void KeyBrd::ScaleMe(float scale, int y, int width, int height)
{
    // A scale outside (0, 1] keeps the previous m_Scale. The width is scaled by the scale as
    // passed and the height by the kept one; for example 0.8 on 1000 × 200 gives 800 × 160.
    if (scale <= 1.0f && scale > 0.0f)
        m_Scale = scale;
    const float s = m_Scale;
    setBounds(0, y, scaled(static_cast<float>(width), scale), scaled(static_cast<float>(height), s));

    // The octave strip uses 0.7 of the panel scale; at s = 0.8 that is 0.56, putting it at x = 30
    // with a width of 150.
    m_OctaveStrip->m_Scale = kOctaveStripScale * s;
    m_OctaveStrip->setBounds(scaled(kOctaveStripBounds[0], kOctaveStripScale * s),
                             scaled(kOctaveStripBounds[1], kOctaveStripScale * s),
                             scaled(kOctaveStripBounds[2], kOctaveStripScale * s),
                             scaled(kOctaveStripBounds[3], kOctaveStripScale * s));
    m_OctaveStrip->repaint();

    for (auto* wheel : { m_PitchWheel, m_ModWheel })
    {
        wheel->m_Scale = s;
        const auto* l = wheel->m_Layout;
        wheel->setBounds(scaled(l[0], s), scaled(l[1], s), scaled(l[2], s), scaled(l[3], s));
        wheel->repaint();
    }
    m_Piano->ScaleMe(s);
    m_VelocityFader->m_Scale = s;
    m_VelocityFader->setBounds(scaled(35.0f, s), scaled(38.0f, s), scaled(70.0f, s), scaled(120.0f, s));
    m_VelocityFader->repaint();
    // Rescaling may re-create or resize the panel's window, so it is lifted on top again.
    FloatOnTop();
}

void KeyBrd::FloatOnTop()
{
    // Switching the flag off and on applies always-on-top again. toFront(false) raises the panel
    // without taking keyboard focus.
    setAlwaysOnTop(false);
    setAlwaysOnTop(true);
    toFront(false);
}

void KeyBrd::MoveBy(int pointerY)
{
    // pointerY is relative to the panel and m_PressY keeps the press offset, so the grabbed point
    // stays under the pointer. For example a panel at y 300, pressed at 5 and dragged to 25, moves
    // to 320, and it never goes above kTopLimit.
    const int top = juce::jmax(kTopLimit, getY() + pointerY - m_PressY);
    setBounds(0, top, getWidth(), getHeight());
}

void KeyBrd::mouseMove(const juce::MouseEvent& e)
{
    // The resize cursor shows over the title bar except its last kRightNoHandle pixels.
    const bool onTitle = static_cast<float>(e.y) < kTitleHeight * m_Scale && e.x < getWidth() - kRightNoHandle;
    setMouseCursor(onTitle ? juce::MouseCursor::UpDownResizeCursor : juce::MouseCursor::NormalCursor);
}

void KeyBrd::mouseDown(const juce::MouseEvent& e)
{
    FloatOnTop();
    m_Dragging = false;
    // m_Dragging is cleared on every press, and only a press within the scaled title height arms
    // it.
    if (static_cast<float>(e.y) < kTitleHeight * m_Scale)
    {
        m_Dragging = true;
        m_PressY = e.y;
    }
}

void KeyBrd::mouseDrag(const juce::MouseEvent& e)
{
    // The right end of the title bar is no handle.
    if (e.x > getWidth() - kRightNoHandle)
        m_Dragging = false;
    // Once the pointer enters the right end, the drag stops for the rest of the gesture, and
    // mouseUp then sends no message.
    if (m_Dragging)
        MoveBy(e.y);
}

void KeyBrd::mouseUp(const juce::MouseEvent&)
{
    // The new position is announced only on release, never during the drag.
    if (m_Dragging)
        sendChangeMessage();
}

void KeyBrd::KPMouseDown(int, int y)
{
    // A press on the key-player strip always arms the drag, without the title-bar test.
    FloatOnTop();
    m_PressY = y;
    m_Dragging = true;
}

void KeyBrd::KPMouseDrag(int, int y)
{
    if (m_Dragging)
        MoveBy(y);
}

void KeyBrd::KPMouseUp(int, int)
{
    if (m_Dragging)
        sendChangeMessage();
}

void KeyBrd::paint(juce::Graphics& g)
{
    const float s = m_Scale;
    g.fillAll(juce::Colour(0xFF111214));
    g.setColour(juce::Colours::black);
    if (m_TitleImage.isValid())
        ScaledImageCache::draw(g, m_TitleImage, 0, 0, getWidth(), scaled(kTitleHeight, s), 0, 0, 100, 20);
    if (m_WheelWell.isValid())
        for (const float x : { 109.0f, 169.0f })
            ScaledImageCache::draw(g, m_WheelWell, scaled(x, s), scaled(43.0f, s), scaled(43.0f, s),
                                   scaled(116.0f, s), 0, 0, 81, 206);
    g.setColour(juce::Colour(0xFFF0E5E5));
    g.setFont(HmsFont::get("Arial", 12.0f * s));
    // Status text that is too long for its 200-pixel box is cut short with an ellipsis.
    g.drawText(m_StatusText, scaled(20.0f, s), 0, scaled(200.0f, s), scaled(kTitleHeight, s),
               juce::Justification::centredLeft, true);
}
