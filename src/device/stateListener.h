#pragma once

// State listener of the device state: told after every key-play command code. The main window
// implements it; update_GUI_asyn may be called on any thread and must only schedule work.
class stateListener
{
public:
    virtual ~stateListener() = default;
    virtual void update_GUI_asyn() = 0;
    virtual void update_GUI_norm(unsigned code) = 0;
};
