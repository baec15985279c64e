/*
 * A horizontal scroll bar whose position runs from 0 to m_MaxPos, with the thumb placed in
 * proportion inside the track between two arrow zones. Arrow clicks step by one, clicks on the
 * track page by m_PageStep, and drags follow the pointer. Every change goes through moveTo, which
 * clamps it, ignores no-change requests, sends the change message and repaints. paint and
 * mouseDown both place the thumb with thumbX, so what is drawn and what is hit agree.
 */
#include "widgets/HorScrollClass.h"

#include "resources/ImageSet.h"

#include <algorithm>

namespace
{
// The bar and the thumb share one texture: a narrow slice of the image, stretched.
void fillWithSlice(juce::Graphics& g, const juce::Image& image, juce::Rectangle<int> area)
{
    constexpr int sliceX = 5, sliceWidth = 2, sliceHeight = 14;
    // The texture is used only when the image holds the whole slice, columns 5 to 6 of the top 14
    // rows; otherwise the gradient is drawn.
    if (image.isValid() && image.getWidth() >= sliceX + sliceWidth && image.getHeight() >= sliceHeight)
    {
        g.setOpacity(1.0f);
        g.drawImage(image, area.getX(), area.getY(), area.getWidth(), area.getHeight(), sliceX, 0, sliceWidth,
                    sliceHeight);
        return;
    }
    // Without the texture: a plain raised look in the same greys.
    g.setGradientFill(juce::ColourGradient::vertical(juce::Colour(0xff6c6c6cu), (float) area.getY(),
                                                     juce::Colour(0xff3c3c3cu), (float) area.getBottom()));
    g.fillRect(area);
}
} // namespace

HorScrollClass::HorScrollClass() : m_Image(ImageSet::get("buttSlvL"))
{
}

int HorScrollClass::dragStep() const
{
    if (m_MaxPos <= 0)
        return 0;
    // For example a width of 300, a thumb of 60 and arrows of 14 leave 212 pixels, so with
    // m_MaxPos 11 that is 19 pixels per position.
    return std::max(0, (getWidth() - m_ThumbWidth - 2 * arrowWidth) / m_MaxPos);
}

int HorScrollClass::thumbX() const
{
    const int room = getWidth() - 2 * arrowWidth - m_ThumbWidth;
    if (m_MaxPos <= 0 || room <= 0)
        return arrowWidth;
    const int position = std::clamp(m_Pos, 0, m_MaxPos);
    // With the same numbers, position 5 gives 14 + 212 / 11 × 5 ≈ 14 + 96 = 110.
    return arrowWidth + (int) ((float) room / (float) m_MaxPos * (float) position);
}

void HorScrollClass::moveTo(int position)
{
    // A negative m_MaxPos is treated as 0.
    position = std::clamp(position, 0, std::max(0, m_MaxPos));
    if (position == m_Pos)
        return;
    m_Pos = position;
    sendChangeMessage();
    repaint();
}

void HorScrollClass::mouseDown(const juce::MouseEvent& e)
{
    const int x = e.x;
    const int width = getWidth();
    // Hit-tested against the thumb as drawn, so a click on the visible thumb never pages.
    const int thumbLeft = thumbX();
    // The arrows are tested before the track. A click on the thumb itself moves nothing and is
    // left to mouseDrag.
    if (x < arrowWidth)
        moveTo(std::max(0, m_Pos - 1));
    else if (x > width - arrowWidth)
        moveTo(std::min(m_MaxPos, m_Pos + 1));
    else if (x < thumbLeft)
        moveTo(std::max(0, m_Pos - m_PageStep));
    else if (x > thumbLeft + m_ThumbWidth)
        moveTo(std::min(m_MaxPos, m_Pos + m_PageStep));
}

void HorScrollClass::mouseDrag(const juce::MouseEvent& e)
{
    const int step = dragStep();
    if (step <= 0)
        return; // no room for the thumb to travel
    // The thumb follows the pointer with its centre.
    const float wanted = (float) (e.x - m_ThumbWidth / 2 - arrowWidth) / (float) step;
    // For example a pointer at x = 150 asks for (150 - 30 - 14) / 19 ≈ 5.6, which truncates to
    // position 5.
    moveTo((int) std::clamp(wanted, 0.0f, (float) m_MaxPos));
}

void HorScrollClass::mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails&)
{
}

void HorScrollClass::paint(juce::Graphics& g)
{
    const int width = getWidth();
    fillWithSlice(g, m_Image, {0, 0, width, barHeight});

    const int trackWidth = width - 2 * arrowWidth;
    if (trackWidth > 0)
    {
        // The saved state undoes the track and thumb clips before the final edge line is drawn.
        juce::Graphics::ScopedSaveState trackState(g);
        g.reduceClipRegion(arrowWidth, 0, trackWidth, barHeight);
        g.setColour(juce::Colour(0xff808080u));
        g.fillRect(arrowWidth, 0, trackWidth, barHeight);
        g.setColour(juce::Colour(0xff616161u));
        g.drawRect(arrowWidth, 0, trackWidth, barHeight, 1);

        const int thumbLeft = thumbX();
        // This clip intersects the track clip, so the thumb never paints over the arrow zones.
        g.reduceClipRegion(thumbLeft, 0, m_ThumbWidth, barHeight);
        fillWithSlice(g, m_Image, {thumbLeft, 0, m_ThumbWidth, barHeight});
        g.setColour(juce::Colour(0xff808080u));
        g.drawLine((float) thumbLeft, 0.0f, (float) thumbLeft, (float) barHeight, 1.0f);
    }

    g.setColour(juce::Colour(0xff808080u));
    g.drawLine((float) width, 0.0f, (float) width, (float) barHeight, 1.0f);
}

void HorScrollClass::resized()
{
}
