#pragma once

// Told by the library list: Action_LibClick(201, record) when a row was selected,
// Action_LibClick(202, 100) when the list was rebuilt; Action_LibDblClick(0, 0) on a double click.
class HmsFileListener
{
public:
    virtual ~HmsFileListener() = default;
    virtual void Action_LibClick(int code, int value) = 0;
    virtual void Action_LibDblClick(int, int) = 0;
};
