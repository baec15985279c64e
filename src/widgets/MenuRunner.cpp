#include "widgets/MenuRunner.h"

#include "params/ParDes.h"

namespace
{
MenuRunner::TargetedRunner& runnerSlot()
{
    static MenuRunner::TargetedRunner runner;
    return runner;
}
} // namespace

int MenuRunner::show(juce::PopupMenu& menu) { return show(menu, nullptr); }

int MenuRunner::show(juce::PopupMenu& menu, juce::Component* target)
{
    if (auto& runner = runnerSlot())
        return runner(menu, target);
    auto look = ParDes::setLAF();
    menu.setLookAndFeel(look.get());
    auto options = juce::PopupMenu::Options();
    if (target != nullptr)
        options = options.withTargetComponent(target);
    const int chosen = menu.showMenu(options);
    menu.setLookAndFeel(nullptr);
    return chosen;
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
