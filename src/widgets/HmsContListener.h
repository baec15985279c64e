#pragma once

// Told when a parameter control asks for its section to be shown enlarged (a context click, or
// any press while the panel is drawn too small to edit).
class HmsContListener
{
public:
    virtual ~HmsContListener() = default;
    virtual void askForFlash(int code) = 0;
};
