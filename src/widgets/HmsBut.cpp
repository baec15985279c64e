#include "widgets/HmsBut.h"

#include "widgets/HmsFont.h"

HmsBut::HmsBut(juce::String caption, int id, int style) : m_Caption(std::move(caption)), m_Id(id), m_Style(style) {}

HmsBut::~HmsBut()
{
    if (m_Child != nullptr)
        m_Child->removeListener(this);
}

void HmsBut::InitializeMe(int x, int y, int width, int height, bool setBounds)
{
    if (m_Child == nullptr && (BodyCoversAll() || m_Style == styleDialog))
    {
        const bool dialog = m_Style == styleDialog;
        m_Child = std::make_unique<juce::TextButton>(juce::String());
        m_Child->setVisible(true);
        addAndMakeVisible(*m_Child);
        m_Child->setConnectedEdges(juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight);
        m_Child->setColour(juce::TextButton::buttonColourId, juce::Colour(dialog ? 0xFF5A6163 : 0xFFACAAAE));
        // The body is clipped by the button: with these bounds its rounded top and bottom are cut
        // off (dialog buttons keep two rows of their own at the bottom).
        if (dialog)
            m_Child->setBounds(0, -5, width, height + 3);
        else
            m_Child->setBounds(0, -3, width, height + 6);
        m_Child->addListener(this);
        m_TextColour = juce::Colour(dialog ? 0xFFFFFFFF : 0xFF000000);
        m_FontHeight = dialog ? 13.0f : 12.0f;
    }
    if (setBounds)
        Component::setBounds(x, y, width, height);
}

void HmsBut::addListener(hmsbutChangeListener* listener)
{
    const juce::ScopedLock sl(m_ListenerLock);
    m_Listeners.addIfNotAlreadyThere(listener);
}

void HmsBut::TellListeners()
{
    // A listener may delete the button (a dialog closing on its own button): walk a copy and stop
    // once this is gone.
    const auto listeners = m_Listeners;
    const juce::Component::SafePointer<HmsBut> alive(this);
    for (int i = listeners.size(); --i >= 0 && alive != nullptr;)
        listeners.getUnchecked(i)->HmsBut_Change(this);
}

void HmsBut::buttonClicked(juce::Button* button)
{
    if (button != nullptr && button == m_Child.get())
        TellListeners();
}

void HmsBut::mouseDown(const juce::MouseEvent&)
{
    if (BodyCoversAll())
        return;
    m_Pressed = true;
    repaint();
}

void HmsBut::mouseUp(const juce::MouseEvent&)
{
    if (BodyCoversAll())
        return;
    m_Pressed = false;
    repaint();
    TellListeners();
}

void HmsBut::paint(juce::Graphics&) {}

void HmsBut::paintOverChildren(juce::Graphics& g)
{
    g.setFont(HmsFont::get("Arial", m_FontHeight));
    g.setColour(m_TextColour);
    g.drawText(m_Caption, getLocalBounds().toFloat(), juce::Justification::centred, false);
}

void HmsBut::resized() {}
