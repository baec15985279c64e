#pragma once

// Told by the preset list (Plugin_File) when a press selected a row or the list was double
// clicked.
class PlugFileListener
{
public:
    // Codes of Action_PlugClick: the selection itself, then for a pop-up-menu click one of the
    // two halves of the row.
    static constexpr int kSelected = 65;
    static constexpr int kMenuRight = 88;
    static constexpr int kMenuLeft = 90;

    virtual ~PlugFileListener() = default;
    virtual void Action_PlugClick(int code, int value) = 0;
    virtual void Action_PlugDblClick(int, int) = 0;
};
