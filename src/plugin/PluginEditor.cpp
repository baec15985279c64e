/*
 * Builds the plug-in window shell around the main window that EditorFactory makes, with a resizer
 * corner on top. The editor sizes itself from the main window when built and whenever the main
 * window broadcasts a change. resized() stretches the main window to the editor's size and keeps
 * the corner in the bottom right. Teardown unhooks the listener, deletes both children and tells
 * the processor the editor is closing.
 */
#include "plugin/PluginEditor.h"

#include "plugin/EditorFactory.h"
#include "plugin/PluginProcessor.h"
#include "plugin/XErrorGuard.h"

namespace
{
// Null for a null main window or one that broadcasts nothing, so callers need no separate check.
juce::ChangeBroadcaster* broadcasterOf(juce::Component* mainWindow)
{
    return dynamic_cast<juce::ChangeBroadcaster*>(mainWindow);
}
} // namespace

TervixAudioProcessorEditor::TervixAudioProcessorEditor(TervixAudioProcessor& processor)
    : juce::AudioProcessorEditor(processor)
{
    // Before the window exists: the host's windows can go while JUCE still asks about them.
    XErrorGuard::install();
    m_MainComp = EditorFactory::makeMainWindow(processor);
    if (m_MainComp != nullptr)
    {
        addAndMakeVisible(m_MainComp);
        if (auto* broadcaster = broadcasterOf(m_MainComp))
            broadcaster->addChangeListener(this);
    }

    m_Corner = new juce::ResizableCornerComponent(this, &m_Constrainer);
    addAndMakeVisible(m_Corner);
    // The corner drags between the minimum size and 4000 by 1082.
    m_Constrainer.setSizeLimits(kMinWidth, kMinHeight, 4000, 1082);

    if (m_MainComp != nullptr)
        setSize(m_MainComp->getWidth(), m_MainComp->getHeight());
    else
        setSize(kMinWidth, kMinHeight);
}

TervixAudioProcessorEditor::~TervixAudioProcessorEditor()
{
    if (auto* broadcaster = broadcasterOf(m_MainComp))
        broadcaster->removeChangeListener(this);
    // Last added first: the corner, then the main window, whose destructor writes the geometry.
    deleteAllChildren();
    // Both were deleted as children; cleared so nothing reaches them afterwards.
    m_MainComp = nullptr;
    m_Corner = nullptr;
    if (auto* owner = dynamic_cast<TervixAudioProcessor*>(&processor))
        owner->EditorClosing();
}

void TervixAudioProcessorEditor::paint(juce::Graphics& g) { g.fillAll(juce::Colours::black); }

void TervixAudioProcessorEditor::resized()
{
    if (m_MainComp != nullptr)
        m_MainComp->setBounds(m_MainComp->getX(), m_MainComp->getY(), getWidth(), getHeight());
    if (m_Corner != nullptr)
        m_Corner->setBounds(getWidth() - kCornerSize, getHeight() - kCornerSize, kCornerSize, kCornerSize);
}

void TervixAudioProcessorEditor::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    // Only the main window's broadcasts resize the editor.
    if (m_MainComp != nullptr && source == broadcasterOf(m_MainComp))
        setSize(m_MainComp->getWidth(), m_MainComp->getHeight());
}
