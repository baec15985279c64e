#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class AppWindow;
class QuitSignals;
class StateKeeper;
class TervixAudioProcessor;

// The standalone application: the plug-in's processor and editor without a host or an audio
// device. Nothing in the processor needs its audio callback for the editor, the library or the
// instrument's MIDI: the message thread's own beat drives all of that. The state is kept as a host
// keeps it (getStateInformation), in the application's own settings folder, written every few
// seconds when it changed and on quitting.
class StandaloneApp : public juce::JUCEApplication
{
public:
    StandaloneApp();
    ~StandaloneApp() override;

    const juce::String getApplicationName() override;
    const juce::String getApplicationVersion() override;
    // JUCE's guard is one lock for the whole machine (in /var/tmp), which would keep other users'
    // and sandboxed instances from starting; each write of the state file is whole anyway.
    bool moreThanOneInstanceAllowed() override;

    void initialise(const juce::String& commandLine) override;
    void shutdown() override;
    void systemRequestedQuit() override;

    // $XDG_CONFIG_HOME/prophet12-tervix/state.dat (~/.config when unset).
    static juce::File StateFile();

    static constexpr int kSavePeriodMs = 2000;

private:
    std::unique_ptr<TervixAudioProcessor> m_Processor;
    std::unique_ptr<StateKeeper> m_State;
    std::unique_ptr<AppWindow> m_Window;
    std::unique_ptr<QuitSignals> m_Signals;
};
