#include "app/StandaloneApp.h"

#include "app/AppWindow.h"
#include "app/QuitSignals.h"
#include "app/StateKeeper.h"
#include "mainwindow/MainComp.h"
#include "plugin/PluginProcessor.h"

StandaloneApp::StandaloneApp() = default;

StandaloneApp::~StandaloneApp() = default;

const juce::String StandaloneApp::getApplicationName() { return "Prophet 12 Mdl Tervix"; }

const juce::String StandaloneApp::getApplicationVersion() { return TERVIX_VERSION; }

bool StandaloneApp::moreThanOneInstanceAllowed() { return true; }

juce::File StandaloneApp::StateFile()
{
    return juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory)
        .getChildFile("prophet12-tervix")
        .getChildFile("state.dat");
}

void StandaloneApp::initialise(const juce::String&)
{
    // Before the first signal can arrive with anything to save.
    m_Signals = std::make_unique<QuitSignals>([this] { systemRequestedQuit(); });

    MainComp::registerWithEditor();
    m_Processor = std::make_unique<TervixAudioProcessor>();
    m_State = std::make_unique<StateKeeper>(StateFile(), [this] {
        juce::MemoryBlock state;
        m_Processor->getStateInformation(state);
        return state;
    });
    // Restored as a host restores a reopened project: the sound goes on to the instrument once
    // it is on-line.
    const auto saved = m_State->Load();
    if (! saved.isEmpty())
        m_Processor->setStateInformation(saved.getData(), static_cast<int>(saved.getSize()));

    std::unique_ptr<juce::AudioProcessorEditor> editor(m_Processor->createEditorIfNeeded());
    m_Window = std::make_unique<AppWindow>(getApplicationName(), std::move(editor), [this] { systemRequestedQuit(); });
    m_State->Start(kSavePeriodMs);
}

void StandaloneApp::shutdown()
{
    if (m_State != nullptr)
        m_State->Stop();
    // The editor first: what its closing moves belongs to the state saved after it.
    m_Window.reset();
    if (m_State != nullptr)
        m_State->SaveIfChanged();
    m_State.reset();
    m_Processor.reset();
    m_Signals.reset();
}

void StandaloneApp::systemRequestedQuit() { quit(); }
