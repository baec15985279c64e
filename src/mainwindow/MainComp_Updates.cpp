#include "mainwindow/MainComp.h"

#include "device/UpdateCode.h"

namespace
{
constexpr unsigned kFirstSectionCommand = 727;
constexpr int kSectionOfDigit[] = { 1, 2, 3, 4, 5, 6, 7, 10, 11 };   // commands 727-735

// "U1 P 1" for bank 0, program 0; banks 4-7 are the factory banks F1-F4.
juce::String programLabel(int bank, int program)
{
    const bool user = bank < 4;
    return juce::String(user ? "U" : "F") + juce::String(user ? bank + 1 : bank - 3) + " P "
           + juce::String(program + 1);
}
} // namespace

void MainComp::handle_Update(MidiCntrState*) { triggerAsyncUpdate(); }

void MainComp::update_GUI_asyn() { triggerAsyncUpdate(); }

void MainComp::update_GUI_norm(unsigned code) { SelectSection(code); }

void MainComp::handleAsyncUpdate()
{
    // Codes posted meanwhile land in the emptied queue and trigger another update.
    const auto codes = m_State.TakeUpdateCodes();
    for (const auto code : codes)
        Update_From_State(code);
}

void MainComp::Update_From_State(unsigned code)
{
    switch (UpdateCode::kind(code))
    {
        case UpdateCode::Controller:
            if (((code >> 7) & 0x7Fu) == 1)
                m_ModWheel = static_cast<int>(code & 0x7Fu);
            break;
        case UpdateCode::PitchBend:
            m_PitchWheel = static_cast<int>((code >> 7) & 0x7Fu);
            break;
        case UpdateCode::GlobalsReceived:
            m_StatusText = "DSI:  PROPHET 12 MDL ON-LINE";
            repaint();
            break;
        case UpdateCode::GlobalRequestSent:
            m_StatusText = "OFF-LINE";
            repaint();
            break;
        case UpdateCode::BankReceiveFinished:
            EndTransfer();
            break;
        case UpdateCode::BankReceiveProgress:
            if (m_TransferShown)
            {
                const int program = static_cast<int>(code & 0xFFu);
                m_TransferValue = juce::jlimit(0, 127, program);
                m_TransferText = programLabel(static_cast<int>((code >> 8) & 0xFFu), program);
            }
            break;
        case UpdateCode::SlidersSent:
            // The sliders show what was last sent: Slider Press, Slider 1, Slider 2.
            m_State.m_SliderPress = m_State.m_SentSliders[1].load();
            m_State.m_Slider1 = m_State.m_SentSliders[0].load();
            m_State.m_Slider2 = m_State.m_SentSliders[2].load();
            break;
        case UpdateCode::KeyPlay:
            SelectSection(code);
            break;
        default:
            // Parameter values, a replaced edit buffer, bank contents and slider latches are
            // shown by the panels straight from the device state.
            break;
    }
}

void MainComp::SelectSection(unsigned code)
{
    if (UpdateCode::kind(code) != UpdateCode::KeyPlay)
        return;
    const unsigned command = code & 0xFFFFFFu;
    if (command >= kFirstSectionCommand && command < kFirstSectionCommand + std::size(kSectionOfDigit))
        m_EditorSection = kSectionOfDigit[command - kFirstSectionCommand];
}

void MainComp::EndTransfer()
{
    m_State.CancelBankTransfer();
    m_TransferShown = false;
}
