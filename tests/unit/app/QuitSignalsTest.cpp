/*
 * Checks that QuitSignals turns each of SIGTERM and SIGINT into exactly one quit callback, run on
 * the message thread, and that destroying it puts back the handler that was installed before.
 */
#include <gtest/gtest.h>

#include "app/QuitSignals.h"
#include "support/Wait.h"

#include <csignal>

namespace
{
// Passing a null new action makes sigaction only report the current handler without changing it.
void (*handlerOf(int signal))(int)
{
    struct sigaction current {};
    sigaction(signal, nullptr, &current);
    return current.sa_handler;
}

void ignored(int) {}
} // namespace

TEST(QuitSignals, EachSignalQuitsOnTheMessageThreadAndTheOldHandlersComeBack)
{
    // A no-op handler is installed first, so the test can check that it comes back and a raised
    // signal cannot end the process.
    struct sigaction mine {};
    mine.sa_handler = &ignored;
    sigemptyset(&mine.sa_mask);
    struct sigaction previousTerm {}, previousInt {};
    sigaction(SIGTERM, &mine, &previousTerm);
    sigaction(SIGINT, &mine, &previousInt);

    for (const int signal : { SIGTERM, SIGINT })
    {
        int quits = 0;
        bool onMessageThread = false;
        {
            QuitSignals signals([&] {
                ++quits;
                onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread();
            });
            ASSERT_EQ(raise(signal), 0);
            EXPECT_TRUE(Wait::until([&] { return quits > 0; }, 10000, true)) << signal;
            EXPECT_TRUE(onMessageThread);
            EXPECT_TRUE(Wait::timerTurns(QuitSignals::kPollMs, 3));
            EXPECT_EQ(quits, 1) << "one signal, one quit";
        }
        EXPECT_EQ(handlerOf(signal), &ignored) << signal;
    }

    sigaction(SIGTERM, &previousTerm, nullptr);
    sigaction(SIGINT, &previousInt, nullptr);
}
