/*
 * Handles the latency delay slider. mouseDown sorts a press by its x into left arrow, right arrow
 * or bar. An arrow sets m_Step and starts a 100 ms timer that steps m_Value; a bar press lets
 * mouseDrag map x to milliseconds through m_PixelsPerMs. Both paths go through SetValue, and paint
 * draws the bar from m_Value.
 */
#include "widgets/RateSlider.h"

#include "resources/ImageSet.h"
#include "widgets/HmsFont.h"

namespace
{
constexpr int kBarStart = 18;
constexpr int kBarWidth = 164;
constexpr int kLastLeftArrowX = 17;
constexpr int kFirstRightArrowX = 183;
constexpr int kStepMs = 100;
} // namespace

RateSlider::RateSlider() : m_Down(ImageSet::get("rateSlider_dn")), m_Up(ImageSet::get("rateSlider_up"))
{
    setSize(200, 18);
}

RateSlider::~RateSlider() { stopTimer(); }

void RateSlider::mouseDown(const juce::MouseEvent& e)
{
    m_LeftPressed = m_RightPressed = m_Dragging = false;
    // x 0-17 is the left arrow, x 183 and up is the right arrow, and x 18-182 is the bar.
    if (e.x <= kLastLeftArrowX)
    {
        m_LeftPressed = true;
        m_Step = -1;
        startTimer(kStepMs);
    }
    else if (e.x >= kFirstRightArrowX)
    {
        m_RightPressed = true;
        m_Step = 1;
        startTimer(kStepMs);
    }
    else
    {
        m_Dragging = true;
        m_PressX = e.x;
    }
    repaint();
}

void RateSlider::mouseDrag(const juce::MouseEvent& e)
{
    if (! m_Dragging)
        return;
    // In float, as the bar is measured: x 100 is 500 ms exactly.
    SetValue(static_cast<float>(static_cast<int>(static_cast<float>(e.x - kBarStart) / m_PixelsPerMs)));
}

// The sum is truncated after the step. At 1000 a further +1 clamps back to 1000 and still sends a
// change message.
void RateSlider::timerCallback() { SetValue(static_cast<float>(static_cast<int>(static_cast<float>(m_Step) + m_Value))); }

// Stores value limited to 0-m_Max, repaints and tells the owner, also when nothing changed.
void RateSlider::SetValue(float value)
{
    m_Value = juce::jlimit(0.0f, m_Max, value);
    repaint();
    sendChangeMessage();
}

void RateSlider::mouseUp(const juce::MouseEvent&)
{
    // m_Dragging stays set until the next press, which clears all three flags.
    m_LeftPressed = m_RightPressed = false;
    stopTimer();
    repaint();
}

void RateSlider::mouseDoubleClick(const juce::MouseEvent&) {}

// The wheel does nothing here and is not handed on to the panel behind.
void RateSlider::mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&) {}

void RateSlider::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xffffffff));
    g.setOpacity(1.0f);
    g.drawImage(m_Up, 0, 0, 200, 18, 0, 0, 200, 18);
    if (m_LeftPressed)
        g.drawImage(m_Down, 0, 0, 18, 18, 0, 0, 18, 18);
    if (m_RightPressed)
        g.drawImage(m_Down, 182, 0, 18, 18, 182, 0, 18, 18);

    // 500 ms lights 500 * 0.164 = 82 pixels, so the black cover runs from x 100 over the remaining
    // 82.
    const int lit = static_cast<int>(m_Value * m_PixelsPerMs);
    g.setColour(juce::Colour(0xff000000));
    g.fillRect(lit + kBarStart, 1, kBarWidth - lit, 16);

    g.setFont(HmsFont::get("Arial", 13.0f));
    g.setColour(juce::Colour(0xfffff2ff));
    g.drawText(juce::String(juce::roundToInt(m_Value)) + " ms", 28, 0, 140, 18, juce::Justification::centred, true);
}

void RateSlider::resized() {}
