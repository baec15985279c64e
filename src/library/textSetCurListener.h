#pragma once

// The answer of the preset-slot overlay (TextSetCurCont): OK with the chosen preset slot, or
// CANCEL.
class textSetCurListener
{
public:
    virtual ~textSetCurListener() = default;
    virtual void SetCur_Action_OK(int slot) = 0;
    virtual void SetCur_Action_CANCEL() = 0;
};
