#include "device/BankTransferThread.h"

namespace
{
constexpr int kJoinTimeoutMs = 10000;
} // namespace

BankTransferThread::BankTransferThread(Step step) : juce::Thread("Bank transfer"), m_Step(std::move(step)) {}

BankTransferThread::~BankTransferThread() { stop(); }

void BankTransferThread::start() { startThread(); }

void BankTransferThread::stop()
{
    signalThreadShouldExit();
    notify();
    stopThread(kJoinTimeoutMs);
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
