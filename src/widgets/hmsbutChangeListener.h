#pragma once

class HmsBut;

// Told when one of the panel's buttons is pressed; the owner tells the button by its address.
class hmsbutChangeListener
{
public:
    virtual ~hmsbutChangeListener() = default;
    virtual void HmsBut_Change(HmsBut* button) = 0;
};
