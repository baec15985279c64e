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

    void run(std::function<void()> call)
    {
        std::atomic<bool> done { false };
        {
            const std::lock_guard<std::mutex> lock(m_Lock);
            m_Calls.push_back([&] {
                call();
                done = true;
            });
        }
        m_Wake.notify_one();
        while (! done)
        {
            if (juce::MessageManager::getInstance()->isThisTheMessageThread())
                juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

private:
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
