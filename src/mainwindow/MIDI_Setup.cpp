#include "mainwindow/MIDI_Setup.h"

#include "device/Edition.h"
#include "device/MidiCntrState.h"
#include "mainwindow/MIDI_Sync.h"

MIDI_Setup::MIDI_Setup(MidiCntrState& state) : m_State(state)
{
    if (! tervixIsControlEdition())
    {
        m_Latency = std::make_unique<MIDI_Sync>(state);
        addAndMakeVisible(*m_Latency);
    }
    setSize(400, 200);

    m_InList = state.ListPortNames(true);
    m_OutList = state.ListPortNames(false);
    m_InPos = state.OpenPortIndex(true) + 1;
    m_OutPos = state.OpenPortIndex(false) + 1;
    m_InOpen = state.IsPortOpen(true);
    m_OutOpen = state.IsPortOpen(false);
    m_InList.insert(0, "NONE");
    m_OutList.insert(0, "NONE");
}

MIDI_Setup::~MIDI_Setup() = default;
