#include "widgets/CorButton.h"

#include "resources/ImageSet.h"
#include "widgets/HmsFont.h"

CorButton::CorButton() : m_Image(ImageSet::get("buttonSlv"))
{
}

void CorButton::mouseMove(const juce::MouseEvent& e)
{
    setMouseCursor(e.x >= handleX ? juce::MouseCursor::UpDownResizeCursor : juce::MouseCursor::NormalCursor);
}

void CorButton::mouseDown(const juce::MouseEvent& e)
{
    if (e.x < handleX)
    {
        m_Mode = onText;
        return;
    }
    m_Mode = onHandle;
    m_PressY = e.y;
    // Each drag reports its first request, even one equal to the previous drag's last (which the
    // main window may have clamped, leaving the panel at another height).
    m_HasReported = false;
    m_ChangeCode = pressed;
    sendChangeMessage();
}

void CorButton::mouseDrag(const juce::MouseEvent& e)
{
    if (m_Mode != onHandle)
        return;
    // The box moves with the panel's bottom edge, so the panel height plus the travel in the box's
    // current coordinates is the height at the press plus the pointer's travel on screen.
    const int request = m_PanelSize.y + (e.y - m_PressY);
    m_ChangeCode = dragged;
    if (m_HasReported && request == m_LastReported)
        return;
    m_RequestedHeight = request;
    m_LastReported = request;
    m_HasReported = true;
    sendChangeMessage();
}

void CorButton::mouseUp(const juce::MouseEvent&)
{
    if (m_Mode != onHandle)
        return;
    m_ChangeCode = released;
    sendChangeMessage();
}

void CorButton::paint(juce::Graphics& g)
{
    g.setColour(juce::Colour(0xff000000u));
    if (m_Image.isValid())
    {
        g.drawImage(m_Image, 0, 0, 50, 14, 0, 0, m_Image.getWidth(), m_Image.getHeight());
    }
    else
    {
        // Without the image: a light box with a grip on the handle.
        g.setColour(juce::Colour(0xffb4b4b4u));
        g.fillRect(0, 0, 50, 14);
        g.setColour(juce::Colour(0xff707070u));
        g.drawRect(0, 0, 50, 14, 1);
        g.drawVerticalLine(handleX - 1, 1.0f, 13.0f);
        for (int y = 4; y <= 10; y += 3)
            g.drawHorizontalLine(y, (float) handleX + 2.0f, 47.0f);
        g.setColour(juce::Colour(0xff000000u));
    }
    g.setFont(HmsFont::get("Arial", 12.0f));
    g.drawText(juce::String(m_Percent) + "%", 0, 0, handleX - 1, 14, juce::Justification::centred, true);
}

void CorButton::resized()
{
}
