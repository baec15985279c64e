/*
 * Dims the parent and frames the transfer box, while CoverAndCentre keeps the box centred by
 * moving every child along with it.
 */
#include "widgets/ProgBar.h"

ProgBar::ProgBar() = default;

ProgBar::~ProgBar()
{
    m_BarFill.reset();
    m_BarBack.reset();
    m_Label.reset();
    m_CancelButton.reset();
}

void ProgBar::CoverAndCentre(int width, int height)
{
    const int x = (width - m_Width) / 2;
    const int y = (height - m_Height) / 2;
    const juce::Point<int> shift(x - m_X, y - m_Y);
    m_X = x;
    m_Y = y;
    setBounds(0, 0, width, height);
    // A parent of 800 x 600 puts the 400 x 40 box at 200, 280. A second call with the same size
    // shifts nothing and returns before repainting.
    if (shift.isOrigin())
        return;
    for (auto* child : getChildren())
        child->setTopLeftPosition(child->getPosition() + shift);
    repaint();
}

void ProgBar::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xaa000000));

    g.setColour(juce::Colour(0xff050606));
    if (m_BarBack != nullptr)
        g.fillRoundedRectangle(m_BarBack->getBounds().withSize(384, 24).toFloat(), 10.0f);
    if (m_Label != nullptr)
        g.fillRoundedRectangle(m_Label->getBounds().toFloat(), 5.0f);
    if (m_BarBack != nullptr)
        g.fillRoundedRectangle(m_BarBack->getBounds().withSize(384, 24).toFloat(), 10.0f);

    if (m_CancelButton != nullptr)
    {
        g.setColour(juce::Colour(0xff000000));
        g.fillRect(m_CancelButton->getBounds());
    }
}
