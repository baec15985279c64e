#pragma once

#include <juce_events/juce_events.h>

#include <chrono>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

// The one polling loop of the tests: true as soon as done() holds, false once timeoutMs have
// passed without it. With pumpMessages the message loop runs between polls (for what arrives by
// async message; the caller must be the message thread), otherwise the caller sleeps.
namespace Wait
{
inline bool polled(const std::function<bool()>& done, int timeoutMs, const std::function<void()>& pause)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    while (! done())
    {
        if (juce::Time::getMillisecondCounterHiRes() > end)
            return false;
        pause();
    }
    return true;
}

inline bool until(const std::function<bool()>& done, int timeoutMs = 5000, bool pumpMessages = false)
{
    return polled(done, timeoutMs, [pumpMessages] {
        if (pumpMessages)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(2);
        else
            juce::Thread::sleep(1);
    });
}

// Runs the message loop until everything posted to it before this call has been delivered: JUCE's
// queue is first in, first out, so a marker posted now comes after all of it (what those messages
// post in turn comes after the marker). The caller is the message thread.
inline bool posted(int timeoutMs = 20000)
{
    auto ran = std::make_shared<std::atomic<bool>>(false);
    if (! juce::MessageManager::callAsync([ran] { ran->store(true); }))
        return false;
    return until([&] { return ran->load(); }, timeoutMs, true);
}

// A timer of periodMs started now has fired turns times: a timer of that period or a shorter one
// that was running at this call has had its turns too (the timer thread serves the one due first
// first), and what its callbacks posted has been delivered. The caller is the message thread.
inline bool timerTurns(int periodMs, int turns, int timeoutMs = 10000)
{
    struct Counter : juce::Timer
    {
        void timerCallback() override { ++fired; }
        int fired = 0;
    } counter;
    counter.startTimer(periodMs);
    const bool done = until([&] { return counter.fired >= turns; }, timeoutMs, true);
    counter.stopTimer();
    return done && posted(timeoutMs);
}

// Polls every 50 us: processes that wait for one sign go on within a fraction of a millisecond
// of each other.
inline bool closely(const std::function<bool()>& done, int timeoutMs)
{
    return polled(done, timeoutMs, [] { std::this_thread::sleep_for(std::chrono::microseconds(50)); });
}
} // namespace Wait
