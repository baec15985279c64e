#pragma once

// Listener of the computer-keyboard player: the strip hands its mouse presses, drags and releases
// on (in its parent's coordinates), so its owner can move its window with them. KeyPlayCommand is
// part of the interface but the player sends its commands to the device state instead.
class KeyPlayListener
{
public:
    virtual ~KeyPlayListener() = default;
    virtual void KeyPlayCommand(int command, int type) = 0;
    virtual void KPMouseDown(int x, int y) = 0;
    virtual void KPMouseUp(int x, int y) = 0;
    virtual void KPMouseDrag(int x, int y) = 0;
};
