#pragma once

#include <juce_events/juce_events.h>

#include <functional>

// The one polling loop of the tests: true as soon as done() holds, false once timeoutMs have
// passed without it. With pumpMessages the message loop runs between polls (for what arrives by
// async message; the caller must be the message thread), otherwise the caller sleeps.
namespace Wait
{
inline bool until(const std::function<bool()>& done, int timeoutMs = 5000, bool pumpMessages = false)
{
    const auto end = juce::Time::getMillisecondCounterHiRes() + timeoutMs;
    while (! done())
    {
        if (juce::Time::getMillisecondCounterHiRes() > end)
            return false;
        if (pumpMessages)
            juce::MessageManager::getInstance()->runDispatchLoopUntil(2);
        else
            juce::Thread::sleep(1);
    }
    return true;
}
} // namespace Wait
