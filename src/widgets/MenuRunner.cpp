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

int MenuRunner::show(juce::PopupMenu& menu)
{
    if (auto& runner = runnerSlot())
        return runner(menu);
    auto look = ParDes::setLAF();
    menu.setLookAndFeel(look.get());
    const int chosen = menu.show();
    menu.setLookAndFeel(nullptr);
    return chosen;
}

void MenuRunner::setRunner(Runner runner)
{
    runnerSlot() = std::move(runner);
}
