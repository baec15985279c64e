#include "widgets/WheelCnt.h"

#include "device/Edition.h"
#include "device/MIDI_PORTS_Control.h"
#include "device/MidiCntrState.h"
#include "params/Numbering.h"
#include "resources/ImageSet.h"
#include "widgets/ScaledImageCache.h"

namespace
{
constexpr int kModController = 1;
constexpr int kBendStep = 128;
} // namespace

WheelCnt::WheelCnt(MidiCntrState& state, int initialValue, bool isPitch)
    : m_State(&state), m_IsPitch(isPitch), m_FilmStrip(ImageSet::get("modWheelfilmstrip"))
{
    const int v = Clamped(initialValue);
    m_Value = static_cast<float>(v);
    m_Frame = FrameOf(v);
    setMouseCursor(juce::MouseCursor::PointingHandCursor);
}

WheelCnt::~WheelCnt()
{
    // Going while the hand still holds it (the editor closed, the drawer gone), the wheel never
    // sees the release: the instrument would stay bent. Sent only, nothing left to show.
    if (m_Held && m_IsPitch && static_cast<int>(m_Value) != kPitchCentre)
        Send(kPitchCentre);
}

int WheelCnt::Clamped(int v) const
{
    return juce::jlimit(static_cast<int>(m_Min), static_cast<int>(m_Max), v);
}

// In whole numbers: 127 x (34 / 127) in floating point can fall just short of the last frame.
int WheelCnt::FrameOf(int v) { return v * (kFrames - 1) / 127; }

void WheelCnt::ShowValue(int v)
{
    const float value = static_cast<float>(Clamped(v));
    if (value == m_Value)
        return;
    m_Value = value;
    m_Frame = FrameOf(static_cast<int>(value));
    repaint();
}

void WheelCnt::SetValue(int v)
{
    if (static_cast<float>(v) == m_Value)
        return;
    v = Clamped(v);
    if (static_cast<float>(v) == m_Value)
        return;
    m_Value = static_cast<float>(v);
    m_Frame = FrameOf(v);
    Send(v);
    repaint();
}

void WheelCnt::Send(int v)
{
    const int channel = m_State->m_Channel.load();
    auto* ports = m_State->m_Ports.get();
    if (m_IsPitch)
    {
        if (! tervixIsControlEdition())
            m_State->Send_ParamVST3(Numbering::kPitchBendIndex, v * kBendStep);
        if (ports != nullptr)
            ports->Send_PitchBend(channel, v * kBendStep);
    }
    else
    {
        m_State->Send_ParamVST3(Numbering::kModWheelIndex, v);
        if (ports != nullptr)
            ports->Send_CC(channel, kModController, v);
    }
}

void WheelCnt::mouseDown(const juce::MouseEvent& e)
{
    m_PressY = e.y;
    m_PressValue = static_cast<int>(m_Value);
    m_Held = true;
}

void WheelCnt::mouseDrag(const juce::MouseEvent& e)
{
    // Let go already (the window was hidden meanwhile), it moves only with a new press.
    if (! m_Held)
        return;
    // One step per pixel; upwards raises.
    SetValue(m_PressValue + (m_PressY - e.y));
}

void WheelCnt::mouseUp(const juce::MouseEvent&)
{
    // Springs back whether or not its press was seen.
    m_Held = true;
    Release();
}

void WheelCnt::Release()
{
    if (! m_Held)
        return;
    m_Held = false;
    if (m_IsPitch)
        SetValue(kPitchCentre);
}

void WheelCnt::mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (wheel.deltaY > 0.0f)
        SetValue(static_cast<int>(m_Value) + 1);
    else if (wheel.deltaY < 0.0f)
        SetValue(static_cast<int>(m_Value) - 1);
}

void WheelCnt::paint(juce::Graphics& g)
{
    const int w = static_cast<int>(31.0f * m_Scale);
    const int h = static_cast<int>(112.0f * m_Scale);
    g.setColour(juce::Colours::black);
    if (m_FilmStrip.isValid())
    {
        const int frame = juce::jlimit(0, kFrames - 1, m_Frame);
        ScaledImageCache::draw(g, m_FilmStrip, 0, 0, w, h, frame * kFrameStep, 0, kFrameWidth, kFrameHeight);
        return;
    }
    g.fillRect(0, 0, w, h);
}
