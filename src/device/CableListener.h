#pragma once

// Entry for parameter changes made on screen or received from the instrument. The processor is
// the only implementation; the device state keeps a list of them (MidiCntrState::m_CableListeners).
class CableListener
{
public:
    virtual ~CableListener() = default;
    virtual void CHANGE_PARAMETER(int id, int value, bool endGesture, bool sendToDevice, bool notifyUI) = 0;

    // The flag sets callers use, by name.
    // An edit in progress (a knob turning): sent to the instrument and shown; the host's gesture
    // stays open until the gesture timer ends it.
    void EditParameter(int id, int value) { CHANGE_PARAMETER(id, value, false, true, true); }
    // A change made in one step (a program chosen, a category set): sent, shown, gesture ended.
    void CommitParameter(int id, int value) { CHANGE_PARAMETER(id, value, true, true, true); }
    // A value the instrument already holds (it sent it): shown and told to the host, not sent back.
    void TakeParameterFromDevice(int id, int value) { CHANGE_PARAMETER(id, value, false, false, true); }
};
