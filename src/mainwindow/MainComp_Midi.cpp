#include "mainwindow/MainComp.h"

#include "mainwindow/AboutPanel.h"
#include "mainwindow/MIDI_Setup.h"
#include "mainwindow/MIDI_Sync.h"
#include "widgets/KeyBrd.h"

namespace
{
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
} // namespace

void MainComp::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    if (source == nullptr || PanelChanged(source))
        return;
    if (m_AboutShown && m_AboutBox != nullptr && source == m_AboutBox)
    {
        // A click or the timer: the box always closes, whatever page is shown.
        CloseAbout();
        return;
    }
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
        case MIDI_Setup::kOk:
            m_MidiShown = false;
            m_State.getPOLL();
            m_State.ReadWriteIni(1);
            // OK closes the window also while the write page is shown: nothing else could.
            show_MIDI(false);
            break;
        case MIDI_Setup::kClock:
            m_State.SetClockSend(value == 1);
            m_State.getPOLL();
            break;
        case MIDI_Setup::kInChosen:
            PortChosen(true, value);
            break;
        case MIDI_Setup::kOutChosen:
            PortChosen(false, value);
            break;
        default:
            break;
    }
}

// position 0 is "NONE", k the k-th device the window listed. The device is opened by its
// identifier, wherever the system lists it now; one that has gone opens nothing.
void MainComp::PortChosen(bool isInput, int position)
{
    const auto* device = m_MidiWindow->ListedDevice(isInput, position);
    if (position == 0)
        m_State.ChoosePort(isInput, {});
    else if (device != nullptr)
        m_State.ChoosePort(isInput, device->identifier);
    else
        m_State.DropPort(isInput);
    const bool open = m_State.IsPortOpen(isInput);

    if (isInput)
    {
        m_MidiWindow->m_InPos = position;
        m_MidiWindow->m_InOpen = open;
    }
    else
    {
        m_MidiWindow->m_OutPos = position;
        m_MidiWindow->m_OutOpen = open;
    }
    const auto frame = juce::Rectangle<int>(40, 20, 750, 250).getIntersection(m_MidiWindow->getLocalBounds());
    if (! frame.isEmpty())
        m_MidiWindow->repaint(frame);

    if (position > 0 && ! open)
    {
        // Said on the status line, where a poll's OFF-LINE would replace it at once.
        m_MidiWindow->SetStatus(juce::String(isInput ? "MIDI In" : "MIDI Out") + " not available: "
                                + (device != nullptr ? device->name : juce::String()));
    }
    else
    {
        m_State.getPOLL();
    }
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
        }
        m_MidiWindow->setAlwaysOnTop(false);
        m_MidiWindow->setAlwaysOnTop(true);
        CoverWindow(*m_MidiWindow, getWidth(), getHeight(), MIDI_Setup::kLayoutWidth, MIDI_Setup::kLayoutHeight);
        m_MidiWindow->setVisible(true);
        m_MidiWindow->toFront(false);
        if (m_MidiWindow->m_Latency != nullptr)
            m_MidiWindow->m_Latency->addChangeListener(this);
        m_State.getPOLL();
        return;
    }

    m_State.ReadWritePorts(1);
    if (m_MidiWindow == nullptr)
        return;
    auto* window = m_MidiWindow;
    m_MidiWindow = nullptr;
    window->removeChangeListener(this);
    if (window->m_Latency != nullptr)
        window->m_Latency->removeChangeListener(this);
    DeleteLater(window);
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
