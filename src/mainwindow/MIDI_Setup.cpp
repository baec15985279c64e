/*
 * Runs the MIDI setup panel: port boxes, SysEx buffer option, clock and host-sound boxes, an
 * optional latency panel, and the global settings panel. Every choice is reported the same way: a
 * code in m_Code, any value in m_Value, then sendChangeMessage for the owner to read. Port lists
 * come from the device state once, in the constructor, and m_InPos and m_OutPos index them with
 * NONE at 0. show_Globals builds the global panel on demand, and hide_Globals removes it, through
 * a timer when the panel's own close box asks.
 */
#include "mainwindow/MIDI_Setup.h"

#include "device/Edition.h"
#include "device/MIDI_PORTS_Control.h"
#include "device/MidiCntrState.h"
#include "library/TextInputCont.h"
#include "mainwindow/Global_Container.h"
#include "mainwindow/MIDI_Sync.h"
#include "widgets/Check_But.h"
#include "widgets/HmsBut.h"
#include "widgets/HmsFont.h"
#include "widgets/HmsLabel.h"
#include "widgets/MenuRunner.h"

namespace
{
constexpr int kCloseDelayMs = 100;
const juce::Colour kTextColour(0xFFF3F3F3);
const juce::Colour kPanelFill(0xDD15222A);
const juce::Colour kPanelOutline(0xDD457089);
const juce::Colour kLedOff(0xFF432D24);

const char* const kHelpText = "Prophet 12 Global Settings should be set manually as follows:\n\n"
                              "MIDI Channel: All\nMIDI Parameter Send: NRPN\nMIDI Parameter Receive: NRPN\n"
                              "MIDI Control Enable: ON\nMIDI Sysex Enable: ON\n"
                              "MIDI Sysex Cable: USB or MIDI (depending on your connection)\n"
                              "MIDI Out Select: USB or MIDI (depending on your connection)\n";

// The port boxes: x range and the y range of each box's row that opens its menu.
constexpr int kPortBoxFirstX = 61;
constexpr int kPortBoxLastX = 349;
constexpr int kInRowFirstY = 81;
constexpr int kInRowLastY = 103;
constexpr int kOutRowFirstY = 131;
constexpr int kOutRowLastY = 153;

void panelFrame(juce::Graphics& g, juce::Rectangle<float> r)
{
    g.setColour(kPanelFill);
    g.fillRoundedRectangle(r, 10.0f);
    g.setColour(kPanelOutline);
    g.drawRoundedRectangle(r, 10.0f, 3.0f);
}

// Position 0 of a shown list is NONE, so list positions are device indices plus one.
juce::StringArray withNone(const juce::Array<juce::MidiDeviceInfo>& devices)
{
    auto list = MIDI_PORTS_Control::namesOf(devices);
    list.insert(0, "NONE");
    return list;
}

// The position of the open device among the devices listed (0: none open). The port controller's
// index counts in the list of the last choice, which the system may have changed since; a device
// no longer listed is added at the end, so that the box still names what is open.
int openPosition(juce::Array<juce::MidiDeviceInfo>& devices, const juce::MidiDeviceInfo& open)
{
    // An empty identifier means no device is open.
    if (open.identifier.isEmpty())
        return 0;
    int position = MIDI_PORTS_Control::positionOf(devices, open.identifier);
    if (position < 0)
    {
        // Appends to the caller's array before withNone builds the names: with devices A and B and
        // C open, C gets position 3 in NONE, A, B, C.
        devices.add(open);
        position = devices.size() - 1;
    }
    return position + 1;
}
} // namespace

