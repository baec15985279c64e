#pragma once

#include "PluginHost.h"

#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivsthostapplication.h>

#include <mutex>
#include <vector>

// One bundle hosted straight through its VST3 factory, as Qtractor hosts it: one host context for
// component and controller that also offers the host's run loop, and no window. The loop turns
// only when the test turns it, on the thread that made the plug-in, the host's user-interface
// thread.
class LoopHosted final : public Steinberg::Vst::IHostApplication, public Steinberg::Linux::IRunLoop
{
public:
    explicit LoopHosted(Edition edition);
    ~LoopHosted();

    bool ready() const { return component != nullptr && controller != nullptr; }

    // One turn of the loop: every timer the plug-in registered runs once.
    void turn();
    // How many timers the plug-in has registered with the loop.
    size_t timers() const;
    // The component's state, as the host saves it.
    juce::MemoryBlock state() const;
    // Lets the plug-in go (terminated and released); the loop stays for what it holds afterwards.
    void unload();

    Steinberg::Vst::IComponent* component = nullptr;
    Steinberg::Vst::IEditController* controller = nullptr;

    // The host's context.
    Steinberg::tresult PLUGIN_API getName(Steinberg::Vst::String128 name) override;
    Steinberg::tresult PLUGIN_API createInstance(Steinberg::TUID, Steinberg::TUID, void** obj) override;
    // The host's run loop.
    Steinberg::tresult PLUGIN_API registerEventHandler(Steinberg::Linux::IEventHandler*, Steinberg::Linux::FileDescriptor) override;
    Steinberg::tresult PLUGIN_API unregisterEventHandler(Steinberg::Linux::IEventHandler*) override;
    Steinberg::tresult PLUGIN_API registerTimer(Steinberg::Linux::ITimerHandler* handler, Steinberg::Linux::TimerInterval) override;
    Steinberg::tresult PLUGIN_API unregisterTimer(Steinberg::Linux::ITimerHandler* handler) override;

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    void* m_Module = nullptr;
    mutable std::mutex m_Lock;
    std::vector<Steinberg::Linux::ITimerHandler*> m_Timers;

    JUCE_DECLARE_NON_COPYABLE(LoopHosted)
};
