#pragma once

// TervixAudioProcessor is split over companion sources, one file per concern:
//   PluginProcessor.cpp        construction, the audio callback, clock, thru, host program changes, editor
//   PluginProcessor_Stream.cpp the host values' place in the block's events (InstrumentTimeline)
//   PluginProcessor_File.cpp   host programs and state chunks
//   PluginProcessor_Param.cpp  the index-based host parameters and the host view (SyncHostView)
//   PluginProcessor_auto.cpp   CHANGE_PARAMETER, host gestures and the host-parameter queue

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <bitset>
#include <atomic>
#include <limits>

#include "device/CableListener.h"
#include "device/MidiCntrState.h"
#include "device/ThreadToken.h"
#include "params/Numbering.h"
#include "plugin/HostCallLock.h"
#include "plugin/HostController.h"
#include "plugin/HostLoopTurns.h"
#include "plugin/HostChangeQueue.h"
#include "plugin/HostOutputValues.h"
#include "plugin/HostProgramList.h"
#include "plugin/HostSoundSend.h"
#include "plugin/HostViewSync.h"
#include "plugin/ControllerEchoes.h"
#include "plugin/OwnReports.h"
#include "plugin/QM_MidiClock.h"

// The processor the host creates for every plug-in instance. It owns the device state and is the
// one parameter-change entry (CableListener) of the screen and the instrument.
class TervixAudioProcessor : public juce::AudioProcessor,
                             public juce::ChangeListener,
                             public CableListener,
                             private juce::Timer,
                             public juce::ChangeBroadcaster,
                             public juce::VST3ClientExtensions
{
public:
    TervixAudioProcessor();
    ~TervixAudioProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay(double sampleRate, int blockSize) override;
    void releaseResources() override;
    // The host stops processing (JUCE's wrapper: setProcessing (false)); no block follows.
    void reset() override;
    void processBlock(juce::AudioBuffer<float>&, juce::MidiBuffer&) override;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;

    // The one documented call up into the user interface: the shell's main window is built by
    // whatever the user-interface floor registered with EditorFactory.
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    // Host programs and state chunks.
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram(int index) override;
    const juce::String getProgramName(int index) override;
    void changeProgramName(int index, const juce::String& newName) override;

    void getStateInformation(juce::MemoryBlock& destData) override;
    void getCurrentProgramStateInformation(juce::MemoryBlock& destData) override;
    void setStateInformation(const void* data, int sizeInBytes) override;
    void setCurrentProgramStateInformation(const void* data, int sizeInBytes) override;

    // Message thread: the names or the contents of the host programs changed behind the host's
    // back (renamed or loaded on the preset bank page); the host reads its program list again.
    void ProgramNamesChanged();
    // Message thread: the current host program was chosen on screen; the host follows.
    void CurrentProgramChanged();
    // The id under which JUCE's VST3 wrapper lists the programs: with the legacy parameter ids it
    // follows the host parameters and the wrapper's own bypass parameter.
    static constexpr int kProgramListId = Numbering::kHostParameters + 1;
    void setIComponentHandler(Steinberg::FUnknown* handler) override;
    void setIHostApplication(Steinberg::FUnknown* host) override;

    // Host parameters: the index-based interface, kept on purpose (882 parameters, no objects).
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE("-Wdeprecated-declarations")
    using juce::AudioProcessor::getParameterName;
    using juce::AudioProcessor::getParameterText;
    int getNumParameters() override;
    const juce::String getParameterName(int index) override;
    // LV2 makes each parameter's address from its id, which may not start with a digit there: "p"
    // and the index. Other formats keep the index.
    juce::String getParameterID(int index) override;
    float getParameter(int index) override;
    const juce::String getParameterText(int index) override;
    void setParameter(int index, float newValue) override;

    const juce::String getInputChannelName(int index) const override;
    const juce::String getOutputChannelName(int index) const override;
    bool isInputChannelStereoPair(int index) const override;
    bool isOutputChannelStereoPair(int index) const override;
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
    bool silenceInProducesSilenceOut() const override;

    // The host-parameter queue of the device state is drained here, on the message thread.
    void changeListenerCallback(juce::ChangeBroadcaster* source) override;
    void CHANGE_PARAMETER(int id, int value, bool endGesture, bool sendToDevice, bool notifyUI) override;

    // Message thread, as the editor goes: what the window and the instrument moved last (a wheel
    // springing back as it goes) reaches the host, and every host gesture still open ends, while
    // the host's thread still runs JUCE's messages; afterwards none of it could reach the host
    // before its next call.
    void EditorClosing();

    // In LV2 (JUCE's LV2 wrapper) the host learns every value through the same route, the audio
    // thread's output after each block (patch:Set), whoever moved it: JUCE's parameter listener
    // there may be told from any thread, and reads the value to send with getParameter on the
    // audio thread, which answers from m_HostHolds. Reports and shows both go to the listeners at
    // once, on whichever thread serialised with the message thread makes them; none waits for the
    // host's thread. The rest of what follows holds as written.
    const bool m_Lv2;
    // Host parameters 0-623 as the host holds them (normalised): what it set itself or was told
    // last. Read from any thread.
    std::array<std::atomic<float>, Numbering::kFirstControllerIndex> m_HostHolds;
    // LV2: the names, each once (getParameterName).
    juce::StringArray m_UniqueNames;
    // Every host parameter's name as the VST3 editions show it; a name met before in index order
    // gets the lowest number after it that no parameter bears yet ("X", "X 2").
    juce::StringArray UniqueParameterNames();
    // The name a parameter has in every format.
    juce::String ParameterName(int index) const;

    // The host's view of host parameters 0-623.
    //
    // Where the host reads from: JUCE's wrapper answers the host with its edit controller's cache
    // (HostController); the texts it asks for live, from getParameterText. m_HostTold keeps what
    // that cache holds, as far as this processor put it there or the host set it.
    //
    // Which thread: the host's handler and the controller's cache are reached only on the host's
    // own thread, the one that made the plug-in (HostCallLock::Shared::OnHostThread); hosts take the
    // handler's calls there alone (Qtractor crashes on one from elsewhere). On Linux JUCE's
    // message thread is a thread of the plug-in's own until the host shows the editor, so with
    // the window never shown the beat tells the host nothing: reports, gestures, notices and
    // the values the host moved wait for the plug-in's next turn on the host's thread (a host
    // call there, or the beat once the editor is shown). The host's view may lag; it never gets
    // a call from another thread.
    //
    // When and how it is told, by who moved the values:
    // - The user and the instrument (screen edits, a program picked in the plug-in's own windows,
    //   the instrument's edits and dumps, the sliders): reported as edits, on the host's thread,
    //   before the call that made them returns (SyncHostViewFor) or on the next beat there
    //   (SyncHostView); screen and instrument edits inside a gesture, as CHANGE_PARAMETER does.
    // - The host itself (its program, its state and program chunks, "Program No." or a program
    //   change it sends): never an edit. Each such call from the host's own thread (reading a
    //   state included) ends with ShowHostValues: every changed value, and any the cache holds
    //   apart from the plug-in's by more than half a step, is put into the controller's cache and
    //   the host is told to re-read them, so it reads the new values before the call returns and
    //   takes none of them for a change of its own. A single value the host sets moves nothing
    //   else and is not re-read.
    // - From any other thread (the audio thread, a host's worker) the change is handed over or
    //   applied, and shown the same way by the next host call or beat on the host's thread.
    // - A value the host sets is applied whatever the host was last told, unless it is what the
    //   host holds and nothing of the host's own moved the values since (m_ToldAt): the host
    //   passing back its view. "Program No." set in a block goes before that block's other values.
    // - A value the host set itself is what it holds: not told back.
    // The re-read goes to the handler the host set on the controller last (HostController), which
    // may not be the one JUCE's wrapper handed over as it connected.
    // Only the wrapper's connection holds reports back (HostConnecting): a report then crashes it.
    // One host takes no re-read notice: Ardour 7 (HostController), which takes a re-read and a
    // report alike for the plug-in's own edit (its preset and its session then show modified), and
    // waits for itself for ever on one asked for while it loads a preset (RestartFilter keeps back
    // JUCE's own then).
    // What it moved reaches it as the audio thread's output parameter changes (m_HostOutput),
    // handed over from any thread; what the user and the instrument moved is reported.
    void SyncHostView();
    // How many beats have run: what waits for the beat counts them.
    juce::uint32 HostViewBeats() const { return m_HostView.Beats(); }
    // Message thread: what a code posted there moved (a program loaded, a value, the sliders)
    // reaches the host before the call that posted it returns.
    void SyncHostViewFor(juce::uint32 code);
    // Serialised, on the host's thread (elsewhere it does nothing): the controller's cache takes
    // every value of parameters 0-623 that differs from what the host holds, and the current
    // host program, without an edit; the host re-reads them.
    void ShowHostValues();
    // Each host parameter whose value is not what the host holds: marked as held and handed to
    // tell(index, normalised value); a change the host itself is applying is left alone.
    template <typename Tell>
    void ForEachValueNewToHost(Tell&& tell);
    // The host's view of parameters 0-623 is taken as what they hold now, without telling it: a
    // connecting host reads every value back itself.
    void TakeHostViewAsTold();

    // The host's own calls that move values, made by the plug-in's windows instead: the values
    // reach the host as the user's edits.
    void SelectProgramOnScreen(int index);
    void LoadProgramChunkOnScreen(const void* data, int sizeInBytes);

    // The wrapper's edit controller is among the listeners.
    void addListener(juce::AudioProcessorListener* listener) override;
    void removeListener(juce::AudioProcessorListener* listener) override;
    // For the tests that host the bundle: the component answers kControllerProbeIid with the
    // wrapper's edit controller and kHandlerProbeIid with the host's component handler.
    Steinberg::int32 queryIAudioProcessor(const Steinberg::TUID iid, void** obj) override;

    // Program chunk: Header_Patch + one program (1057 bytes); bank chunk: Header_Bank + 99
    // programs + the stored program + the index byte (102,430 bytes).
    juce::String Header_Patch();
    juce::String Header_Bank();
    void addHeader(juce::String text, juce::MemoryBlock& block);

    static constexpr int kNumHostParameters = Numbering::kHostParameters;
    static constexpr int kNumPrograms = Numbering::kSlots;
    static constexpr int kProgramChunkSize = 1057;
    static constexpr int kBankChunkSize = 102430;
    // The host's state: the bank chunk, then the program number it was saved with as two bytes,
    // bank and program, so that a host setting "Program No." back after the state loads nothing.
    // A preset bank file holds the bank chunk alone.
    static constexpr int kStateSize = kBankChunkSize + 2;
    // What setStateInformation needs at least: the header and the 99 programs it reads.
    static constexpr int kBankChunkMinimum = 101405;
    static constexpr int kGestureEndMs = 200;
    static constexpr int kHostViewPeriodMs = 10;
    static constexpr int kHostViewParameters = Numbering::kFirstControllerIndex;

    juce::AudioPlayHead::CurrentPositionInfo m_PlayPos;
    MidiCntrState m_State;
    // Last values of host parameters 624-881 in MIDI units (entries below 624 unused); read from
    // any thread.
    std::array<std::atomic<int>, kNumHostParameters> m_HostValues;
    // One flag per host index: a host gesture was begun and not yet ended.
    std::array<std::atomic<juce::uint8>, kNumHostParameters> m_GestureOpen;
    // Host indexes whose gesture the gesture timer ends, each once, and the millisecond counter
    // at which each ends (0: not listed). Message thread only.
    juce::Array<juce::uint16> m_GestureEnds;
    std::array<juce::uint32, kNumHostParameters> m_GestureDue {};
    QM_MidiClock m_Clock;
    juce::MidiBuffer m_ClockBuffer;
    juce::CriticalSection m_ClockLock;
    // Host parameters 0-623: the value (in the parameter's own units) the host was last told or
    // set itself; with kToldPending added while the host's own change is being applied.
    std::array<std::atomic<int>, kHostViewParameters> m_HostTold;
    static constexpr int kToldPending = 1 << 30;
    // Counts the host's own calls that move many values (its programs, states, "Program No."); and
    // per host parameter 0-623, that count when the host was last told or set its value. A value
    // the host sets that is what it holds, with nothing of its own moved since, is the host
    // passing back its view (its defaults as it adds the plug-in, an older report), not a new one.
    std::atomic<juce::uint32> m_HostMoves { 0 };
    std::array<std::atomic<juce::uint32>, kHostViewParameters> m_ToldAt {};
    void HostMovesValues() { m_HostMoves.fetch_add(1); }
    void MarkTold(int hostIndex) { m_ToldAt[static_cast<size_t>(hostIndex)].store(m_HostMoves.load()); }

    // JUCE's VST3 wrapper connects its controller on the host's thread: it adds itself as this
    // processor's listener and then fills its parameter list, while a report from the message
    // thread would reach that list half-built (its lookup throws, which ends JUCE's message
    // thread for good). A host sets itself up after that and may not take reports before it is
    // done: JUCE's own hosting reads the state while it still builds its parameter cache, and a
    // report then crashes it. Reports, gestures and program notices wait from the wrapper's first
    // call (setIComponentHandler) until the host restores a state, prepares or processes, or
    // kConnectGraceMs have passed; the host-view pass then tells what changed meanwhile.
    void HostConnectStarts();
    void HostConnectEnded() { m_HostConnecting.store(false); }
    bool HostConnecting();
    std::atomic<bool> m_HostConnecting { false };
    std::atomic<double> m_HostConnectSinceMs { 0.0 };
    // True while reports wait for a connecting host.
    bool ReportsHeld() { return HostConnecting(); }
    // True on the host's own thread while it runs JUCE's messages (the editor shown): JUCE's
    // wrapper passes reports, gestures and program notices on to the host only from its message
    // thread, and the host takes them only on its own.
    bool HostTakesReportsHere() const;
    // Program and program-list notices that came while reports waited; true when the notice waits
    // (kept for the host-view pass).
    bool NoticeWaits(int notice);
    std::atomic<int> m_NoticesDue { 0 };
    static constexpr int kProgramNoticeDue = 1, kNamesNoticeDue = 2;
    // Far beyond what setting a host up takes, even on a loaded machine: the wait only ends on its
    // own for a host that leaves the plug-in unprepared.
    static constexpr double kConnectGraceMs = 10000.0;

    // Message thread (or a host thread holding its lock): applies the host's changes the audio
    // thread handed over, oldest first; a program among them is shown to the host by the caller's
    // ShowHostValues or the next beat.
    void ApplyHostChanges();
    // The same from any thread that may: before a change of the plug-in's own (the window's),
    // which comes after them.
    void ApplyHostChangesIfSerialised();

    // A sound the host set (its state, a host program or program chunk) goes on to the instrument
    // from the beat. The instrument cannot be known to hold anything yet when a state is first
    // restored (a project reopened), so that one always goes; after it, only a sound that changed.
    HostSoundSend m_HostSound;

private:
    void timerCallback() override;

    void BeginGesture(int hostIndex);
    void EndGesture(int hostIndex);
    // Ends the gesture of hostIndex 200 ms after its last change without an explicit end.
    void ScheduleGestureEnd(int hostIndex);
    // Tells the host a new value of hostIndex (clamped to 0..1); the pass through setParameter
    // compares the unclamped value, so a stored byte above the maximum is not rewritten.
    void NotifyHost(int hostIndex, float value);
    float MaxOf(int id) const;
    // The maximum of host parameters 624-881: 16383 for pitch bend, else 127.
    static float HostValueMax(int index);
    int ValueOf(int id) const;
    // Host parameter 0-623 as the host holds it, read without touching the device state.
    int HostViewValue(int hostIndex) const;
    // Host parameter 0-623 set to v (in its own units) by the host; serialised with the message
    // thread. handedOver: the audio thread decided it already (HostPassesBackItsView), and sent
    // it unless send.
    // False when it was the host passing back its view, left alone.
    bool ApplyHostValue(int hostIndex, int v, bool handedOver = false, bool send = true);
    // A value the controller delivers outside any block that a block already handed over, after
    // which the plug-in's value moved on (a later program): the host's second road, late, and
    // left alone (serialised).
    bool ControllerEchoesItsBlock(int hostIndex, int v);
    // The same, for a value the host set in block (HostChangeQueue::kNoBlock: outside any): a
    // block's program goes first, and the block's other values over it, in whatever order the
    // host set them.
    void TakeHostValue(int hostIndex, int v, juce::uint32 block, bool handedOver = false, bool send = true);
    // Runs load, which loads a program the host selected in block: the values the host set
    // earlier in that block are applied again over it, and sent again unless the block's own
    // events carried them after the program (send).
    template <typename Load>
    void LoadKeepingBlockValues(juce::uint32 block, Load&& load, bool send);
    // Once the values of the block of a program have set every value of the sound back as it was
    // before the program, they were the host's view of that sound handed back, not settings over
    // the program: the program is loaded again, whole, so that its number, name and sound agree.
    // Ardour 7 reopening a session hands back every value it saved in the block of a program
    // lane's first value.
    void ProgramOverViewHandedBack();
    // Every value of the sound is what it was before the program the host selected last.
    bool SoundAsBeforeProgram() const;
    // The block a host value set on the calling thread belongs to: the one the next processBlock
    // runs. Off the threads serialised with the message thread the host sets its values before
    // its block (the audio thread, whichever it is); on them only while the host processes this
    // instance there (Ardour's bounce runs it on its user-interface thread), not once another
    // thread has taken its blocks over or the host has stopped processing.
    juce::uint32 CurrentBlock(bool serialised) const;
    // The thread that ran this instance's latest block, while the host processes.
    std::atomic<ThreadToken::Value> m_ProcessingThread { ThreadToken::kNone };
    void EndProcessing();

    void UseSampleRate(int rate);
    // The clock takes the clock switch; the instrument's notes not yet collected are dropped.
    void ResetClockAndNotes();
    // The block's host MIDI: thru, program selections and the clock into m_BlockEvents.
    void ProcessInstrument(int numSamples, juce::MidiBuffer& midi);
    void RunClock(int numSamples, double sampleRate);
    // Effects of one host event at position: program selection, update codes for the screen.
    void HostEvent(const juce::uint8* data, int size, int position);
    void TakeInstrumentNotes(juce::MidiBuffer& midi, int numSamples);
    void CapturePosition();
    // Host program change at position: the bank and program are selected at once, their bank
    // select and program change join the block's events, and the message thread loads the program.
    void HostProgramSelect(int programNumber, int position);

    // ---- the host stream (InstrumentTimeline) ----------------------------------------------------
    // A host value on its way to the instrument with the block it was set for: staged by
    // setParameter, sent by the block's processBlock, or by the message thread when it applies
    // the value before any block has sent it. Packed block << 32 | sent bit | value; 0: none.
    std::array<std::atomic<juce::uint64>, kNumHostParameters> m_Staged {};
    std::atomic<bool> m_StagedAny { false };
    static constexpr juce::uint64 kStagedSent = 0x80000000u;
    static constexpr juce::uint64 kStagedValue = 0x3FFFFFFFu;
    static juce::uint64 Staged(juce::uint32 block, bool sent, int value)
    {
        return (static_cast<juce::uint64>(block) << 32) | (sent ? kStagedSent : 0u) | (static_cast<juce::uint32>(value) & kStagedValue);
    }
    void Stage(int hostIndex, int value, juce::uint32 block, bool sent);
    // The message thread takes the sending of a staged value no block has sent yet; true when it
    // is to send it itself. Never while the block it was set for is still to run: sent later from
    // here, it could follow what the next block queues (a program change after it).
    bool ClaimStaged(int hostIndex, int value, juce::uint32 block);
    // The block a value was staged for is still to come: the audio thread is processing, has not
    // finished that block, and was last busy less than kBlocksStalledMs ago.
    bool BlockWillSend(juce::uint32 block) const;
    bool BlocksStalled() const;
    static constexpr juce::uint32 kBlocksStalledMs = 250;
    // When the audio thread last staged a value or began a block (Time::getMillisecondCounter).
    std::atomic<juce::uint32> m_AudioBusyMs { 0 };
    // Appends what host parameter index at value sends the instrument (nothing for the latches).
    void AddHostValueEvents(juce::MidiBuffer& events, int hostIndex, int value, int position) const;
    // The staged values into the block's events: "Program No." first, the rest after the block's
    // last program change, or at its start; a program's block sends its values again after it.
    void AddStagedValues(juce::uint32 block);
    // A host value set off the host stream's threads goes to the instrument now, after the delay.
    void SendHostValueNow(int hostIndex, int value);
    // Host parameter 0-623 at what the host holds, with nothing of its own moved since: the host
    // passing back its view, neither applied nor sent.
    bool HostPassesBackItsView(int hostIndex, int value) const;
    // "Program No." set off the message thread: selected at once, like a program change in the
    // host's MIDI; its program is loaded by the message thread.
    void HostProgramNumber(int value, juce::uint32 block);
    // Values no block sent while the host does not process (or its blocks stalled), sent by the
    // message thread: controllers 624-881 and "Program No." as staged, parameters 0-617 while the
    // plug-in still holds them.
    void SendStagedValues();

    // The block's events for the instrument, room reserved at construction (audio thread).
    juce::MidiBuffer m_BlockEvents;
    juce::MidiBuffer m_BlockValueEvents;
    juce::MidiBuffer m_BlockOut;
    // Position of the block's last program change from the host's MIDI; -1: none (audio thread).
    int m_LastProgramAt = -1;
    // The audio thread's host automation and program changes on their way to the message thread.
    HostChangeQueue m_HostChanges;
    // What host calls from a thread other than the message thread hold (HostCallLock).
    HostCallLock::Shared m_HostCalls;
    // Set while ApplyHostChanges runs (serialised with the message thread).
    bool m_ApplyingHostChanges = false;
    // The audio block counted by processBlock (never kNoBlock), and the values the host set in
    // m_RecordedBlock so far (serialised).
    std::atomic<juce::uint32> m_Block { 1 };
    juce::uint32 m_RecordedBlock = HostChangeQueue::kNoBlock;
    std::bitset<kHostViewParameters> m_BlockSet;
    std::array<int, kHostViewParameters> m_BlockValues {};
    // Per host parameter 0-623: a value the host set on its controller outside any block, which
    // JUCE applies at once while the host does not play, packed with the block that was next then
    // (0: none). Ardour hands the same value again through that block's parameter changes (held
    // as long as the plug-in is deactivated), after whatever the plug-in did since: that second
    // delivery is the same setting, not a new one over a program picked after it.
    std::array<std::atomic<juce::uint64>, kHostViewParameters> m_ControllerSet {};
    static juce::uint64 ControllerSet(int v, juce::uint32 block)
    {
        return (static_cast<juce::uint64>(block) << 32) | static_cast<juce::uint32>(v);
    }
    // The edit buffer as it was before the program the host selected in m_ProgramBlock (kNoBlock:
    // none, or the program was loaded again) (serialised).
    juce::uint32 m_ProgramBlock = HostChangeQueue::kNoBlock;
    std::array<juce::uint8, Numbering::kProgramBytes> m_BeforeProgram {};
    // Host parameters 0-623 the host set through the audio thread alone, whose value the
    // controller's cache may not hold yet (serialised).
    std::bitset<kHostViewParameters> m_CacheBehind;
    // Host parameters 624-881 changed while the host could not be told (off its thread), and a
    // gesture whose end came there; the host-view pass on the host's thread tells them
    // (serialised).
    std::bitset<kNumHostParameters> m_ReportDue;
    std::atomic<bool> m_GestureEndDue { false };
    // The controller's cache of host parameter index takes what the host holds when it lies
    // further than half a step from it; true when it changed.
    bool SetCachedWithinHalfAStep(int index);
    // The controller's cache as the last pass on the host's thread left it (-1: not looked at
    // yet), and the parameters whose cache the host has set since to a value of its own that no
    // block has handed the processor yet: it is on its way, and a re-read would replace it with
    // the value it is about to change (serialised, host's thread).
    std::array<double, kHostViewParameters> m_CacheLeft;
    // A state the host reads or sets brings all of its view to the plug-in's, values on their
    // way included (serialised).
    bool m_ShowWholeView = false;
    std::bitset<kHostViewParameters> HostValuesOnTheirWay() const;
    void NoteCacheLeft();
    HostViewSync m_HostView;
    // Turns on the host's thread from the run loop its context offers, window or not: what the
    // host moved from elsewhere is shown to it there, as a host call there would.
    void HostLoopTurn();
    HostLoopTurns* const m_LoopTurns;
    // What the host moved, on its way to it as the audio thread's output parameter changes (a
    // host that takes no restart).
    HostOutputValues m_HostOutput;
    static_assert(HostOutputValues::kSize == kHostViewParameters);
    // Host calls under way that move values (serialised): the values they move are shown by the
    // outermost one when it ends, not reported.
    int m_HostMoving = 0;
    // The host moved values that are not shown yet: the audio thread's changes were applied, or
    // a host call came from a thread that may not touch the device state with the message thread
    // (unserialised); the beat shows them.
    std::atomic<bool> m_HostMoved { false };
    // Runs a host call that moves values: ShowHostValues when the outermost ends, unless show is
    // false (the beat then shows or reports what else moved).
    template <typename Call>
    void HostMoves(Call&& call, bool show = true);
    void SetCurrentHostProgram(int index);
    // Runs a host call that restores programs (a state, a program chunk) as a call that moves
    // values; when their names changed, the host is told that its program list changed.
    template <typename Restore>
    void HostRestores(Restore&& restore);
    // Runs a host call that may replace the sound; marks it for the instrument when it did, or
    // always.
    template <typename Call>
    void HostSetsSound(bool always, Call&& call);
    void LoadProgramChunk(const void* data, int sizeInBytes);
    void RestoreState(const void* data, int sizeInBytes);
    HostProgramList m_HostPrograms;
    HostController m_HostController;
    // What the plug-in told the host lately, to know it when the host hands it back.
    OwnReports m_OwnReports;
    ControllerEchoes m_ControllerEchoes;
    // A block was processed; a state was restored (the host's thread).
    std::atomic<bool> m_Processed { false };
    bool m_StateRestored = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TervixAudioProcessor)
};

