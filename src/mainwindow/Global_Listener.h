#pragma once

// Told by the global settings panel when its close box is pressed (code 2222).
class Global_Listener
{
public:
    virtual ~Global_Listener() = default;
    virtual void Config_Glb(int code, int value) = 0;
};
