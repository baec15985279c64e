#include "plugin/PluginEditor.h"

#include "mainwindow/MainComp.h"
#include "plugin/PluginProcessor.h"

TervixAudioProcessorEditor::TervixAudioProcessorEditor(TervixAudioProcessor& processor)
    : juce::AudioProcessorEditor(processor)
{
    m_MainComp = new MainComp(&processor);
    MainComp::LoadGeometry(processor.m_State);
    m_MainComp->Constuct();
    addAndMakeVisible(m_MainComp);
    m_MainComp->addChangeListener(this);

    m_Corner = new juce::ResizableCornerComponent(this, &m_Constrainer);
    addAndMakeVisible(m_Corner);
    m_Constrainer.setSizeLimits(454, 298, 4000, 1082);

    setSize(m_MainComp->getWidth(), m_MainComp->getHeight());
}

TervixAudioProcessorEditor::~TervixAudioProcessorEditor()
{
    m_MainComp->removeChangeListener(this);
    // Last added first: the corner, then the main window, whose destructor writes the geometry.
    deleteAllChildren();
    m_MainComp = nullptr;
    m_Corner = nullptr;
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
    if (m_MainComp != nullptr && source == m_MainComp)
        setSize(m_MainComp->getWidth(), m_MainComp->getHeight());
}
