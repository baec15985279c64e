#include "mainwindow/MainComp.h"

#include "device/UpdateCode.h"
#include "params/Numbering.h"

namespace
{
constexpr unsigned kFirstSectionCommand = 727;
constexpr int kSectionOfDigit[] = { 1, 2, 3, 4, 5, 6, 7, 10, 11 };   // commands 727-735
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
            if (UpdateCode::controllerNumber(code) == 1)
                m_ModWheel = UpdateCode::controllerValue(code);
            break;
        case UpdateCode::PitchBend:
            m_PitchWheel = UpdateCode::pitchBendValue(code) >> 7;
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
                const int program = UpdateCode::progressProgram(code);
                m_TransferValue = juce::jlimit(0, 127, program);
                m_TransferText = Numbering::programLabel(UpdateCode::progressBank(code), program);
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
    const auto command = static_cast<unsigned>(UpdateCode::keyPlayCommand(code));
    if (command >= kFirstSectionCommand && command < kFirstSectionCommand + std::size(kSectionOfDigit))
        m_EditorSection = kSectionOfDigit[command - kFirstSectionCommand];
}

void MainComp::EndTransfer()
{
    m_State.CancelBankTransfer();
    m_TransferShown = false;
}
