/*
 * A vertical velocity fader. A drag that began in its left 40 unscaled pixels sets the value from
 * the pointer's height, and setValue clamps it, stores it in the device state and repaints. paint
 * shades the unused top of the bar and prints the number.
 */
#include "widgets/VelIndClass.h"

#include "device/MidiCntrState.h"
#include "resources/ImageSet.h"
#include "widgets/HmsFont.h"
#include "widgets/ScaledImageCache.h"

VelIndClass::VelIndClass(MidiCntrState* state) : m_State(state), m_Lab(ImageSet::get("lab")) {}

VelIndClass::~VelIndClass() = default;

void VelIndClass::setValue(int velocity)
{
    velocity = juce::jlimit(0, 127, velocity);
    // Skips drag events that stay on the same value. m_Value starts at -1, so the first call
    // always stores, even for 0.
    if (velocity == m_Value)
        return;
    m_Value = velocity;
    if (m_State != nullptr)
        m_State->m_Velocity = velocity;
    repaint();
}

void VelIndClass::mouseDown(const juce::MouseEvent& e)
{
    // The press point is compared with a scaled width, so the arming area grows with the zoom.
    m_DragArmed = static_cast<float>(e.x) < 40.0f * m_Scale;
}

void VelIndClass::mouseDrag(const juce::MouseEvent& e)
{
    // One step per pixel, unscaled: the top edge is 127.
    if (m_DragArmed)
        setValue(127 - e.y);
}

void VelIndClass::paint(juce::Graphics& g)
{
    const float s = m_Scale;
    const auto at = [s](float v) { return static_cast<int>(v * s); };
    const int value = juce::jlimit(0, 127, m_Value);

    if (m_Lab.isValid())
    {
        g.setColour(juce::Colours::black);
        ScaledImageCache::draw(g, m_Lab, at(26), at(16), at(27), at(13), 0, 0, 27, 13);
    }
    else
    {
        g.setColour(juce::Colour(0xFF14181B));
        g.fillRect(at(26), at(16), at(27), at(13));
    }

    const float corner = 3.0f * s;
    g.setColour(juce::Colour(0x66374C53));
    g.fillRoundedRectangle(0.0f, 16.0f * s, 15.0f * s, 103.0f * s, corner);
    g.setColour(juce::Colour(0xFF101010));
    // Darkens the bar from the top by (127 - value) / 127 of its 103 pixels: 64 leaves about 51.1
    // pixels dark, and 127 leaves none.
    g.fillRoundedRectangle(0.0f, 16.0f * s, 15.0f * s, static_cast<float>(127 - value) * 103.0f * s / 127.0f, corner);
    g.setColour(juce::Colour(0xFF4D5051));
    g.drawRoundedRectangle(0.0f, 16.0f * s, 15.0f * s, 103.0f * s, corner, 1.6f * s);

    g.setColour(juce::Colour(0xFF76BDD2));
    g.setFont(HmsFont::get("Arial", 11.0f * s));
    // Blank until a value is set, since m_Value starts negative.
    g.drawText(m_Value < 0 ? juce::String() : juce::String(value), at(26), at(16), at(25), at(13),
               juce::Justification::centred, true);
    g.setColour(juce::Colours::white);
    g.setFont(HmsFont::get("Arial", 10.0f * s));
    g.drawText("Note Velocity", 0, 0, at(80), at(13), juce::Justification::centredLeft, true);
}
