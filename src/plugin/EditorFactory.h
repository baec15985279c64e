#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class TervixAudioProcessor;

// The one call from the processor floor up into the user interface. The editor shell cannot name
// the main window (it sits above this floor), so the user-interface floor registers how one is
// built (MainComp::registerWithEditor) before the first editor opens: the edition source and the
// tests' main do that. Without a registration the shell opens empty.
class EditorFactory
{
public:
    // Builds the editor's one child for processor; it must also be a juce::ChangeBroadcaster that
    // reports its own size changes.
    using MainWindowMaker = juce::Component* (*)(TervixAudioProcessor& processor);

    static void setMainWindowMaker(MainWindowMaker maker) noexcept;
    // A new main window owned by the caller, or nullptr when nothing is registered.
    static juce::Component* makeMainWindow(TervixAudioProcessor& processor);
};
