/*
 * A strip of caption icons. Mouse moves light the icon under the pointer, a press records its
 * window action, and a release on the same icon passes that action to the listeners. ZoneOf maps x
 * to an action in both modes. paint draws the unlit sheet, or discs, with the one lit icon over
 * it.
 */
#include "widgets/WinMovCan.h"

#include "resources/ImageSet.h"

WinMovCan::WinMovCan(bool threeIcons, bool iconSet, bool enabled)
    : m_ImageOff(ImageSet::get("buttonsOff_mac")),
      m_ImageOn(ImageSet::get("buttonsOn_mac")),
      m_ThreeIcons(threeIcons),
      m_IconSet(iconSet),
      m_Enabled(enabled)
{
    setSize(70, 22);
}

WinMovCan::~WinMovCan() = default;

void WinMovCan::addListener(winToolListener* listener)
{
    const juce::ScopedLock sl(m_ListenerLock);
    m_Listeners.addIfNotAlreadyThere(listener);
}

void WinMovCan::TellListeners(int action)
{
    // A listener may close the window that holds the strip.
    const auto listeners = m_Listeners;
    // Iterating a copy keeps the loop steady if a listener changes the list. The SafePointer ends
    // the loop once the strip has been deleted.
    const juce::Component::SafePointer<WinMovCan> alive(this);
    for (int i = listeners.size(); --i >= 0 && alive != nullptr;)
        listeners.getUnchecked(i)->WIN_Action(this, action);
}

int WinMovCan::ZoneOf(int x) const
{
    // One-icon mode has only the close icon, so every x is a close.
    if (! IsThreeIconMode())
        return kClose;
    if (x < m_MinimiseX)
        return kClose;
    // With the default positions, x below 18 is close, 18 to 34 is minimise and above 34 is full
    // screen.
    return x <= m_FullScreenX ? kMinimise : kFullScreen;
}

bool WinMovCan::Light(int action)
{
    const bool already = (action == kClose && m_CloseLit) || (action == kMinimise && m_MinimiseLit)
                         || (action == kFullScreen && m_FullScreenLit);
    // Keeps mouseMove from repainting while the pointer stays on one icon.
    if (already)
        return false;
    // At most one icon is lit at a time.
    m_CloseLit = action == kClose;
    m_MinimiseLit = action == kMinimise;
    m_FullScreenLit = action == kFullScreen;
    return true;
}

void WinMovCan::mouseMove(const juce::MouseEvent& e)
{
    if (! IsThreeIconMode() && ! IsOneIconMode())
        return;
    if (Light(ZoneOf(e.x)))
        repaint();
}

void WinMovCan::mouseExit(const juce::MouseEvent&)
{
    m_CloseLit = m_MinimiseLit = m_FullScreenLit = false;
    repaint();
}

void WinMovCan::mouseDown(const juce::MouseEvent& e)
{
    if (! IsThreeIconMode() && ! IsOneIconMode())
        return;
    m_PressedAction = ZoneOf(e.x);
}

void WinMovCan::mouseUp(const juce::MouseEvent& e)
{
    if (IsOneIconMode())
    {
        // JUCE gives the release to the strip that had the press: a close wherever it ends.
        m_ReleasedAction = kClose;
        TellListeners(kClose);
        return;
    }
    if (! IsThreeIconMode())
        return;
    // A release outside the strip cancels the click.
    if (e.x < 0 || e.x > getWidth() || e.y < 0 || e.y > getHeight())
        return;
    m_ReleasedAction = ZoneOf(e.x);
    // A press on one icon and a release on another report nothing.
    if (m_ReleasedAction == m_PressedAction)
        TellListeners(m_ReleasedAction);
}

void WinMovCan::PaintIcon(juce::Graphics& g, int x, bool lit, int action)
{
    const juce::Image& image = lit ? m_ImageOn : m_ImageOff;
    if (image.isValid())
    {
        // The sheet holds each icon at the same x as in the strip, so the source and destination x
        // match.
        g.drawImage(image, x, 2, 16, 17, x, 0, 16, 17);
        return;
    }
    // Without the icon images: plain discs, lit in the colour of their action.
    const juce::Colour litColour = action == kClose ? juce::Colour(0xFFE0443E)
                                   : action == kMinimise ? juce::Colour(0xFFDEA123)
                                                         : juce::Colour(0xFF1AAB29);
    g.setColour(lit ? litColour : juce::Colour(0xFF5A5F63));
    g.fillEllipse(static_cast<float>(x) + 2.0f, 4.5f, 12.0f, 12.0f);
    // Leaves opaque black, as paint set it, for the drawing after this icon.
    g.setColour(juce::Colours::black);
}

void WinMovCan::paint(juce::Graphics& g)
{
    g.setColour(juce::Colours::black);
    if (IsThreeIconMode())
    {
        // The unlit sheet, 54 pixels wide, covers all three icons at once.
        if (m_ImageOff.isValid())
            g.drawImage(m_ImageOff, 0, 2, 54, 17, 0, 0, 54, 17);
        else
        {
            PaintIcon(g, m_CloseX, false, kClose);
            PaintIcon(g, m_MinimiseX, false, kMinimise);
            PaintIcon(g, m_FullScreenX, false, kFullScreen);
        }
        if (m_CloseLit)
            PaintIcon(g, m_CloseX, true, kClose);
        else if (m_MinimiseLit)
            PaintIcon(g, m_MinimiseX, true, kMinimise);
        else if (m_FullScreenLit)
            PaintIcon(g, m_FullScreenX, true, kFullScreen);
    }
    else if (IsOneIconMode())
    {
        PaintIcon(g, m_CloseX, false, kClose);
        if (m_CloseLit)
            PaintIcon(g, m_CloseX, true, kClose);
    }
}
