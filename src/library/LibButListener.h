#pragma once

class LibBut;

// Told by a library-window button: pressed (on mouse-down), pointer entered, pointer left. The id
// is the button's library button id.
class LibButListener
{
public:
    virtual ~LibButListener() = default;
    virtual void LibBut_Clicked(LibBut* button, int id) = 0;
    virtual void LibBut_Enter(LibBut* button, int id) = 0;
    virtual void LibBut_Exit(LibBut* button, int id) = 0;
};
