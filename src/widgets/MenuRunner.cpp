#include "widgets/MenuRunner.h"

#include "params/ParDes.h"
#include "widgets/KeyPlayClass.h"

namespace
{
MenuRunner::TargetedRunner& runnerSlot()
{
    static MenuRunner::TargetedRunner runner;
    return runner;
}
} // namespace

int MenuRunner::show(juce::PopupMenu& menu) { return show(menu, nullptr); }

namespace
{
// The window of ours the menu belongs to: its target's, else the one under the mouse.
juce::Component* windowFor(juce::Component* target)
{
    auto* inside = target != nullptr ? target
                                     : juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
    auto* window = inside != nullptr ? inside->getTopLevelComponent() : nullptr;
    return window != nullptr && window->isOnDesktop() && window->isShowing() ? window : nullptr;
}

int showWith(juce::PopupMenu& menu, juce::Component* target, juce::PopupMenu::Options options)
{
    // While the menu is modal JUCE hands every key release to it: a note played from the computer
    // keyboard would never end.
    KeyPlayClass::ReleaseEveryStrip();
    if (auto& runner = runnerSlot())
        return runner(menu, target);
    // Drawn inside our own window, never as a window of its own over the host's: a dialog opened
    // from an item holds the host's event loop, so the host could not paint over the menu's copy
    // until the dialog closed. Our window is painted again by the dialog's own loop.
    if (auto* window = windowFor(target))
        options = options.withParentComponent(window);
    auto look = ParDes::setLAF();
    menu.setLookAndFeel(look.get());
    const int chosen = menu.showMenu(options);
    menu.setLookAndFeel(nullptr);
    return chosen;
}
} // namespace

int MenuRunner::show(juce::PopupMenu& menu, juce::Component* target)
{
    auto options = juce::PopupMenu::Options();
    if (target != nullptr)
        options = options.withTargetComponent(target);
    return showWith(menu, target, options);
}

int MenuRunner::show(juce::PopupMenu& menu, juce::Component& target, juce::Rectangle<int> area)
{
    return showWith(menu, &target, juce::PopupMenu::Options().withTargetScreenArea(target.localAreaToGlobal(area)));
}

bool MenuRunner::ask(const juce::String& question, const juce::String& yes, const juce::String& no)
{
    juce::PopupMenu menu;
    menu.addSectionHeader(question);
    menu.addItem(kYes, yes);
    menu.addItem(kNo, no);
    return show(menu) == kYes;
}

void MenuRunner::tell(const juce::String& text)
{
    juce::PopupMenu menu;
    menu.addSectionHeader(text);
    menu.addItem(kYes, "OK");
    show(menu);
}

void MenuRunner::setRunner(Runner runner)
{
    if (runner)
        runnerSlot() = [r = std::move(runner)](juce::PopupMenu& menu, juce::Component*) { return r(menu); };
    else
        runnerSlot() = nullptr;
}

void MenuRunner::setTargetedRunner(TargetedRunner runner)
{
    runnerSlot() = std::move(runner);
}
