#pragma once

// Entry for parameter changes made on screen or received from the instrument. The processor is
// the only implementation; the device state keeps a list of them (MidiCntrState::m_CableListeners).
class CableListener
{
public:
    virtual ~CableListener() = default;
    virtual void CHANGE_PARAMETER(int id, int value, bool endGesture, bool sendToDevice, bool notifyUI) = 0;
};
