#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// Runs one bank transfer's steps on a thread of its own: each step returns how many milliseconds
// to wait before the next, or a negative number when the transfer needs no more steps. Stopping
// wakes a waiting step at once; a step already running is finished first.
class BankTransferThread : private juce::Thread
{
public:
    using Step = std::function<int()>;

    explicit BankTransferThread(Step step);
    // Stops and joins.
    ~BankTransferThread() override;

    void start();
    // Never from the thread itself.
    void stop();

private:
    void run() override;

    Step m_Step;

    JUCE_DECLARE_NON_COPYABLE(BankTransferThread)
};
