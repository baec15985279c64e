/*
 * Handle only raises a lock-free flag; the timer, polling every kPollMs on the message thread,
 * swaps it back to false and calls quit there, so several signals between polls quit once.
 */
#include "app/QuitSignals.h"

#include <atomic>

namespace
{
std::atomic<bool> quitAsked { false };
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handler may only touch a lock-free flag");
} // namespace

QuitSignals::QuitSignals(std::function<void()> quit) : m_Quit(std::move(quit))
{
    // Cleared so a flag left set by an earlier instance cannot quit this one.
    quitAsked.store(false);
    struct sigaction action {};
    action.sa_handler = &QuitSignals::Handle;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, &m_PreviousTerm);
    sigaction(SIGINT, &action, &m_PreviousInt);
    startTimer(kPollMs);
}

QuitSignals::~QuitSignals()
{
    stopTimer();
    sigaction(SIGTERM, &m_PreviousTerm, nullptr);
    sigaction(SIGINT, &m_PreviousInt, nullptr);
}

void QuitSignals::Handle(int) { quitAsked.store(true); }

void QuitSignals::timerCallback()
{
    if (quitAsked.exchange(false) && m_Quit)
        m_Quit();
}