MIDI_Setup::MIDI_Setup(MidiCntrState& state) : m_State(state)
{
    // When tervixIsControlEdition() is true, neither the clock box nor the latency panel is built,
    // and m_ClockBox is checked for null wherever it is used.
    const bool instrument = ! tervixIsControlEdition();

    m_SysexLabel = std::make_unique<HmsLabel>();
    m_SysexLabel->SetLook(12.0f, 2);
    m_SysexLabel->setBounds(180, 172, 100, 16);
    m_SysexLabel->addChangeListener(this);
    addAndMakeVisible(*m_SysexLabel);
    // Must follow the label's creation; it reads the current option from the port controller.
    ShowSysexOption();

    m_OkButton = std::make_unique<HmsBut>("OK", 1111, HmsBut::styleDialog);
    m_OkButton->InitializeMe(690, 240, 74, 18, true);
    m_GlobalsButton = std::make_unique<HmsBut>("GLOBALS", 999, HmsBut::styleDialog);
    m_GlobalsButton->InitializeMe(690, 200, 74, 18, true);
    for (auto* button : { m_OkButton.get(), m_GlobalsButton.get() })
    {
        button->addListener(this);
        addAndMakeVisible(button);
    }

    m_StatusLabel = std::make_unique<HmsLabel>();
    m_StatusLabel->m_Text = "------";
    m_StatusLabel->SetLook(13.0f, 0);
    m_StatusLabel->setBounds(40, 30, 400, 14);
    addAndMakeVisible(*m_StatusLabel);

    if (instrument)
    {
        m_ClockBox = std::make_unique<Check_But>();
        m_ClockBox->m_Label = "Clock ON/OFF";
        m_ClockBox->m_TextColour = juce::Colours::white;
        m_ClockBox->m_FontHeight = 14.0f;
        m_ClockBox->m_LabelInside = false;
        m_ClockBox->addChangeListener(this);
        m_ClockBox->setBounds(60, 220, 300, 18);
        addAndMakeVisible(*m_ClockBox);
    }

    // Under the clock box, or in its place.
    m_HostSoundBox = std::make_unique<Check_But>();
    m_HostSoundBox->m_Label = "Host Sound -> Instrument ON/OFF";
    m_HostSoundBox->m_TextColour = juce::Colours::white;
    m_HostSoundBox->m_FontHeight = 14.0f;
    m_HostSoundBox->m_LabelInside = false;
    m_HostSoundBox->addChangeListener(this);
    // Takes the clock box's row when there is no clock box.
    m_HostSoundBox->setBounds(60, instrument ? 244 : 220, 300, 18);
    addAndMakeVisible(*m_HostSoundBox);

    m_HelpLabel = std::make_unique<juce::Label>("glbLabel", kHelpText);
    m_HelpLabel->setFont(HmsFont::get("Arial", 14.0f));
    m_HelpLabel->setJustificationType(juce::Justification::centredLeft);
    m_HelpLabel->setEditable(false);
    m_HelpLabel->setColour(juce::Label::textColourId, juce::Colours::white);
    m_HelpLabel->setBounds(50, 310, 730, 160);
    addAndMakeVisible(*m_HelpLabel);

    if (instrument)
    {
        m_Latency = std::make_unique<MIDI_Sync>(state);
        m_Latency->setBounds(373, 184, 300, 80);
        addAndMakeVisible(*m_Latency);
    }
    setSize(400, 200);

    m_InDevices = state.ListPorts(true);
    m_OutDevices = state.ListPorts(false);
    // Must run before withNone below, since it may append the open device to the array the names
    // come from.
    m_InPos = openPosition(m_InDevices, state.OpenPortDevice(true));
    m_OutPos = openPosition(m_OutDevices, state.OpenPortDevice(false));
    m_InList = withNone(m_InDevices);
    m_OutList = withNone(m_OutDevices);
    m_InOpen = state.IsPortOpen(true);
    m_OutOpen = state.IsPortOpen(false);

    if (m_ClockBox != nullptr)
    {
        // The boxes start from the state's flags; later clicks report through
        // changeListenerCallback.
        m_ClockBox->m_State = state.m_ClockSend;
        m_ClockBox->repaint();
    }
    m_HostSoundBox->m_State = state.m_SendHostSound;
}

MIDI_Setup::~MIDI_Setup()
{
    // Stopped first so a pending close cannot run hide_Globals on a panel being destroyed.
    stopTimer();
    if (m_Globals != nullptr)
        m_Globals->removeListener(this);
    m_SysexLabel->removeChangeListener(this);
    if (m_ClockBox != nullptr)
        m_ClockBox->removeChangeListener(this);
    m_HostSoundBox->removeChangeListener(this);
}

const juce::MidiDeviceInfo* MIDI_Setup::ListedDevice(bool isInput, int position) const
{
    const auto& devices = isInput ? m_InDevices : m_OutDevices;
    // position uses list numbering, so 0 (NONE) and out-of-range positions give nullptr, and
    // position 2 gives the second device.
    return position >= 1 && position <= devices.size() ? &devices.getReference(position - 1) : nullptr;
}

