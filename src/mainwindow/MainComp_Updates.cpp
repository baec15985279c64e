#include "mainwindow/MainComp.h"

#include "device/UpdateCode.h"
#include "editor/EditorPanel.h"
#include "editor/GroupClass.h"
#include "mainwindow/Global_Container.h"
#include "mainwindow/MIDI_Setup.h"
#include "params/Numbering.h"
#include "widgets/HmsCont.h"
#include "widgets/P_Pad.h"
#include "widgets/KeyBrd.h"
#include "widgets/P_Slider.h"
#include "widgets/PianoPad.h"
#include "widgets/WheelCnt.h"

namespace
{
constexpr int kSlidersColumn = 0;   // row A's SLIDERS group
constexpr int kOnLine = 0;
const char* const kStatusTexts[] = { "DSI:  PROPHET 12 MDL ON-LINE", "OFF-LINE" };
} // namespace

void MainComp::handle_Update(MidiCntrState*) { triggerAsyncUpdate(); }

void MainComp::update_GUI_asyn() { triggerAsyncUpdate(); }

void MainComp::update_GUI_norm(unsigned code) { SelectSection(code); }

void MainComp::handleAsyncUpdate()
{
    // Codes posted meanwhile land in the emptied queue and trigger another update.
    const auto codes = m_State.TakeUpdateCodes();

    // A burst (a bank receive, a fast source) must not cost a redraw per code: a whole-program
    // refresh shows everything, so value codes and refreshes before the last refresh of the batch
    // are left out, and only the last section choice places the strip. What the screen shows
    // afterwards is what applying every code would show.
    // The wheels likewise show only the last position of the batch.
    int lastRefresh = -1;
    int lastSection = -1;
    int lastBend = -1;
    int lastModulation = -1;
    for (int i = codes.size(); --i >= 0 && (lastRefresh < 0 || lastSection < 0 || lastBend < 0 || lastModulation < 0);)
    {
        const auto code = codes.getUnchecked(i);
        if (lastRefresh < 0 && UpdateCode::kind(code) == UpdateCode::EditBufferReplaced)
            lastRefresh = i;
        else if (lastSection < 0 && IsSectionCode(code))
            lastSection = i;
        else if (lastBend < 0 && UpdateCode::kind(code) == UpdateCode::PitchBend)
            lastBend = i;
        else if (lastModulation < 0 && IsModulationCode(code))
            lastModulation = i;
    }

    for (int i = 0; i < codes.size(); ++i)
    {
        const auto code = codes.getUnchecked(i);
        const auto kind = UpdateCode::kind(code);
        if (i < lastRefresh && (kind == UpdateCode::Parameter || kind == UpdateCode::EditBufferReplaced))
            continue;
        if (i < lastSection && IsSectionCode(code))
            continue;
        if ((i < lastBend && kind == UpdateCode::PitchBend) || (i < lastModulation && IsModulationCode(code)))
            continue;
        Update_From_State(code);
    }
}

bool MainComp::IsModulationCode(unsigned code)
{
    return UpdateCode::kind(code) == UpdateCode::Controller && UpdateCode::controllerNumber(code) == 1;
}

bool MainComp::IsSectionCode(unsigned code)
{
    return UpdateCode::kind(code) == UpdateCode::KeyPlay
           && EditorPanel::SectionOfKeyCommand(UpdateCode::keyPlayCommand(code)) > 0;
}

