#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

// The application's one window: the plug-in's editor in a desktop window with the system's title
// bar. The window takes the editor's size, which the editor's own corner changes; its close button
// asks the application to quit.
class AppWindow : public juce::DocumentWindow
{
public:
    AppWindow(const juce::String& title, std::unique_ptr<juce::AudioProcessorEditor> editor, std::function<void()> close);
    ~AppWindow() override;

    void closeButtonPressed() override;

private:
    const std::function<void()> m_Close;

    JUCE_DECLARE_NON_COPYABLE(AppWindow)
};
