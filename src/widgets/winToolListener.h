#pragma once

class WinMovCan;

// Told when one of a window's caption icons (minimise, full screen, close) is used.
class winToolListener
{
public:
    virtual ~winToolListener() = default;
    virtual void WIN_Action(WinMovCan* strip, int action) = 0;
};
