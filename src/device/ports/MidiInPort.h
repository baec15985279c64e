#pragma once

// An open MIDI input of the port layer. Messages reach the callback it was opened with, on the
// input's own thread, from start() until stop() or destruction.
class MidiInPort
{
public:
    virtual ~MidiInPort() = default;

    virtual void start() = 0;
    // No callback runs any more once this returns.
    virtual void stop() = 0;
};