void MIDI_Setup::SetStatus(const juce::String& text)
{
    if (m_StatusLabel->m_Text == text)
        return;
    m_StatusLabel->m_Text = text;
    m_StatusLabel->repaint();
}

void MIDI_Setup::mouseDown(const juce::MouseEvent& e)
{
    // The ranges fall one pixel inside each drawn box: both boxes span x 60-350, the in box y
    // 80-104 and the out box y 130-154.
    if (e.x < kPortBoxFirstX || e.x > kPortBoxLastX)
        return;
    if (e.y >= kInRowFirstY && e.y <= kInRowLastY)
        PopPorts(kInChosen);
    else if (e.y >= kOutRowFirstY && e.y <= kOutRowLastY)
        PopPorts(kOutChosen);
}

void MIDI_Setup::PopPorts(int code)
{
    const auto& list = code == kInChosen ? m_InList : m_OutList;
    // Without a device there is nothing to choose.
    if (list.size() < 2)
        return;
    juce::PopupMenu menu;
    for (int i = 0; i < list.size(); ++i)
        menu.addItem(i + 1, list[i]);
    // Under the box rather than at the pointer: the release of the opening click must not land
    // on an item.
    const int chosen = MenuRunner::show(menu, *this, { 60, code == kInChosen ? 80 : 130, 290, 24 });
    // Cancelling returns 0 and changes nothing.
    if (chosen <= 0)
        return;
    (code == kInChosen ? m_InPos : m_OutPos) = chosen - 1;
    // The owner gets the chosen list position from m_Value after the broadcast, 0 being NONE.
    m_Code = code;
    m_Value = chosen - 1;
    sendChangeMessage();
}

void MIDI_Setup::changeListenerCallback(juce::ChangeBroadcaster* source)
{
    if (source == m_SysexLabel.get())
    {
        bufferLabelMenu(m_SysexLabel.get());
    }
    else if (m_ClockBox != nullptr && source == m_ClockBox.get())
    {
        // Reports the box's state after the click as 1 or 0.
        m_Value = m_ClockBox->m_State ? 1 : 0;
        m_Code = kClock;
        sendChangeMessage();
    }
    else if (source == m_HostSoundBox.get())
    {
        m_Value = m_HostSoundBox->m_State ? 1 : 0;
        m_Code = kHostSound;
        sendChangeMessage();
    }
}

void MIDI_Setup::bufferLabelMenu(juce::Component* label)
{
    juce::PopupMenu menu;
    menu.addItem(1, "SySex Size");
    menu.addItem(2, "256");
    const int chosen = MenuRunner::show(menu, label);
    // Item 1 stores option 0 and item 2 stores option 1; without a port controller the choice is
    // dropped, and the label is refreshed either way.
    if (chosen > 0 && m_State.m_Ports != nullptr)
        m_State.m_Ports->m_SysexSize = chosen - 1;
    ShowSysexOption();
}

void MIDI_Setup::ShowSysexOption()
{
    const int option = m_State.m_Ports != nullptr ? m_State.m_Ports->m_SysexSize : 0;
    // Any nonzero option shows as 256.
    const juce::String text = option == 0 ? "SySex Size" : "256";
    if (m_SysexLabel->m_Text == text)
        return;
    m_SysexLabel->m_Text = text;
    m_SysexLabel->repaint();
}

bool MIDI_Setup::TellNotSaved(const juce::String& text)
{
    // Shown at most once per panel: later calls return false and show nothing.
    if (m_NotSavedTold)
        return false;
    m_NotSavedTold = true;
    if (m_Notice == nullptr)
    {
        m_Notice = std::make_unique<TextInputCont>();
        addChildComponent(m_Notice.get());
        m_Notice->addListener(this);
    }
    // The notice serves only as a message here, its editor hidden, covering the whole panel with
    // an OK button.
    m_Notice->m_Editor.setVisible(false);
    m_Notice->setBounds(getLocalBounds());
    m_Notice->showTextInp(text, {}, {}, {}, "OK", -1, 0, 0);
    m_Notice->setVisible(true);
    m_Notice->toFront(false);
    return true;
}

void MIDI_Setup::NoticeRead()
{
    m_Notice->setVisible(false);
    // Dismissing the notice reports kOk, the same code as the OK button.
    m_Code = kOk;
    sendChangeMessage();
}

