#include "mainwindow/MIDI_Setup.h"

#include "device/MidiCntrState.h"
#include "device/MIDI_PORTS_Control.h"
#include "mainwindow/MIDI_Sync.h"
#include "device/Edition.h"

namespace
{
juce::StringArray deviceNames(MIDI_PORTS_Control& ports, bool isInput)
{
    juce::StringArray names;
    for (const auto& device : ports.getSystemDevices(isInput))
        names.add(device.name);
    return names;
}
} // namespace

MIDI_Setup::MIDI_Setup(MidiCntrState& state) : m_State(state)
{
    if (! tervixIsControlEdition())
    {
        m_Latency = std::make_unique<MIDI_Sync>(state);
        addAndMakeVisible(*m_Latency);
    }
    setSize(400, 200);

    if (auto* ports = state.m_Ports.get())
    {
        ports->m_InNames = deviceNames(*ports, true);
        ports->m_OutNames = deviceNames(*ports, false);
        m_InList = ports->m_InNames;
        m_OutList = ports->m_OutNames;
        m_InPos = ports->m_InIndex + 1;
        m_OutPos = ports->m_OutIndex + 1;
        m_InOpen = ports->m_InOpen;
        m_OutOpen = ports->m_OutOpen;
    }
    m_InList.insert(0, "NONE");
    m_OutList.insert(0, "NONE");
}

MIDI_Setup::~MIDI_Setup() = default;
