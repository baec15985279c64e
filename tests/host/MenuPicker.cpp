#include "MenuPicker.h"

#include "DesktopUser.h"

#include <chrono>
#include <mutex>

MenuPicker::MenuPicker(const BundleProbes& probes, juce::String itemText, int timeoutMs)
    : m_Probes(probes), m_ItemText(std::move(itemText)), m_TimeoutMs(timeoutMs), m_Thread([this] { run(); })
{
}

MenuPicker::~MenuPicker() { finish(); }

bool MenuPicker::finish()
{
    if (m_Thread.joinable())
        m_Thread.join();
    return m_Clicked;
}

juce::StringArray MenuPicker::seenItems() const
{
    const std::lock_guard<std::mutex> lock(m_Lock);
    return m_Seen;
}

void MenuPicker::run()
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + m_TimeoutMs;
    bool menuSeen = false;
    while (juce::Time::getMillisecondCounterHiRes() < end)
    {
        for (const auto& shown : m_Probes.windows())
        {
            if (! shown.type.contains("PopupMenu") || shown.depth == 0)
                continue;
            menuSeen = true;
            if (shown.text == m_ItemText && ! shown.bounds.isEmpty())
            {
                // Over the item first, so the menu highlights it, then the click.
                const auto p = DesktopUser::toScreen(shown.window, shown.bounds.getCentre());
                DesktopUser::moveOnScreen(p + juce::Point<int>(1, 0));
                m_Clicked = DesktopUser::clickOnScreen(p);
                return;
            }
            if (shown.text.isNotEmpty())
            {
                const std::lock_guard<std::mutex> lock(m_Lock);
                m_Seen.addIfNotAlreadyThere(shown.text);
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(menuSeen ? 100 : 50));
    }
    // Never left open: the message thread would stay in the menu's loop.
    DesktopUser::key("Escape");
}
