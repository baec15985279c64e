/*
 * Turns drags on the XY pad into parameter changes and draws the pad. send hands each change to
 * every cable listener in the order CableListenersLastFirst gives. m_ValueY and m_ValueX hold what
 * the pad sent last; they are seeded on press from the state's sent values and let mouseDrag send
 * only the axis that moved. mouseUp sends 0 for each unlatched axis that is not already 0. paint
 * draws the cross lines from the state's slider values, not from the pad's own.
 */
#include "widgets/P_Pad.h"

#include "device/MidiCntrState.h"
#include "resources/ImageSet.h"

#include <cmath>

namespace
{
void send(MidiCntrState& state, int id, int value)
{
    for (auto* listener : state.CableListenersLastFirst())
        listener->CHANGE_PARAMETER(id, value, false, true, true);
}

// A zero, negative, NaN or infinite scale counts as 1, so the divisions in mouseDrag and the sizes
// in paint stay finite.
float safeScale(float s) { return s > 0.0f && std::isfinite(s) ? s : 1.0f; }

// 88 pixels span the value range 0-127.
int padValue(int pixels) { return static_cast<int>(juce::jlimit(0.0f, 127.0f, static_cast<float>(pixels) * 16.0f / 11.0f)); }
} // namespace

P_Pad::P_Pad(MidiCntrState& state) : m_State(state), m_Image(ImageSet::get("slidPad_p")) {}

void P_Pad::mouseDown(const juce::MouseEvent&)
{
    // A gesture starts from the values sent last: the touch sliders and the host drive the same
    // two values, and a pad value left over from an earlier gesture would swallow a send.
    m_ValueY = m_State.m_SentSliders[0].load();
    m_ValueX = m_State.m_SentSliders[2].load();
}

void P_Pad::mouseDrag(const juce::MouseEvent& e)
{
    const float s = safeScale(m_Scale);
    const int ix = static_cast<int>(static_cast<float>(e.x) / s);
    const int iy = static_cast<int>(static_cast<float>(e.y) / s);
    // y grows downwards, so it is flipped. iy 0 gives 88 pixels, which is 128 and clamps to 127;
    // iy 44 gives 64; an iy past 88 gives 0.
    const int valueY = padValue(88 - iy);
    const int valueX = padValue(ix);
    if (valueY == m_ValueY && valueX == m_ValueX)
        return;
    if (valueY != m_ValueY)
        send(m_State, 1025, valueY);
    if (valueX != m_ValueX)
        send(m_State, 1026, valueX);
    m_ValueY = valueY;
    m_ValueX = valueX;
    repaint();
}

void P_Pad::mouseUp(const juce::MouseEvent&)
{
    if (m_State.m_Latch1.load() <= 0 && m_ValueY != 0)
    {
        send(m_State, 1025, 0);
        m_ValueY = 0;
        repaint();
    }
    if (m_State.m_Latch2.load() <= 0 && m_ValueX != 0)
    {
        send(m_State, 1026, 0);
        m_ValueX = 0;
        repaint();
    }
}

void P_Pad::paint(juce::Graphics& g)
{
    const float s = safeScale(m_Scale);
    if (m_Image.isValid())
        g.drawImage(m_Image, 0, 0, static_cast<int>(90.0f * s), static_cast<int>(90.0f * s), 0, 0,
                    m_Image.getWidth(), m_Image.getHeight());
    else
    {
        g.setColour(juce::Colour(0xff1c1c1c));
        g.fillRect(0, 0, static_cast<int>(90.0f * s), static_cast<int>(90.0f * s));
    }

    // One-pixel lines on whole pixels at every scale.
    auto px = [s](int v) { return static_cast<int>(static_cast<float>(v) * s); };
    g.setColour(juce::Colour(0xffc8c8c8));
    const int slider1 = juce::jlimit(0, 127, m_State.m_Slider1.load());
    const int slider2 = juce::jlimit(0, 127, m_State.m_Slider2.load());
    if (slider1 > 0)
    {
        // slider1 at 127 gives 89 - 87.3, cut to 1, and slider1 at 1 gives 88. The jmax keeps the
        // line from ever rising above y 1.
        const int t = juce::jmax(1, static_cast<int>(89.0f - 0.6875f * static_cast<float>(slider1)));
        g.fillRect(px(1), px(t), px(89) - px(1), 1);
    }
    if (slider2 > 0)
    {
        const int u = static_cast<int>(0.6875f * static_cast<float>(slider2) + 1.0f);
        g.fillRect(px(u), px(1), 1, px(89) - px(1));
    }
}
