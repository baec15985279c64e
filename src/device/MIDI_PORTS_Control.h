#pragma once

#include "device/InstrumentTimeline.h"
#include "device/MidiDeviceListEntry.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

class MidiPortBackend;
class MidiOutPort;

// The plug-in's gateway to the MIDI ports: the device lists, the open input and the selected
// output, and the senders of everything bound for the instrument.
//
// Threads: lists and ports change on the message thread; the senders run on any thread. A sender
// uses the selected output under a short lock, and a change of port releases an output only after
// taking it out under that lock, so no output goes while a send uses it.
class MIDI_PORTS_Control : public juce::Component
{
public:
    // Ports of the backend a test set (MidiPortBackend::setCurrent), else the product's.
    MIDI_PORTS_Control();
    explicit MIDI_PORTS_Control(MidiPortBackend& backend);
    ~MIDI_PORTS_Control() override;

    // ---- lists and ports: message thread ------------------------------------------------------
    // The names of devices, in their order.
    static juce::StringArray namesOf(const juce::Array<juce::MidiDeviceInfo>& devices);
    // Position of the device with that identifier among devices; -1 for none.
    static int positionOf(const juce::Array<juce::MidiDeviceInfo>& devices, const juce::String& identifier);
    // The devices of one direction as the system lists them now.
    juce::Array<juce::MidiDeviceInfo> getSystemDevices(bool isInput);
    void updateDeviceList(bool isInput);
    void closeDevice(bool isInput, int index);
    // The device of the open input or the selected open output; empty when none is open.
    juce::MidiDeviceInfo openDeviceInfo(bool isInput) const;
    // The work of MidiCntrState::open_Device; callback receives what the input delivers.
    void openDevice(bool isInput, int index, juce::MidiInputCallback* callback);

    // While held, an input that is opened is not started, so no callback arrives before its
    // owner is fully built; startHeldInput starts the open input and ends the hold.
    void holdInputStart();
    void startHeldInput();

    // ---- senders: any thread ------------------------------------------------------------------
    // Every sender below queues after what the host stream holds (InstrumentTimeline).
    //
    // Audio thread: one block of the host's events, to leave at startMs + position /
    // samplesPerSecond, after the stream's last; without a lock.
    bool PushHostEvents(const juce::MidiBuffer& events, double startMs, double samplesPerSecond)
    {
        return m_Timeline.PushHostEvents(events, startMs, samplesPerSecond);
    }
    // Hands what the host stream holds to the port now.
    void FlushHostEvents();
    void SEND_MIDI(const juce::MidiBuffer& buffer);
    void Send_CC(int channel, int controller, int value);
    void Send_PitchBend(int channel, int value);
    void Send_BUFFER_AFTER(const juce::MidiBuffer& buffer, int delayMs, double sampleRate);
    void Send_SYSEX(juce::MemoryBlock block);
    // Queues buffer to start at startMs on the millisecond counter, positions at samplesPerSecond.
    void sendBlockAt(const juce::MidiBuffer& buffer, double startMs, double samplesPerSecond);

    // Runs step(epoch) while no other send and no change of output can come in between, so a
    // compound send can compare, send and remember in one step; step may call the senders above
    // but not a Send_SYSEX of more than 6000 bytes. epoch changes whenever the instrument's NRPN
    // registers can no longer be trusted to hold what was sent last: an output was opened, a
    // controller 6, 38, 98 or 99 went out through Send_CC, queued messages were dropped, or
    // another output has been open on the same device since the last step (another instance may
    // have addressed another number).
    template <typename Step>
    void runSendStep(Step&& step)
    {
        FlushHostEvents();
        const juce::ScopedLock sl(m_SendLock);
        const StepScope inStep;
        if (othersOpenOnOutputLocked())
            ++m_NrpnEpoch;
        step(m_NrpnEpoch);
    }

    // Long System Exclusive blocks go out in chunks of this size.
    static constexpr int kSysexChunkSize = 6000;

    std::atomic<int> m_OutIndex { -1 };
    std::atomic<int> m_InIndex { -1 };
    juce::ReferenceCountedArray<MidiDeviceListEntry> m_Inputs;
    juce::ReferenceCountedArray<MidiDeviceListEntry> m_Outputs;
    juce::StringArray m_InNames;
    juce::StringArray m_OutNames;
    std::atomic<bool> m_InOpen { false };
    std::atomic<bool> m_HoldInputStart { false };
    std::atomic<bool> m_OutOpen { false };
    // SysEx size option of the MIDI window (0 or 1); stored and saved, sending does not use it.
    int m_SysexSize = 0;

private:
    // Marks the calling thread as inside a send step, which holds m_SendLock: the host stream is
    // flushed before the step, never inside it (its flush takes m_SendLock after its own lock).
    struct StepScope
    {
        StepScope();
        ~StepScope();
    };
    // The host stream's events reach the port here, on the thread that flushes it.
    void queueHostEvents(const juce::MidiBuffer& events, double startMs, double samplesPerSecond);
    // The selected output, or nullptr; m_SendLock must be held.
    MidiOutPort* selectedOutputLocked() const;
    bool othersOpenOnOutputLocked();
    void queueLocked(const juce::MidiBuffer& buffer, double startMs, double samplesPerSecond);
    void sendLongSysex(const juce::MemoryBlock& block);

    MidiPortBackend& m_Backend;
    // The entry opened by the last successful openDevice of an output. Senders use it rather than
    // the entry at m_OutIndex, which a refresh may have moved until the next openDevice.
    MidiDeviceListEntry::Ptr m_SelectedOutput;
    // Guards the selection, the output list and each entry's output against the senders.
    juce::CriticalSection m_SendLock;
    // Held by changes of output and by a long System Exclusive send for their whole length.
    juce::CriticalSection m_OutputChangeLock;
    juce::uint32 m_NrpnEpoch = 0;
    // Declared last: its timer stops before the rest goes.
    InstrumentTimeline m_Timeline { [this](const juce::MidiBuffer& events, double startMs, double rate) {
        queueHostEvents(events, startMs, rate);
    } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MIDI_PORTS_Control)
};
