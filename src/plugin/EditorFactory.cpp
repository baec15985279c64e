/*
 * Holds the registered main-window maker in an atomic so any thread may set or read it;
 * makeMainWindow calls the maker only when one is set.
 */
#include "plugin/EditorFactory.h"

#include <atomic>

namespace
{
std::atomic<EditorFactory::MainWindowMaker> mainWindowMaker { nullptr };
}

void EditorFactory::setMainWindowMaker(MainWindowMaker maker) noexcept { mainWindowMaker.store(maker); }

juce::Component* EditorFactory::makeMainWindow(TervixAudioProcessor& processor)
{
    const auto maker = mainWindowMaker.load();
    return maker != nullptr ? maker(processor) : nullptr;
}
