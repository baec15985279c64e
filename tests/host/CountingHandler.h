#pragma once

#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstunits.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace juce
{
class AudioPluginInstance;
}

// Stands between a hosted plug-in's edit controller and the hosting's component handler: counts
// what the controller reports as edits and gestures, and writes down every call made from a
// thread other than the one that put it there, the host's own (hosts take the handler's calls on
// that thread alone).
class CountingHandler final : public Steinberg::Vst::IComponentHandler
{
public:
    explicit CountingHandler(Steinberg::Vst::IComponentHandler* host);
    virtual ~CountingHandler() = default;

    Steinberg::tresult PLUGIN_API beginEdit(Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API performEdit(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue v) override;
    Steinberg::tresult PLUGIN_API endEdit(Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API restartComponent(Steinberg::int32 flags) override;

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override;
    Steinberg::uint32 PLUGIN_API release() override;

    // The calls made from another thread than the host's, by name.
    std::vector<std::string> offThread() const;

    std::atomic<int> edits { 0 }, gestures { 0 };

private:
    void onThread(const char* call);

    Steinberg::Vst::IComponentHandler* m_Host;
    const std::thread::id m_Thread;
    mutable std::mutex m_Lock;
    std::vector<std::string> m_OffThread;
    std::atomic<int> m_References { 1 };
};
