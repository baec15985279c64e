#pragma once

#include <pluginterfaces/gui/iplugview.h>

#include <atomic>
#include <functional>

// A regular turn on the host's user-interface thread, from the run loop a Linux host offers on its
// application context (Qtractor does), whether a window is open or not. The plug-in tells the
// host only on that thread, and JUCE's wrapper learns the host's run loop only from an editor's
// frame: without this, a host that moves the plug-in's values from another thread (a program
// picked from a worker) would hear of them only once a window opens.
class HostLoopTurns final : public Steinberg::Linux::ITimerHandler
{
public:
    static constexpr Steinberg::Linux::TimerInterval kPeriodMs = 50;

    // turn: what runs on each turn, on the host's thread.
    static HostLoopTurns* Make(std::function<void()> turn) { return new HostLoopTurns(std::move(turn)); }

    // Host's thread: takes the run loop host offers, if any, and asks it for turns.
    void Attach(Steinberg::FUnknown* host);
    // Host's thread: no turn runs afterwards, and the run loop is let go.
    void Detach();

    void PLUGIN_API onTimer() override;

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override;
    Steinberg::uint32 PLUGIN_API release() override;

private:
    explicit HostLoopTurns(std::function<void()> turn) : m_Turn(std::move(turn)) {}
    virtual ~HostLoopTurns();

    std::function<void()> m_Turn;
    Steinberg::Linux::IRunLoop* m_Loop = nullptr;
    std::atomic<Steinberg::uint32> m_References { 1 };
};