template <typename Call>
void TervixAudioProcessor::HostMoves(Call&& call, bool show)
{
    ++m_HostMoving;
    call();
    if (--m_HostMoving == 0 && show)
        ShowHostValues();
}

template <typename Load>
void TervixAudioProcessor::LoadKeepingBlockValues(juce::uint32 block, Load&& load, bool send)
{
    // Every value of the block, as its events keep them over the program.
    std::bitset<kHostViewParameters> kept;
    if (block != HostChangeQueue::kNoBlock && block == m_RecordedBlock)
        kept = m_BlockSet;
    for (int id = 0; id < Numbering::kProgramBytes; ++id)
        m_BeforeProgram[static_cast<size_t>(id)] = static_cast<juce::uint8>(ValueOf(id));
    load();
    // A program that left the sound as it was (the one already held) has nothing to hand back.
    m_ProgramBlock = SoundAsBeforeProgram() ? HostChangeQueue::kNoBlock : block;
    for (int index = 0; index < kHostViewParameters; ++index)
        if (kept[static_cast<size_t>(index)] && m_State.m_HostToId[index] != Numbering::kProgramNumberId)
            ApplyHostValue(index, m_BlockValues[static_cast<size_t>(index)], true, send);
    if (kept.any())
        ProgramOverViewHandedBack();
}