void MainComp::Update_From_State(unsigned code)
{
    auto* sliders = m_Editor != nullptr ? m_Editor->Group(0, kSlidersColumn) : nullptr;
    switch (UpdateCode::kind(code))
    {
        case UpdateCode::Controller:
            if (IsModulationCode(code) && m_Keyboard != nullptr)
                m_Keyboard->m_ModWheel->ShowValue(UpdateCode::controllerValue(code));
            break;
        case UpdateCode::PitchBend:
            if (m_Keyboard != nullptr)
                m_Keyboard->m_PitchWheel->ShowValue(UpdateCode::pitchBendValue(code) >> 7);
            break;
        case UpdateCode::Parameter:
            if (m_Editor != nullptr)
                m_Editor->UpdateControl(UpdateCode::parameterId(code), UpdateCode::parameterValue(code), false);
            break;
        case UpdateCode::EditBufferReplaced:
            if (m_Editor != nullptr)
                m_Editor->PROGRAM_EDIT();
            break;
        case UpdateCode::GlobalsReceived:
        case UpdateCode::GlobalRequestSent:
        {
            const juce::String text = kStatusTexts[UpdateCode::kind(code) == UpdateCode::GlobalsReceived ? kOnLine : 1];
            if (m_MidiShown && m_MidiWindow != nullptr)
            {
                m_MidiWindow->SetStatus(text);
                // The global rows show what the instrument just sent.
                if (m_MidiWindow->m_Globals != nullptr && UpdateCode::kind(code) == UpdateCode::GlobalsReceived)
                    m_MidiWindow->m_Globals->repaint();
            }
            if (m_Keyboard == nullptr)
                break;
            m_Keyboard->m_StatusText = text;
            const auto strip = juce::Rectangle<int>(20, 0, 200, 20).getIntersection(m_Keyboard->getLocalBounds());
            if (! strip.isEmpty())
                m_Keyboard->repaint(strip);
            break;
        }
        case UpdateCode::BankReceiveFinished:
            EndTransfer();
            break;
        case UpdateCode::BankReceiveProgress:
            ShowTransferProgress(UpdateCode::progressBank(code), UpdateCode::progressProgram(code));
            break;
        case UpdateCode::BankTransferStopped:
            ShowTransferStopped(UpdateCode::stopReason(code));
            break;
        case UpdateCode::BankChanged:
            RefreshBankGrid();
            break;
        case UpdateCode::SlidersSent:
            // The sliders show what was last sent: Slider Press, Slider 1, Slider 2. A value from
            // the host is stored before its code is posted (the host reads it back at once), so
            // both columns and the pad's cross lines, which draw the same values, are drawn anew
            // whether or not a stored value differs.
            m_State.m_SliderPress = m_State.m_SentSliders[1].load();
            m_State.m_Slider1 = m_State.m_SentSliders[0].load();
            m_State.m_Slider2 = m_State.m_SentSliders[2].load();
            if (sliders != nullptr)
                for (juce::Component* shown :
                     std::initializer_list<juce::Component*> { sliders->m_Slider1, sliders->m_Slider2, sliders->m_Pad })
                    if (shown != nullptr)
                        shown->repaint();
            break;
        case UpdateCode::SliderLatch:
        {
            // The SLIDERS group's first two controls are the latch switches of Slider 1 and 2.
            const int latch = UpdateCode::sliderLatchIndex(code);
            if (sliders == nullptr || latch > 1 || sliders->NumControls() <= latch)
                break;
            const int value = latch == 0 ? m_State.m_Latch1.load() : m_State.m_Latch2.load();
            sliders->Control(latch)->ValueChanged(value, {});
            break;
        }
        case UpdateCode::KeyPlay:
            SelectSection(code);
            break;
        case UpdateCode::NoteOn:
        case UpdateCode::NoteOff:
            ShowNote(code);
            break;
        default:
            break;
    }
}

void MainComp::SelectSection(unsigned code)
{
    if (UpdateCode::kind(code) != UpdateCode::KeyPlay || m_Editor == nullptr)
        return;
    if (const int section = EditorPanel::SectionOfKeyCommand(UpdateCode::keyPlayCommand(code)); section > 0)
        m_Editor->ArrangeMe(section);
}

void MainComp::ShowNote(unsigned code)
{
    if (m_Keyboard == nullptr)
        return;
    const bool on = UpdateCode::kind(code) == UpdateCode::NoteOn;
    m_Keyboard->m_Piano->ShowNote(on ? UpdateCode::noteOnNote(code) : UpdateCode::noteOffNote(code), on);
}
