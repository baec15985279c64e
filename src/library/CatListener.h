#pragma once

// Told the category selector's choice: 0-25 a program category, 26 all records.
class CatListener
{
public:
    virtual ~CatListener() = default;
    virtual void Action_CatCon(int index) = 0;
};
