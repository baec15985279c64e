#include "device/BankTransferThread.h"

BankTransferThread::BankTransferThread(Step step) : juce::Thread("Bank transfer"), m_Step(std::move(step)) {}

BankTransferThread::~BankTransferThread() { stop(); }

void BankTransferThread::start() { startThread(); }

void BankTransferThread::stop()
{
    // A waiting step is woken and a running one finishes: the thread is waited for however long
    // that takes on a loaded machine, never killed in the middle of a step.
    stopThread(-1);
}

void BankTransferThread::run()
{
    while (! threadShouldExit())
    {
        const int waitMs = m_Step();
        if (waitMs < 0)
            return;
        if (waitMs > 0)
            wait(waitMs);
    }
}
