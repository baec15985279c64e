#include "widgets/P_Slider.h"

#include "device/MidiCntrState.h"
#include "resources/ImageSet.h"

#include <cmath>

const std::array<int, 9> P_Slider::kSquareTop { 113, 100, 87, 74, 61, 48, 35, 22, 9 };
const std::array<int, 9> P_Slider::kSquareFrom { 1, 13, 25, 34, 51, 64, 89, 101, 114 };

namespace
{
constexpr int kPressId = 1027;

void send(MidiCntrState& state, int id, int value)
{
    for (auto* listener : state.CableListenersLastFirst())
        listener->CHANGE_PARAMETER(id, value, false, true, true);
}

float safeScale(float s) { return s > 0.0f && std::isfinite(s) ? s : 1.0f; }
} // namespace

P_Slider::P_Slider(MidiCntrState& state, int mode)
    : m_Mode(mode), m_State(state), m_Image(ImageSet::get("slider_p"))
{
    setSize(20, 20);
    startFromState();
}

int P_Slider::shownValue() const { return m_Mode == 2 ? m_State.m_Slider2.load() : m_State.m_Slider1.load(); }

void P_Slider::startFromState()
{
    // What the instrument was sent last, by any control or the host: set at once by every send,
    // while the shown values wait for the main window.
    m_AskedValue = m_State.m_SentSliders[m_Mode == 2 ? 2 : 0].load();
    m_AskedPress = m_State.m_SentSliders[1].load();
}

void P_Slider::setValue(int value, int press)
{
    // Compared with what this slider asked last, not with the device state, which follows only
    // after the main window has applied the sent values: a drag never repeats a send nor waits.
    if (value == m_AskedValue && press == m_AskedPress)
        return;
    if (value != m_AskedValue)
        send(m_State, sliderId(), value);
    if (press != m_AskedPress)
        send(m_State, kPressId, press);
    m_AskedValue = value;
    m_AskedPress = press;
}

void P_Slider::mouseDown(const juce::MouseEvent&)
{
    // A gesture starts from the values sent last: another control may have moved them meanwhile.
    startFromState();
}

void P_Slider::mouseDrag(const juce::MouseEvent& e)
{
    const float s = safeScale(m_Scale);
    const int ix = static_cast<int>(static_cast<float>(e.x) / s);
    const int iy = static_cast<int>(static_cast<float>(e.y) / s);
    setValue(juce::jlimit(0, 127, 127 - iy), juce::jlimit(36, 163, ix) - 36);
}

void P_Slider::mouseUp(const juce::MouseEvent&)
{
    const int latch = m_Mode == 2 ? m_State.m_Latch2.load() : m_State.m_Latch1.load();
    if (latch <= 0)
        setValue(0, 0);
}

void P_Slider::paint(juce::Graphics& g)
{
    const float s = safeScale(m_Scale);
    auto px = [s](int v) { return static_cast<int>(static_cast<float>(v) * s); };

    if (m_Image.isValid())
    {
        g.setOpacity(1.0f);
        g.drawImage(m_Image, 0, 0, px(36), px(130), 0, 0, m_Image.getWidth(), m_Image.getHeight());
    }
    else
    {
        g.setColour(juce::Colour(0xff1c1c1c));
        g.fillRect(0, 0, px(36), px(130));
    }

    auto column = [&](int x, int value, juce::Colour colour) {
        g.setColour(colour);
        const int shown = juce::jlimit(0, 127, value);
        for (size_t i = 0; i < kSquareTop.size(); ++i)
            if (shown >= kSquareFrom[i])
                g.fillRect(px(x), px(kSquareTop[i]), px(8), px(8));
    };
    column(21, shownValue(), juce::Colour(0xff800000));
    column(6, m_State.m_SliderPress.load(), juce::Colour(0xffa3a3a3));
}
