#include "mainwindow/MainComp.h"

#include "mainwindow/MIDI_Setup.h"
#include "mainwindow/MIDI_Sync.h"
#include "widgets/KeyBrd.h"

namespace
{
enum MidiWindowCode
{
    kMidiOk = 203,
    kClockBox = 206,
    kMidiInChosen = 300,
    kMidiOutChosen = 302
};

struct Transfer
{
    int mode = -1;
    int firstBank = 0;
    bool receive = false;
};

// The bank transfer menu's items.
Transfer transferOf(int choice)
{
    if (choice >= 1 && choice <= 8)
        return { 0, choice - 1, true };
    if (choice >= 100 && choice <= 107)
        return { 100, choice - 100, false };
    switch (choice)
    {
        case 200: return { 777, 0, true };
        case 250: return { 778, 4, true };
        case 300: return { 888, 0, false };
        case 350: return { 887, 4, false };
        default: return {};
    }
}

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
    if (! m_MidiShown || m_MidiWindow == nullptr)
        return;

    if (source == m_MidiWindow)
    {
        MidiWindowChanged();
        return;
    }
    if (auto* latency = m_MidiWindow->m_Latency.get(); latency != nullptr && source == latency)
        m_State.SetSyncModes(latency->m_Mode, latency->m_Delays);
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

void MainComp::BankPopupMIDI(int choice)
{
    const auto transfer = transferOf(choice);
    if (transfer.mode < 0)
        return;

    m_TransferShown = true;
    m_TransferValue = 0;
    m_TransferText = "-";
    m_State.StartBankTransfer(transfer.mode, transfer.firstBank, transfer.receive);
}
