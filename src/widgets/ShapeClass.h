#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

// The small picture beside an oscillator that shows its wave shape as bent by its Shape Mod value.
// The owner sets m_Shape and calls setValue with the Shape Mod value; the wave is drawn once per
// change into a 32 x 17 image, and paint only draws the frame and that image. No input.
class ShapeClass : public juce::Component
{
public:
    ShapeClass(int y, int unused = 0);
    ~ShapeClass() override = default;

    // Redraws the wave of m_Shape for Shape Mod value (0-127) and repaints.
    void setValue(int value);
    void paint(juce::Graphics& g) override;

    const juce::Image& waveImage() const { return m_Wave; }

    static constexpr int kWaveWidth = 32;
    static constexpr int kWaveHeight = 17;
    static constexpr int kLastShape = 19;
    // One row per pixel column of the wave image, for the sampled shapes (4-16).
    static const std::array<int, kWaveWidth> kWaveTable;

    int m_Shape = 0;
    float m_Scale = 1.0f;
    int m_X = 214;
    int m_Y = 0;

private:
    juce::Image m_Frame;
    juce::Image m_Wave;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ShapeClass)
};
