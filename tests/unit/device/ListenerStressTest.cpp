#include <gtest/gtest.h>

#include "device/MidiCntrState.h"
#include "support/TempHome.h"

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace
{
// A window that comes and goes. It counts a call that reaches it while it is not registered; its
// memory is freed as soon as it has left, so AddressSanitizer sees any late call too.
struct Window : MidiCntrStateListener, stateListener
{
    void handle_Update(MidiCntrState*) override { check(); }
    void update_GUI_asyn() override { check(); }
    void update_GUI_norm(unsigned) override { check(); }

    void check()
    {
        if (! registered.load())
            ++lateCalls;
        ++calls;
    }

    std::atomic<bool> registered { false };
    std::atomic<int> calls { 0 };
    static std::atomic<int> lateCalls;
};

std::atomic<int> Window::lateCalls { 0 };
} // namespace

TEST(ListenerStress, ListenersComeAndGoWhileTwoThreadsPost)
{
    TempHome home;
    MidiCntrState state;
    Window::lateCalls = 0;

    std::atomic<bool> stop { false };
    std::atomic<long> posts { 0 };
    auto poster = [&](int channel) {
        for (int i = 0; ! stop.load(); ++i)
        {
            state.Internal_ControlChange(channel, i & 0x7F, i);
            state.Internal_NoteOff(channel, i & 0x7F);
            state.Internal_UpdInt(0x11000000);
            state.KeyPlayCommand(726, i % 10);
            ++posts;
        }
    };
    std::thread a(poster, 1), b(poster, 16);

    // The message thread's part: windows open and close, and the queue is drained.
    std::atomic<long> drained { 0 };
    std::unique_ptr<Window> kept = std::make_unique<Window>();
    kept->registered = true;
    state.addUpdateListener(kept.get());
    // The posters under way before the windows start: the list lock is not fair, and a busy
    // machine could otherwise run every round before a poster got in once. Three rounds of
    // theirs done since the window came: one at least was wholly posted to it (two may have been
    // under way before).
    const long before = posts.load();
    while (posts.load() < before + 3)
        std::this_thread::yield();
    for (int round = 0; round < 3000; ++round)
    {
        auto window = std::make_unique<Window>();
        window->registered = true;
        state.addStateListener(window.get());
        state.addUpdateListener(window.get());
        drained += state.TakeUpdateCodes().size();

        state.removeUpdateListener(window.get());
        state.removeStateListener(window.get());
        window->registered = false;
        window.reset();
    }

    stop = true;
    a.join();
    b.join();
    state.removeUpdateListener(kept.get());
    drained += state.TakeUpdateCodes().size();

    EXPECT_EQ(Window::lateCalls.load(), 0);
    EXPECT_GT(posts.load(), 0);
    EXPECT_GT(drained.load(), 0);
    EXPECT_GT(kept->calls.load(), 0);
    EXPECT_TRUE(state.m_UpdateListeners.isEmpty());
    EXPECT_TRUE(state.m_stateListeners.isEmpty());
}

TEST(ListenerStress, QueueDrainedWhilePostingLosesNoCode)
{
    TempHome home;
    MidiCntrState state;
    Window window;
    window.registered = true;
    state.addUpdateListener(&window);

    constexpr int perThread = 20000;
    std::vector<juce::uint32> seen;
    std::atomic<int> running { 2 };
    auto poster = [&](int channel) {
        for (int i = 0; i < perThread; ++i)
            state.Internal_ControlChange(channel, 1, i);
        --running;
    };
    std::thread a(poster, 1), b(poster, 2);
    while (running.load() > 0)
        for (auto code : state.TakeUpdateCodes())
            seen.push_back(code);
    a.join();
    b.join();
    for (auto code : state.TakeUpdateCodes())
        seen.push_back(code);

    ASSERT_EQ(seen.size(), static_cast<size_t>(2 * perThread));
    // Each thread's codes arrive in the order it posted them.
    int next[3] = { 0, 0, 0 };
    for (auto code : seen)
    {
        const int channel = static_cast<int>((code >> 20) & 0xF);
        ASSERT_TRUE(channel == 1 || channel == 2);
        ASSERT_EQ(static_cast<int>(code & 0x7F), next[channel] & 0x7F);
        ++next[channel];
    }
    state.removeUpdateListener(&window);
}
