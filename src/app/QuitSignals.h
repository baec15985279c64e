#pragma once

#include <juce_events/juce_events.h>

#include <csignal>
#include <functional>

// SIGTERM and SIGINT end the application the way its window's close button does, state saved. The
// handler only sets a lock-free flag (all a signal handler may safely do); the message thread
// looks at it every poll and calls quit there. One at a time; the handlers found before come back
// when it goes.
class QuitSignals : private juce::Timer
{
public:
    static constexpr int kPollMs = 50;

    explicit QuitSignals(std::function<void()> quit);
    ~QuitSignals() override;

private:
    static void Handle(int signal);
    void timerCallback() override;

    const std::function<void()> m_Quit;
    struct sigaction m_PreviousTerm {};
    struct sigaction m_PreviousInt {};

    JUCE_DECLARE_NON_COPYABLE(QuitSignals)
};
