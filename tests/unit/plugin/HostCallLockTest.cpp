// A thread's role for an instance ends with the thread. The next thread made after one ends
// usually gets the same pthread id: JUCE's VST3 wrapper ends its own message thread when the
// host shows the editor, and a host's audio thread made just after took the message thread's
// part, reading the device state beside the host's thread.

#include "plugin/HostCallLock.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>

TEST(HostCallLock, AThreadMadeAfterAMarkedThreadEndedHasNoneOfItsRoles)
{
    struct Case
    {
        std::string role;
        std::function<void(HostCallLock::Shared&)> mark;
        std::function<bool(const HostCallLock::Shared&)> holds;
    };
    const Case cases[] = {
        { "the message thread", [](HostCallLock::Shared& shared) { shared.MarkMessageThread(); },
          [](const HostCallLock::Shared& shared) { return shared.OnMessageThread(); } },
        { "the host's thread", [](HostCallLock::Shared& shared) { shared.MarkHostThread(); },
          [](const HostCallLock::Shared& shared) { return shared.OnHostThread(); } },
    };
    for (const auto& c : cases)
    {
        // A few rounds, as a reused id is likely rather than certain.
        int reused = 0;
        for (int round = 0; round < 20; ++round)
        {
            HostCallLock::Shared shared;
            std::thread::id marked, later;
            std::thread([&] {
                marked = std::this_thread::get_id();
                c.mark(shared);
                EXPECT_TRUE(c.holds(shared)) << c.role << ", on its own thread";
            }).join();
            bool holds = true, serialised = true;
            std::thread([&] {
                later = std::this_thread::get_id();
                holds = c.holds(shared);
                // Taken only when the role is not, as the host's thread would wait for the
                // message thread, which is this test's, waiting here.
                if (! holds)
                    serialised = HostCallLock(shared).Serialised();
            }).join();
            reused += marked == later ? 1 : 0;
            EXPECT_FALSE(holds) << c.role << ", round " << round;
            EXPECT_FALSE(serialised) << c.role << ", round " << round;
        }
        // Only says whether the rounds showed what they are for; not a fault either way.
        RecordProperty(c.role == "the host's thread" ? "host_thread_ids_reused" : "message_thread_ids_reused", reused);
    }
}
