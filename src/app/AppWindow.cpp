#include "app/AppWindow.h"

#include "resources/ImageSet.h"

AppWindow::AppWindow(const juce::String& title, std::unique_ptr<juce::AudioProcessorEditor> editor,
                     std::function<void()> close)
    : juce::DocumentWindow(title, juce::Colours::black, juce::DocumentWindow::closeButton | juce::DocumentWindow::minimiseButton),
      m_Close(std::move(close))
{
    setUsingNativeTitleBar(true);
    // The editor's corner resizes it; the window follows.
    setResizable(false, false);
    setIcon(ImageSet::get("appIcon"));
    setContentOwned(editor.release(), true);
    centreWithSize(getWidth(), getHeight());
    setVisible(true);
}

AppWindow::~AppWindow()
{
    // What a host's wrapper does before it deletes an editor.
    if (auto* editor = dynamic_cast<juce::AudioProcessorEditor*>(getContentComponent()))
        editor->processor.editorBeingDeleted(editor);
    clearContentComponent();
}

void AppWindow::closeButtonPressed()
{
    if (m_Close)
        m_Close();
}
