#pragma once

class MidiCntrState;

// Update listener of the device state: told after every update code except key-play commands.
// Called on the posting thread (MIDI input, audio or message thread); it must only schedule the
// drain of the update-code queue on the message thread and return.
class MidiCntrStateListener
{
public:
    virtual ~MidiCntrStateListener() = default;
    virtual void handle_Update(MidiCntrState* state) = 0;
};
