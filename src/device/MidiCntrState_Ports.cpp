#include "device/MidiCntrState.h"

#include "device/MIDI_PORTS_Control.h"

void MidiCntrState::open_Device(bool isInput, int index)
{
    if (m_Ports != nullptr)
        m_Ports->openDevice(isInput, index, this);
}
