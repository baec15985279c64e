// The X library's types and JUCE's windowing on X, which the screen check works with.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "mainwindow/HiddenWindowWatch.h"

namespace
{
bool Within(const juce::Component& within, const juce::Component* c)
{
    return c != nullptr && (c == &within || within.isParentOf(c));
}

// Where the pointer is let go: far below the window, so no release counts as one over a control.
constexpr float kFarAway = 1.0e6f;
} // namespace

HiddenWindowWatch::HiddenWindowWatch(juce::Component& watched, std::function<void()> letGo)
    : juce::ComponentMovementWatcher(&watched), m_Watched(watched), m_LetGo(std::move(letGo))
{
    m_Showing = m_Watched.isShowing();
    m_Shown = OnScreen(m_Watched);
    startTimer(kPollMs);
}

HiddenWindowWatch::~HiddenWindowWatch() { stopTimer(); }

bool HiddenWindowWatch::OnScreen(const juce::Component& component)
{
    if (! component.isShowing())
        return false;
#if JUCE_LINUX || JUCE_BSD
    auto* peer = component.getPeer();
    auto* windowing = juce::XWindowSystem::getInstanceWithoutCreating();
    auto* display = windowing != nullptr ? windowing->getDisplay() : nullptr;
    if (peer == nullptr || display == nullptr)
        return true;
    // Viewable: the window and every window above it mapped. A host that unmaps its own window
    // leaves the plug-in's mapped but unviewable.
    XWindowAttributes attributes {};
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    if (juce::X11Symbols::getInstance()->xGetWindowAttributes(display, (::Window) peer->getNativeHandle(), &attributes)
        == 0)
        return false;
    return attributes.map_state == IsViewable;
#else
    return true;
#endif
}

bool HiddenWindowWatch::PointerHeld(const juce::Component& within)
{
    for (auto& source : juce::Desktop::getInstance().getMouseSources())
        if (source.isMouse() && source.isDragging() && Within(within, source.getComponentUnderMouse()))
            return true;
    return false;
}

void HiddenWindowWatch::ReleasePointer(juce::Component& within)
{
    for (auto& source : juce::Desktop::getInstance().getMouseSources())
    {
        auto* pressed = source.getComponentUnderMouse();
        if (! source.isDragging() || ! Within(within, pressed))
            continue;
        const auto mods = juce::ModifierKeys::currentModifiers.withoutMouseButtons();
        if (auto* peer = pressed->getPeer())
        {
            // Through JUCE's own input, so it no longer takes the button as held either: the next
            // press on the window is a press again, a move is no drag.
            const auto below = juce::Point<float>(0.0f, static_cast<float>(peer->getBounds().getHeight()) + kFarAway);
            peer->handleMouseEvent(source.getType(), below, mods, source.getCurrentPressure(),
                                   source.getCurrentOrientation(), juce::Time::currentTimeMillis());
            continue;
        }
        // No window left to go through (taken off the desktop): the release goes to it directly.
        const juce::MouseEvent up(source, { 0.0f, kFarAway }, mods, source.getCurrentPressure(),
                                  source.getCurrentOrientation(), source.getCurrentRotation(),
                                  source.getCurrentTilt(true), source.getCurrentTilt(false), pressed, pressed,
                                  juce::Time::getCurrentTime(), pressed->getLocalPoint(nullptr, source.getLastMouseDownPosition()),
                                  source.getLastMouseDownTime(), source.getNumberOfMultipleClicks(), source.isLongPressOrDrag());
        pressed->mouseUp(up);
    }
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys::currentModifiers.withoutMouseButtons();
}

void HiddenWindowWatch::Check()
{
    // Either view dropping counts: JUCE's own at once, the window system's (which may take a
    // moment to report a window newly mapped) on the next look.
    const bool showing = m_Watched.isShowing();
    const bool shown = showing && OnScreen(m_Watched);
    const bool left = (m_Shown && ! shown) || (m_Showing && ! showing);
    m_Shown = shown;
    m_Showing = showing;
    if (left && m_LetGo)
        m_LetGo();
}

void HiddenWindowWatch::timerCallback()
{
    Check();
    // A release that never reached the window (made over another one after a grab was lost).
    if (m_Shown && PointerHeld(m_Watched) && ! juce::ModifierKeys::getCurrentModifiersRealtime().isAnyMouseButtonDown())
    {
        if (++m_FoundUp >= kReleasedTicks)
        {
            m_FoundUp = 0;
            ReleasePointer(m_Watched);
        }
        return;
    }
    m_FoundUp = 0;
}
