#pragma once

// The answer of the question overlay, with the flag word and action code the asking page gave.
class textmsgListener
{
public:
    virtual ~textmsgListener() = default;
    virtual void Msg_Action_OK(int flagWord, int action) = 0;
    virtual void Msg_Action_NO(int flagWord, int action) = 0;
    virtual void Msg_Action_CANCEL(int flagWord, int action) = 0;
};
