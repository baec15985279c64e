#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <pluginterfaces/base/funknown.h>

#include <atomic>

class RestartFilter;

namespace Steinberg::Vst
{
class IEditController;
class IComponentHandler;
}

// The host's side of JUCE's VST3 wrapper: its edit controller, whose cache of every parameter's
// value is what the host reads, and the host's component handler. A value put into the cache here
// is no edit: the host re-reads the cache when told that values changed (restartComponent with
// kParamValuesChanged), as after a preset it loaded itself. Without a wrapper (other formats,
// tests) nothing is held and nothing is told.
// Only on the host's own thread, serialised with the message thread: the host reads and writes the
// cache there without a lock, and takes a restart only there.
class HostController
{
public:
    // Interface ids the component answers for the tests that host the bundle (the tests spell
    // them out too): the edit controller and the component handler.
    static constexpr Steinberg::uint32 kControllerProbeIid[4] = { 0x54657276, 0x69784374, 0x726C5072, 0x6F626531 };
    static constexpr Steinberg::uint32 kHandlerProbeIid[4] = { 0x54657276, 0x69784864, 0x6C725072, 0x6F626531 };
    // What queryIAudioProcessor answers for iid.
    Steinberg::tresult QueryProbe(const Steinberg::TUID iid, void** obj) const;

    HostController();
    ~HostController();

    // Every listener the processor gets: the one that is the wrapper's edit controller is kept
    // until it goes (it removes itself when the host terminates it).
    void ListenerAdded(juce::AudioProcessorListener* listener);
    void ListenerRemoved(juce::AudioProcessorListener* listener);
    // What JUCE's wrapper hands over (juce::VST3ClientExtensions::setIComponentHandler).
    void SetComponentHandler(Steinberg::FUnknown* handler);
    // The host's application context (juce::VST3ClientExtensions::setIHostApplication). Ardour 7
    // takes no restart: it takes its plug-in's process lock for one, which it holds itself while
    // it selects a program (told within that call, it waits for itself for ever); a re-read
    // throws away the values it set that have not reached the controller yet (ArdourSession test),
    // and the values it re-reads it takes for the plug-in's own edits.
    void SetHostApplication(Steinberg::FUnknown* host);
    bool TakesRestarts() const { return ! m_NoRestarts.load(); }
    // Such a host gets no re-read from JUCE's controller either (RestartFilter) from the first
    // preset it loads on: a state set into an instance that has processed or holds a state
    // already. Until then it takes the re-reads JUCE's controller asks for without holding its
    // process lock, and they bring its view to the plug-in's: as it adds the plug-in (Ardour 7.3
    // synchronises the controller with the component at the end of VST3PI's constructor) and as
    // it restores the plug-in's state into a new instance when it reopens a project, before the
    // session runs (the re-read then also corrects the parameter values it saved with the
    // project, which it hands the plug-in with the first block). From the host's thread.
    void HoldBackReReads();

    // The controller's cached value of parameter id becomes value when it lies further than
    // tolerance from it (a value the host set itself lies within half a step of what the
    // processor made of it); true when it changed.
    bool SetCached(int id, double value, double tolerance = 0.0);
    // The program the controller's program parameter id holds, of `programs`; -1 without one.
    int CachedProgram(int id, int programs) const;
    // The controller's cached value of parameter id; -1 without a controller.
    double Cached(int id) const;
    // The host reads every value from the cache again.
    void TellValuesChanged();

    // The handler the controller calls now, found in the wrapper's edit controller: a host may set
    // its handler after the wrapper handed the first one over (Qtractor sets it only after it has
    // connected the controller, so the one handed over is none). Only the editions, which compile
    // JUCE's wrapper, can reach it there; without a lookup the handler handed over is taken.
    using HandlerLookup = Steinberg::Vst::IComponentHandler* (*)(Steinberg::Vst::IEditController* controller);
    static void SetHandlerLookup(HandlerLookup lookup);

    bool HasController() const { return m_Controller.load() != nullptr; }

    // Audio thread: the wrapper takes a value told off its message thread as the plug-in's output
    // and hands it to the host with the block's output parameter changes. Told to the wrapper's
    // controller alone, without JUCE's listener lock; the host lets go of the controller only
    // once it no longer processes.
    void TellOutput(juce::AudioProcessor& processor, int index, float value);

private:
    // Puts the filter between the controller and the handler once both are known, for a host
    // that takes no restart.
    void FilterRestarts();
    void DropFilter();

    std::atomic<Steinberg::Vst::IEditController*> m_Controller { nullptr };
    juce::AudioProcessorListener* m_ControllerListener = nullptr;
    std::atomic<juce::AudioProcessorListener*> m_OutputListener { nullptr };
    Steinberg::FUnknown* m_Handler = nullptr;
    RestartFilter* m_Filter = nullptr;
    bool m_ReReadsHeld = false;
    std::atomic<bool> m_NoRestarts { false };

    JUCE_DECLARE_NON_COPYABLE(HostController)
};