void MIDI_Setup::HmsBut_Change(HmsBut* button)
{
    if (button == m_OkButton.get())
    {
        m_Code = kOk;
        sendChangeMessage();
    }
    else if (button == m_GlobalsButton.get())
    {
        show_Globals();
    }
}

void MIDI_Setup::show_Globals()
{
    // The GLOBALS button toggles, so a second press removes the open panel.
    if (m_Globals != nullptr)
    {
        hide_Globals();
        return;
    }
    m_State.getPOLL();
    m_GlobalsShown = true;
    // The global panel takes the help text's place, and paint drops the help frame along with the
    // label.
    m_HelpLabel->setVisible(false);
    m_Globals = std::make_unique<Global_Container>(m_State);
    addChildComponent(*m_Globals);
    m_Globals->setBounds(38, 285, 750, 350);
    m_Globals->setVisible(true);
    m_Globals->addListener(this);
    // Kept in front of the panel's other children.
    m_Globals->setAlwaysOnTop(true);
    repaint();
}

void MIDI_Setup::hide_Globals()
{
    m_GlobalsShown = false;
    if (m_Globals != nullptr)
    {
        // Unregistered before deletion so the panel's listener list holds no pointer to this
        // afterward.
        m_Globals->removeListener(this);
        removeChildComponent(m_Globals.get());
        m_Globals.reset();
    }
    m_HelpLabel->setVisible(true);
    repaint();
}

void MIDI_Setup::Config_Glb(int code, int)
{
    // Closed from the panel's own mouse handler: deleted a moment later, from the timer.
    if (code == Global_Container::kCloseCode)
        startTimer(kCloseDelayMs);
}

void MIDI_Setup::timerCallback()
{
    // Stopped first so the delay fires once and hide_Globals runs only once.
    stopTimer();
    hide_Globals();
}

void MIDI_Setup::PaintPortBox(juce::Graphics& g, int y, const juce::StringArray& list, int position, bool open) const
{
    g.setColour(juce::Colour(0xFF282626));
    g.fillRect(60, y, 290, 24);
    g.setColour(juce::Colour(0xFFFBFFFF));
    g.drawRect(60, y, 290, 24, 1);
    g.setColour(juce::Colours::white);
    g.setFont(HmsFont::get("Arial", 14.0f));
    // A long device name ends short of the LED.
    g.drawText(juce::isPositiveAndBelow(position, list.size()) ? list[position] : juce::String(), 64, y, 262, 24,
               juce::Justification::centredLeft, true);

    // The LED sits right of the 262-pixel name area and turns red while the port is open.
    const juce::Rectangle<float> led(330.0f, static_cast<float>(y + 8), 10.0f, 8.0f);
    g.setColour(open ? juce::Colour(0xFFFF0000) : kLedOff);
    g.fillRect(led);
    g.setColour(open ? kLedOff : juce::Colours::black);
    g.drawRoundedRectangle(led, 2.0f, 1.0f);
}

void MIDI_Setup::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0x88000000));
    // Drawn only while the help label shows, so the frame vanishes while the global panel is open.
    if (m_HelpLabel->isVisible())
        panelFrame(g, { 40.0f, 310.0f, 749.0f, 160.0f });
    panelFrame(g, { 40.0f, 20.0f, 749.0f, 250.0f });

    g.setFont(HmsFont::get("Arial", 14.0f));
    g.setColour(kTextColour);
    g.drawSingleLineText("MIDI In Port", 60, 74);
    g.drawSingleLineText("MIDI Out Port", 60, 124);
    g.drawSingleLineText("SysEx Buffer Size:", 60, 184);

    g.setFont(HmsFont::get("Arial", 12.0f));
    g.setColour(juce::Colour(0xFF888888));
    g.drawSingleLineText("Change only if receiving causes an error (Receiving SysEx).", 60, 204);

    // Check boxes whose label sits outside the box get it drawn here through PrintOver.
    for (auto* box : { m_ClockBox.get(), m_HostSoundBox.get() })
        if (box != nullptr && box->isVisible() && ! box->m_LabelInside)
            box->PrintOver(g);

    // These rows match the click ranges in mouseDown and the menu rectangles in PopPorts.
    PaintPortBox(g, 80, m_InList, m_InPos, m_InOpen);
    PaintPortBox(g, 130, m_OutList, m_OutPos, m_OutOpen);
}
