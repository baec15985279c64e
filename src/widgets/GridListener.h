#pragma once

class HmsGrid;

// Told when the user acts on a program grid.
class GridListener
{
public:
    virtual ~GridListener() = default;
    virtual void Action_Grid(HmsGrid* grid) = 0;
};
