#pragma once

#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <atomic>

// Stands between JUCE's edit controller and the component handler of a host that must not be
// asked to re-read the plug-in's values (Ardour 7): every call passes on, except the re-read
// (restartComponent with kParamValuesChanged), which is kept back once no longer let through.
// Ardour 7.3 takes the re-read on the thread that holds its process lock while it loads a preset
// (VST3Plugin::load_preset), and waits for itself for ever; JUCE's controller asks for one inside
// setComponentState, which Ardour calls there. Other interfaces the controller asks the handler for
// are the host's own.
class RestartFilter final : public Steinberg::Vst::IComponentHandler
{
public:
    // host: referenced for as long as the filter lives.
    explicit RestartFilter(Steinberg::Vst::IComponentHandler* host);
    virtual ~RestartFilter();

    // Any thread: re-reads are kept back from now on.
    void HoldBackReReads() { m_Through.store(false); }
    bool Wraps(const Steinberg::FUnknown* handler) const { return handler == m_Host; }

    Steinberg::tresult PLUGIN_API beginEdit(Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API performEdit(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) override;
    Steinberg::tresult PLUGIN_API endEdit(Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API restartComponent(Steinberg::int32 flags) override;

    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override;
    Steinberg::uint32 PLUGIN_API release() override;

private:
    Steinberg::Vst::IComponentHandler* const m_Host;
    std::atomic<bool> m_Through { true };
    std::atomic<Steinberg::uint32> m_References { 1 };
};
