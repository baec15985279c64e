#include "MenuPicker.h"

#include "DesktopUser.h"
#include "support/Wait.h"

#include <chrono>
#include <optional>
#include <mutex>

MenuPicker::MenuPicker(const BundleProbes& probes, juce::String itemText, int timeoutMs)
    : MenuPicker(probes, juce::StringArray(itemText), timeoutMs)
{
}

MenuPicker::MenuPicker(const BundleProbes& probes, juce::StringArray path, int timeoutMs)
    : m_Probes(probes), m_Path(path), m_ItemText(path[path.size() - 1]), m_TimeoutMs(timeoutMs),
      m_Thread([this] { run(); })
{
}

std::optional<juce::Point<int>> MenuPicker::findItem(const juce::String& text, bool* treeRead)
{
    std::optional<juce::Point<int>> item;
    const auto windows = m_Probes.windows();
    // Empty only when the message thread did not answer in time: nothing is known then.
    if (treeRead != nullptr)
        *treeRead = ! windows.empty();
    for (const auto& shown : windows)
    {
        if (! shown.type.contains("PopupMenu") || shown.depth == 0)
            continue;
        if (shown.text == text && ! shown.bounds.isEmpty())
        {
            item = DesktopUser::toScreen(shown.window, shown.bounds.getCentre());
            const std::lock_guard<std::mutex> lock(m_Lock);
            m_ItemOnScreen = shown.bounds.withPosition(DesktopUser::toScreen(shown.window, shown.bounds.getPosition()));
        }
        if (shown.text.isNotEmpty())
        {
            const std::lock_guard<std::mutex> lock(m_Lock);
            m_Seen.addIfNotAlreadyThere(shown.text);
        }
    }
    return item;
}

MenuPicker::~MenuPicker() { finish(); }

bool MenuPicker::finish()
{
    // The thread reads the plug-in's tree through the message thread: that loop runs meanwhile
    // when this is its thread.
    if (juce::MessageManager::getInstance()->isThisTheMessageThread())
        Wait::until([this] { return m_Finished.load(); }, m_TimeoutMs + 2 * DesktopUser::kPatienceMs, true);
    if (m_Thread.joinable())
        m_Thread.join();
    return m_Clicked;
}

juce::Rectangle<int> MenuPicker::itemOnScreen() const
{
    const std::lock_guard<std::mutex> lock(m_Lock);
    return m_ItemOnScreen;
}

juce::StringArray MenuPicker::seenItems() const
{
    const std::lock_guard<std::mutex> lock(m_Lock);
    return m_Seen;
}

namespace
{
// A press outside every menu closes a JUCE pop-up menu: the screen's bottom left corner, where no
// window of the tests lies.
void dismissMenus() { DesktopUser::clickOnScreen({ 2, 1190 }); }
} // namespace

void MenuPicker::run()
{
    struct Finished
    {
        std::atomic<bool>& flag;
        ~Finished() { flag = true; }
    } finished { m_Finished };
    const auto end = juce::Time::getMillisecondCounterHiRes() + m_TimeoutMs;
    // The submenus on the way: rest on each until the next item shows.
    for (int step = 0; step + 1 < m_Path.size(); ++step)
    {
        std::optional<juce::Point<int>> item;
        while (! (item = findItem(m_Path[step])).has_value() && juce::Time::getMillisecondCounterHiRes() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (! item.has_value())
            break;
        // The menu's own clock: see below.
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        DesktopUser::moveOnScreen(*item + juce::Point<int>(1, 0));
        DesktopUser::moveOnScreen(*item);
        // Until the submenu shows its items; the next round looks for them as long as time is left.
        Wait::until([&] { return findItem(m_Path[step + 1]).has_value(); },
                    juce::jmax(0, (int) (end - juce::Time::getMillisecondCounterHiRes())));
    }
    // One click: a click the menu never took is a fault to find, not a reason to click again.
    while (juce::Time::getMillisecondCounterHiRes() < end)
    {
        auto item = findItem(m_ItemText);
        if (! item.has_value())
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            continue;
        }
        // A JUCE menu ignores a release in its first 250 ms by its own clock, counted from its
        // creation, which came before the item showed in the tree: the pause waits out that clock
        // (a loaded machine only makes it longer). The item is looked up again after it, where the
        // menu has placed it by then. Over the item first, so that the menu highlights it, then
        // the click.
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        item = findItem(m_ItemText);
        if (! item.has_value())
            continue;
        DesktopUser::moveOnScreen(*item + juce::Point<int>(1, 0));
        DesktopUser::clickOnScreen(*item);
        // Done once the item is gone from a tree read: its menu closed (another may open right
        // after, as a question does).
        if (Wait::until(
                [this] {
                    bool read = false;
                    return ! findItem(m_ItemText, &read).has_value() && read;
                },
                DesktopUser::kPatienceMs))
            m_Clicked = true;
        break;
    }
    if (m_Clicked)
        return;
    // Never left open: the message thread would stay in the menu's loop.
    DesktopUser::key("Escape");
    dismissMenus();
}
