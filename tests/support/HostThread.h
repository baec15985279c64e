#pragma once

// A host's user-interface thread for the tests: one thread that lives as long as the object and
// runs the calls given to it one after another. A Linux host makes the plug-in there and calls it
// there, while JUCE's message loop runs on a thread of the plug-in's own. While the calling thread
// is JUCE's message thread it keeps the message loop running as it waits.

#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class HostThread
{
public:
    HostThread() : m_Thread([this] { loop(); }) {}
    ~HostThread()
    {
        run([this] { m_Stop = true; });
        m_Thread.join();
    }

    // A call that makes this thread JUCE's message thread goes through runAsMessageThread.
    void run(std::function<void()> call) { await(post(std::move(call)), true); }

    // Runs the call with this thread as JUCE's message thread, as a host's run loop takes JUCE's
    // over when it shows the editor. The caller leaves the loop alone from the start: two threads
    // in JUCE's loop at once clear and fill its one list of callbacks together. With giveBack the
    // caller's thread is the message thread again afterwards, otherwise this thread stays it.
    void runAsMessageThread(std::function<void()> call, bool giveBack = true)
    {
        auto* messages = juce::MessageManager::getInstance();
        const bool wasMessageThread = messages->isThisTheMessageThread();
        await(post([messages, &call] {
            messages->setCurrentThreadAsMessageThread();
            call();
        }), false);
        if (giveBack && wasMessageThread)
            messages->setCurrentThreadAsMessageThread();
    }

private:
    std::shared_ptr<std::atomic<bool>> post(std::function<void()> call)
    {
        auto done = std::make_shared<std::atomic<bool>>(false);
        {
            const std::lock_guard<std::mutex> lock(m_Lock);
            m_Calls.push_back([done, call = std::move(call)] {
                call();
                done->store(true);
            });
        }
        m_Wake.notify_one();
        return done;
    }

    // While the caller is JUCE's message thread, and may pump, the loop runs as it waits: a call
    // that needs the message thread's answer gets it.
    static void await(const std::shared_ptr<std::atomic<bool>>& done, bool mayPump)
    {
        while (! done->load())
        {
            if (mayPump && juce::MessageManager::getInstance()->isThisTheMessageThread())
                juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    void loop()
    {
        while (! m_Stop)
        {
            std::function<void()> call;
            {
                std::unique_lock<std::mutex> lock(m_Lock);
                m_Wake.wait(lock, [this] { return ! m_Calls.empty(); });
                call = std::move(m_Calls.front());
                m_Calls.pop_front();
            }
            call();
        }
    }

    std::mutex m_Lock;
    std::condition_variable m_Wake;
    std::deque<std::function<void()>> m_Calls;
    bool m_Stop = false;
    std::thread m_Thread;
};
