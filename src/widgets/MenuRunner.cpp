#include "widgets/MenuRunner.h"

#include "params/ParDes.h"

namespace
{
MenuRunner::Runner& runnerSlot()
{
    static MenuRunner::Runner runner;
    return runner;
}
} // namespace

int MenuRunner::show(juce::PopupMenu& menu) { return show(menu, nullptr); }

namespace
{
int showWith(juce::PopupMenu& menu, const juce::PopupMenu::Options& options)
{
    if (auto& runner = runnerSlot())
        return runner(menu);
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
    return showWith(menu, options);
}

int MenuRunner::show(juce::PopupMenu& menu, juce::Component& target, juce::Rectangle<int> area)
{
    return showWith(menu, juce::PopupMenu::Options().withTargetScreenArea(target.localAreaToGlobal(area)));
}

void MenuRunner::setRunner(Runner runner)
{
    runnerSlot() = std::move(runner);
}
