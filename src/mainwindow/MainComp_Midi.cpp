#include "mainwindow/MainComp.h"

#include "mainwindow/BankComp.h"
#include "mainwindow/MIDI_Setup.h"
#include "mainwindow/WriteSnd.h"
#include "widgets/LCD_Comp.h"
#include "mainwindow/MIDI_Sync.h"
#include "widgets/KeyBrd.h"

namespace
{
constexpr int kLcdName = 2;
constexpr int kLcdCategory = 3;

enum MidiWindowCode
{
    kMidiOk = 203,
    kClockBox = 206,
    kMidiInChosen = 300,
    kMidiOutChosen = 302
};

// Deleting a broadcaster from inside its own change callback would pull the listener list from
// under JUCE's walk, so a closed window is deleted from a later message.
void deleteLater(juce::Component* window)
{
    std::shared_ptr<juce::Component> holder(window);
    juce::MessageManager::callAsync([holder]() mutable { holder.reset(); });
}
} // namespace

void MainComp::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    if (source == nullptr || PanelChanged(source))
        return;
    if (m_Keyboard != nullptr && source == m_Keyboard)
    {
        Action_Piano();
        return;
    }
    if (m_MidiShown && m_MidiWindow != nullptr)
    {
        if (source == m_MidiWindow)
        {
            MidiWindowChanged();
            return;
        }
        if (auto* latency = m_MidiWindow->m_Latency.get(); latency != nullptr && source == latency)
        {
            m_State.SetSyncModes(latency->m_Mode, latency->m_Delays);
            return;
        }
    }
    // While a transfer's overlay is up nothing under it acts, and only its CANCEL ends it: a
    // message queued before it opened is dropped.
    if (m_TransferBar != nullptr)
        return;
    if (m_WriteShown && m_WritePage != nullptr && source == m_WritePage->m_Display)
    {
        const int code = m_WritePage->m_Display->m_ChangeCode;
        if (code == kLcdCategory)
            CategoryPopup(89, 0, 0);
        else if (code == kLcdName)
            m_WritePage->ChangeName(m_WritePage->m_Display->m_NameText);
        return;
    }
    if (m_BanksShown && m_BankPage != nullptr && source == m_BankPage)
        ComAction_BANK(m_BankPage->m_ChangeCode);
}

void MainComp::MidiWindowChanged()
{
    const int value = m_MidiWindow->m_Value;
    switch (m_MidiWindow->m_Code)
    {
        case kMidiOk:
            m_MidiShown = false;
            m_State.getPOLL();
            m_State.ReadWriteIni(1);
            show_MIDI(false);
            break;
        case kClockBox:
            m_State.SetClockSend(value == 1);
            m_State.getPOLL();
            break;
        case kMidiInChosen:
            PortChosen(true, value);
            break;
        case kMidiOutChosen:
            PortChosen(false, value);
            break;
        default:
            break;
    }
}

// position 0 is "NONE", k the k-th device the system lists now.
void MainComp::PortChosen(bool isInput, int position)
{
    const auto devices = m_State.PortDevices(isInput);
    if (position == 0)
        m_State.ChoosePort(isInput, {});
    else if (position >= 1 && position <= devices.size())
        m_State.ChoosePort(isInput, devices.getReference(position - 1).identifier);
    else
        m_State.DropPort(isInput);

    if (isInput)
    {
        m_MidiWindow->m_InPos = position;
        m_MidiWindow->m_InOpen = m_State.IsPortOpen(true);
    }
    else
    {
        m_MidiWindow->m_OutPos = position;
        m_MidiWindow->m_OutOpen = m_State.IsPortOpen(false);
    }
    m_MidiWindow->repaint();

    m_State.getPOLL();
    m_State.ReadWriteIni(1);
}

void MainComp::show_MIDI(bool show)
{
    m_MidiShown = show;
    if (show)
    {
        if (m_MidiWindow == nullptr)
        {
            m_MidiWindow = new MIDI_Setup(m_State);
            addChildComponent(m_MidiWindow);
            m_MidiWindow->addChangeListener(this);
            if (m_MidiWindow->m_Latency != nullptr)
                m_MidiWindow->m_Latency->addChangeListener(this);
        }
        m_MidiWindow->setAlwaysOnTop(false);
        m_MidiWindow->setAlwaysOnTop(true);
        m_MidiWindow->setBounds(0, 0, getWidth(), getHeight());
        m_MidiWindow->setVisible(true);
        m_State.getPOLL();
        return;
    }

    m_State.ReadWritePorts(1);
    if (m_MidiWindow == nullptr)
        return;
    auto* window = m_MidiWindow;
    m_MidiWindow = nullptr;
    window->setVisible(false);
    window->removeChangeListener(this);
    if (window->m_Latency != nullptr)
        window->m_Latency->removeChangeListener(this);
    removeChildComponent(window);
    deleteLater(window);
}
