#pragma once

#include "BundleProbes.h"
#include "CountingHandler.h"
#include "PluginHost.h"
#include "support/ParamGolden.h"

#include <map>

// One bundle hosted through JUCE's VST3 hosting and prepared for 48 kHz, 512-sample blocks, with
// a counting handler between its edit controller and the hosting.
struct Hosted
{
    explicit Hosted(Edition edition);
    ~Hosted();

    bool ready() const { return counting != nullptr && own.size() == 882; }
    juce::AudioPluginInstance& instance() { return *loaded.instance; }

    // One block of silence without MIDI, on the calling thread.
    void block();

    LoadedPlugin loaded;
    std::map<int, juce::AudioProcessorParameter*> own;
    Steinberg::FUnknown* component = nullptr;
    Steinberg::Vst::IEditController* controller = nullptr;
    Steinberg::Vst::IComponentHandler* original = nullptr;
    CountingHandler* counting = nullptr;

    JUCE_DECLARE_NON_COPYABLE(Hosted)
};

// Waits for what a host sees of the plug-in's threads. Each runs the host's message loop (the
// caller is its thread) unless it says otherwise, gives up after DesktopUser::kPatienceMs (or a
// few times that) and says whether what it waits for came.

// Each of the hosting's timers of up to 60 Hz has run since the call: the parameter dispatcher of
// every hosted instance has handed its edit controller what other threads set.
bool awaitHostDispatch();

// The plug-in's JUCE has handled every message posted to it before the call, on whichever thread
// runs them: a question posted to it from another thread comes back answered.
bool awaitPluginMessages(const BundleProbes& probes);

// With no window of the plug-in open: its beat, on its own message thread, has run since the call.
// A new value of row's parameter, set for a block on another thread, reaches the plug-in by its
// beat alone while the host's loop stands still (the hosting's dispatcher would hand it over on
// the host's thread, so the loop is not run until it has), and the beat sends it on to the
// instrument. The parameter keeps the new value.
bool awaitBeatWithoutWindow(Hosted& hosted, const BundleProbes& probes, const GoldenRow& row);

// With the plug-in's window open: a turn of the plug-in's message thread, which the host's thread
// now runs, has taken what an audio thread queued for it since the call, as the beat does first.
// A new value of the mod wheel, set between two blocks of one audio thread, waits in that queue
// until then, and the window's wheel shows it afterwards. The mod wheel keeps the new value.
bool awaitBeatWithWindow(Hosted& hosted, const BundleProbes& probes);

// Byte id of the instrument's edit buffer; -1 when it cannot be read.
int instrumentByte(const BundleProbes& probes, int id);

// The instrument has heard the plug-in select bank and program (bank select, then the program
// change on any channel), as it does once it has taken a program number.
bool instrumentHeardProgram(const BundleProbes& probes, int bank, int program);
