#include "mainwindow/MainComp.h"
#include "device/FileMan.h"

#include "mainwindow/AboutPanel.h"
#include "mainwindow/BankComp.h"
#include "mainwindow/MIDI_Setup.h"
#include "mainwindow/WriteSnd.h"
#include "widgets/LCD_Comp.h"
#include "mainwindow/MIDI_Sync.h"
#include "widgets/DeleteLater.h"
#include "widgets/KeyBrd.h"

namespace
{
constexpr int kLcdName = 2;
constexpr int kLcdCategory = 3;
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
        case MIDI_Setup::kHostSound:
            m_State.SetSendHostSound(value == 1);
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

    const bool saved = m_State.ReadWritePorts(1);
    if (m_MidiWindow == nullptr)
        return;
    // Unsaved, the choice would be forgotten at the next start: the window says so first.
    if (! saved && m_MidiWindow->TellNotSaved("The MIDI settings could not be saved to "
                                              + FileMan::MidiPortsFile().getFileName() + "."))
    {
        m_MidiShown = true;
        return;
    }
    auto* window = m_MidiWindow;
    m_MidiWindow = nullptr;
    window->removeChangeListener(this);
    if (window->m_Latency != nullptr)
        window->m_Latency->removeChangeListener(this);
    DeleteLater(window);
}
