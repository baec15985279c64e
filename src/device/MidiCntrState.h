#pragma once

// MidiCntrState is split over companion sources, one file per concern:
//   MidiCntrState.cpp           construction, start-up (InitializeMe), the data file, teardown
//   MidiCntrState_Host.cpp      host automation, program selection, sliders and latches, host queue
//   MidiCntrState_Input.cpp     MIDI input: controllers, NRPN, SysEx frames, dumps and requests
//   MidiCntrState_Output.cpp    device output: Send_PARAM, NRPN, notes, PROGRAM_MESSAGE
//   MidiCntrState_Params.cpp    the parameter map (SetAutoParam, Load_NRPNs)
//   MidiCntrState_PortFile.cpp  the port settings file
//   MidiCntrState_Ports.cpp     opening ports and the windows' named operations on them
//   MidiCntrState_Settings.cpp  the settings block, sync modes and whole-file helpers
//   MidiCntrState_Updates.cpp   update codes (the audio thread's queue too) and the listener lists

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <deque>
#include <atomic>
#include <functional>
#include <limits>
#include <memory>

#include "device/BankReceives.h"
#include "device/CableListener.h"
#include "device/programs/DSIProgBank.h"
#include "device/MidiCntrStateListener.h"
#include "device/stateListener.h"
#include "params/ParDes.h"
#include "device/HmsResor.h"
#include "device/ThreadToken.h"

class MIDI_PORTS_Control;
class BankTransferThread;

// The device-state model of the instrument.
class MidiCntrState : public juce::MidiInputCallback, public juce::ChangeBroadcaster, private juce::AsyncUpdater
{
public:
    // Gives the members their start values, runs start-up and loads the default program file.
    // startMidiInput false leaves a reopened input silent until StartMidiInput: the processor
    // starts it once its own construction has finished.
    explicit MidiCntrState(bool startMidiInput = true);
    void StartMidiInput();
    // Writes the settings block and the all-banks data file, then frees ports and banks.
    ~MidiCntrState() override;

    // ---- parameter map -------------------------------------------------------------------------
    void SetAutoParam();
    void Load_NRPNs();

    juce::StringArray m_ParName;
    juce::Array<juce::int16> m_ParMin;
    juce::Array<juce::int16> m_ParMax;
    juce::Array<juce::int16> m_ParType;
    juce::Array<juce::int16> m_ParGroup;
    juce::Array<int> m_IdToHost;
    juce::Array<int> m_HostToId;
    juce::Array<juce::int16> m_IdToNrpn;
    juce::Array<juce::int16> m_NrpnToId;
    // ---- end of parameter map ------------------------------------------------------------------

    // ---- start-up and the edit buffer ----------------------------------------------------------
    void InitializeMe();
    // Host code of this process, worked out once.
    static int getHostType();
    // Stores the low eight bits of value as byte id (0-1023) of the edit buffer.
    void Program_Param_Set(int id, int value);
    // Position of the first device named exactly name; -1 for none or a name under 3 characters.
    static int findSavedPort(const juce::Array<juce::MidiDeviceInfo>& devices, const juce::String& name);

    // ---- settings block and latency settings ---------------------------------------------------
    // mode 0 reads the block from its file, 1 writes it; false when the file was not written.
    bool ReadWriteIni(int mode);
    void SetSyncModes(int mode, juce::Array<int> delays);
    juce::MemoryBlock OpenFileM(juce::File file);
    // Replaces file by data; false (the old file kept) on failure or for no data.
    bool SaveFiles(juce::MemoryBlock& data, const juce::File& file);
    // Takes the delay mode and user delays from the block; hostCode 6 lets the saved mode apply.
    void LoadSyncModes(int hostCode);
    // The block is shared with the MIDI input thread: change and copy it only through these.
    void SetSettingsByte(int index, int value);
    juce::MemoryBlock GetSettings();

    // ---- update codes and listener lists -------------------------------------------------------
    void Internal_UpdInt(unsigned code);
    // Called with each code Internal_UpdInt posts on the message thread, after the listeners: the
    // processor tells the host at once what such a change moved. Set before the MIDI input starts.
    std::function<void(juce::uint32)> m_PostedOnMessageThread;
    // Called before the device state changes and sends a program of its own accord (a pick in
    // the window): the host's changes handed over earlier are applied first, in their order.
    std::function<void()> m_BeforeOwnChange;
    void Internal_NoteOff(int channel, int note);
    void Internal_ControlChange(int channel, int controller, int value);
    void KeyPlayCommand(int command, int type);
    // Every list changes under m_ListenerLock; an entry already there is not added again. A
    // listener removed is never called afterwards: removal waits for a walk in progress.
    void addCableListener(CableListener* listener);
    void removeCableListener(CableListener* listener);
    void addStateListener(stateListener* listener);
    void removeStateListener(stateListener* listener);
    void addUpdateListener(MidiCntrStateListener* listener);
    void removeUpdateListener(MidiCntrStateListener* listener);
    // The queued codes, oldest first (the audio thread's codes included); the queue is left
    // empty. Message thread.
    juce::Array<juce::uint32> TakeUpdateCodes();
    // The audio thread posts into a wait-free queue of its own. The host's audio callback names
    // its thread here on entry; posts from that thread then take no lock and call no listener.
    void SetAudioThread();
    // Message thread: moves the audio thread's codes into the update-code queue and tells the
    // update listeners when there were any.
    void DrainAudioCodes();
    static constexpr int kAudioCodeCapacity = 4096;
    // A copy of the cable listeners, the last registered first; the widgets that send performance
    // values themselves (touch sliders, XY pad) walk it.
    juce::Array<CableListener*> CableListenersLastFirst();

    // ---- port settings file --------------------------------------------------------------------
    // mode 0 reads the port settings strings, 1 writes them; false when a needed write failed.
    bool ReadWritePorts(int mode);
    bool SavePortStrings();

    // ---- device output -------------------------------------------------------------------------
    // One whole NRPN message now (the instrument's global settings are NRPN 1024 + their number).
    void SEND_NRPN_MAIN(int number, int value);
    // Parameter id (0-1023) as an NRPN message, leaving out what the instrument already holds;
    // delayMs above 0 holds it back that long (instrument edition).
    void Send_PARAM(int id, int value, int delayMs, double sampleRate);
    int get_OutputDelay();
    void Send_NoteOn_Message(int channel, int note, int velocity, bool = false, bool = false);
    void Send_NoteOff_Message(int channel, int note, bool = false, bool = false);
    // Selects program bank * 99 + program (0-791; above that the current one again) into the
    // edit buffer; optionally tells the cable listeners and the instrument.
    void PROGRAM_MESSAGE(int programNumber, bool sendToDevice, bool notifyListeners, bool = false, bool = false);
    // Loads program bank * 99 + program into the edit buffer and leaves the selection alone: the
    // audio thread selects the host's programs itself, and may have selected the next one by
    // the time this one is loaded. False when that slot holds none.
    bool LoadProgram(int bank, int program);
    // Bank select and program change for bank and program, now.
    void Send_ProgramSelect(int bank, int program);

    // ---- ports ---------------------------------------------------------------------------------
    // Opens the device of entry index of m_Ports' input (isInput) or output list; this state is
    // the callback of an input.
    void open_Device(bool isInput, int index);
    // ---- end of ports --------------------------------------------------------------------------

    // ---- the windows' operations (MidiCntrState_Ports.cpp) -------------------------------------
    // Named steps for what the windows do, so they need not reach into the port controller or
    // set members and settings bytes one by one. Message thread.
    // The devices of one direction as the system lists them now (none without a port controller).
    juce::Array<juce::MidiDeviceInfo> PortDevices(bool isInput);
    // The same listing, whose names the port controller keeps as its lists for the MIDI window.
    juce::Array<juce::MidiDeviceInfo> ListPorts(bool isInput);
    // Their names; the port controller keeps them as its lists for the MIDI window.
    juce::StringArray ListPortNames(bool isInput);
    // Position of the open port in the port controller's list (-1: none), and whether it is open.
    // The controller's list is the system's as it was at the last choice of a port.
    int OpenPortIndex(bool isInput) const;
    bool IsPortOpen(bool isInput) const;
    // The device of the open port (empty when none is open), wherever the system lists it now.
    juce::MidiDeviceInfo OpenPortDevice(bool isInput) const;
    // Opens the device with that identifier as the input or output and keeps its name for the
    // port file. The empty identifier is the choice "NONE": the name becomes "NONE" and the port
    // closes. An identifier no device has keeps the name and opens nothing (DropPort).
    void ChoosePort(bool isInput, const juce::String& identifier);
    // The input closes or no output stays selected; the port file's name is kept.
    void DropPort(bool isInput);
    // The switches, each saved with the settings block at once. The thru to the instrument is on
    // after every start (instrument edition), so it is not saved.
    void SetClockSend(bool on);
    void SetChannel(int channel);   // 1-16; others are ignored
    void SetThruToHost(bool on);
    void SetThruToDevice(bool on);
    // Whether a sound the host sets (a state, a host program) is sent on to the instrument.
    void SetSendHostSound(bool on);
    // The edit buffer's 1024 bytes (0 beyond its size), and as an edit-buffer dump (F0 01 2B 03,
    // packed record, F7: 1176 bytes).
    juce::Array<juce::uint8> EditBufferRecord() const;
    juce::Array<juce::uint8> EditBufferDump() const;
    // Sends that dump to the instrument, so it plays what the screen shows; nothing without an
    // open output.
    void SendEditBuffer();
    // Sends record to the instrument as a program dump into that slot (it stores it there);
    // nothing without an open output or for a slot outside the banks.
    void SendProgramDump(int bank, int program, const juce::Array<juce::uint8>& record);

    // Settings block bytes of the switches.
    static constexpr int kSettingsChannelByte = 6;
    static constexpr int kSettingsClockByte = 7;
    static constexpr int kSettingsThruToHostByte = 10;
    // 1 turns the sending of the host's sound off: a block written before the switch existed
    // holds 0 there, and so keeps it on.
    static constexpr int kSettingsHostSoundOffByte = 8;
    // ---- end of the windows' operations --------------------------------------------------------

    // ---- bank transfers (MidiCntrState_Transfers.cpp) -------------------------------------------
    // A bank transfer with the main window's overlay up: mode as m_TransferMode. A receive asks
    // the instrument for the first program of firstBank and follows the chain of its answers. A
    // transmit sends program dumps paced to the cable: mode 100 the current bank into firstBank,
    // 888 the user banks, 887 the factory banks, each into the same bank of the instrument;
    // progress comes as 0x17 codes, the end as 0x16. False (nothing started) for a transmit of
    // mode 100 without a current bank or for a bank outside 0-7. Message thread.
    bool StartBankTransfer(int mode, int firstBank, bool receive);
    // The transfer is over, finished or cancelled: overlay flags down, no mode. An answer to the
    // request in flight that comes later is stored in its slot only. Message thread.
    void CancelBankTransfer();
    // Why a transfer stopped on its own before its end (the value of update code 0x18).
    enum TransferStop
    {
        kStopNoAnswer = 1,   // a request went unanswered for m_TransferTimeoutMs
        kStopBadDump = 2,    // a dump named a bank or program the instrument does not have
        kStopNoOutput = 3,   // no MIDI output to send on
        kStopNoBank = 4      // a transmit of the current bank without one (the main window's)
    };
    // The cable's speed (a MIDI cable: 31,250 baud, ten bits a byte) and the transfer's timings.
    std::atomic<double> m_CableBytesPerSecond { 3125.0 };
    std::atomic<int> m_TransferTimeoutMs { 3000 };
    std::atomic<int> m_TransmitGapMs { 100 };
    // How long an answer to a cancelled request is still taken as that answer.
    static constexpr int kLateAnswerWindowMs = 5000;

    // ---- MIDI input ----------------------------------------------------------------------------
    void handleIncomingMidiMessage(juce::MidiInput* source, const juce::MidiMessage& message) override;
    void handlePartialSysexMessage(juce::MidiInput* source, const juce::uint8* data, int numBytes,
                                   double timestamp) override;
    void Receive_MIDI_PRG_NO(juce::uint8 bank, juce::uint8 program);
    void MIDIExclRec(juce::Array<juce::uint8> frame);
    // What the MIDI input received that changes the edit buffer, the banks or the globals
    // (System Exclusive frames, program changes) is applied on the message thread, which reads
    // them: a caller on the message thread applies at once, another thread queues and the
    // message loop applies. This applies the queue, oldest first, and says whether it applied
    // anything. Message thread, or a thread holding the message manager's lock (a serialised
    // host call).
    bool ApplyReceived();
    static constexpr int kReceivedCapacity = 2048;
    void Rec_Sound_Dump(juce::Array<juce::uint8> frame);
    void getPOLL();
    // type 5: program (bank, program); type 6: the edit buffer.
    void Dump_Request(int type, int bank, int program);
    void SEND_HOST_DISPLAY();
    void SEND_PROGRAM(bool toBank, int bank, int slot, juce::Array<juce::uint8> program);
    // Instrument edition: the host route for what the instrument plays (defined with the audio
    // callback).
    void SendVST3_Message(const juce::MidiMessage& message);

    // ---- host parameters (MidiCntrState_Host.cpp) ----------------------------------------------
    // Host automation of parameter id 0-1029: stores, sends (after the output delay in the
    // instrument edition) and posts its update code; the host is not told back. send false: the
    // host stream already carried it to the instrument.
    void HOST_PARAMETER_CHANGE(int id, int value, bool send = true);
    // Queues host parameter index (624-881) with value for the processor to report to the host.
    void Send_ParamVST3(int index, int value, int unused = 0);
    // "U 1: P 1 " + name ... "F 4: P 99 " + name for program number 0-791; empty otherwise.
    juce::String get_BankProgram_name(int programNumber);
    // Program number 0-791 becomes current and is sent; above 791 the current one again;
    // negative: none (bank and program -1).
    void Select_Program(int programNumber, bool send = true);
    // Id 1025-1027: remembers the value as sent, posts 0x1A and sends its controller (unless
    // send is false).
    void Send_Slider(int id, int value, bool send = true);
    // Id 1028-1029: sets the latch and posts 0x1B; nothing is sent.
    void Set_Latch(int id, int value);
    // The queued entries, oldest first; the queue is left empty.
    juce::Array<int> TakeHostParamEntries();

    // Host-parameter entries carry this bit, so they never pass for parameter-id entries (the
    // ids 624-881 and the host indexes 624-881 overlap).
    static constexpr int kHostParameterEntry = 0x40000000;
    static constexpr bool IsHostParameterEntry(int entry) { return (entry & kHostParameterEntry) != 0; }
    static constexpr int HostEntryIndex(int entry) { return (entry >> 16) & 0x3FFF; }
    static constexpr int HostEntryValue(int entry) { return entry & 0xFFFF; }
    static constexpr int MakeHostParameterEntry(int index, int value)
    {
        return kHostParameterEntry | (index & 0x3FFF) << 16 | (value & 0xFFFF);
    }
    // Millisecond counter at which the oldest note of m_HostMidi arrived; its stamps count from
    // here. Guarded by m_ListenerLock.
    juce::uint32 m_HostMidiBase = 0;
    // ---- end of host parameters ----------------------------------------------------------------

    // ---- members -------------------------------------------------------------------------------
    juce::Array<CableListener*> m_CableListeners;
    juce::Array<stateListener*> m_stateListeners;
    juce::Array<int> m_HostParamQueue;
    juce::MemoryBlock m_GlobalData;
    std::unique_ptr<MIDI_PORTS_Control> m_Ports;
    juce::StringArray m_PortNames;
    juce::Array<juce::uint8> m_SysexBuffer;

    // Performance controls.
    std::atomic<int> m_Slider1 { 0 };
    std::atomic<int> m_SliderPress { 0 };
    std::atomic<int> m_Slider2 { 0 };
    std::atomic<int> m_Latch1 { 0 };
    std::atomic<int> m_Latch2 { 0 };
    std::array<std::atomic<int>, 3> m_SentSliders {};

    ParDes m_ParDes;
    HmsResor m_Resor;
    // The knob film strip and the three indicator backgrounds, as the parameter controls read
    // them: the holder's own array, so there is one copy per processor.
    juce::Image (&m_KnobImages)[4] = m_Resor.m_KnobImages;

    juce::Array<juce::uint32> m_UpdateCodes;
    std::atomic<double> m_SampleRate { 44100.0 };
    std::atomic<int> m_DelayMode { 0 };
    // Six delays by sample-rate index, then the delay of mode 400; read by the audio thread.
    std::array<std::atomic<int>, 7> m_UserDelays {};
    std::atomic<int> m_RateIndex { 0 };
    bool m_SplashShown = false;
    std::atomic<int> m_DelaysSaved { 0 };
    std::atomic<bool> m_ClockSend { false };
    std::atomic<int> m_Channel { 1 };
    std::atomic<bool> m_ThruToHost { false };     // instrument edition only
    std::atomic<bool> m_ThruToDevice { false };   // instrument edition only
    std::atomic<bool> m_SendHostSound { true };

    // Bank transfers.
    std::atomic<bool> m_TransferDialog { false };
    std::atomic<bool> m_BankReceive { false };
    std::atomic<int> m_TransferMode { -1 };

    // Host program, keyboard and settings.
    std::atomic<int> m_HostProgram { -1 };
    int m_Octave = 2;
    int m_Velocity = 100;
    bool m_UseLoadedData = false;
    juce::MemoryBlock m_Settings;
    std::array<int, 4> m_MonitorArea {};   // x, y, w, h

    // Current program and NRPN state.
    std::atomic<int> m_Bank { 0 };
    std::atomic<int> m_Program { 0 };
    int m_TxNrpnId = -1;
    int m_TxDataMsb = 0;
    int m_TxDataLsb = 0;
    // m_TxDataLsb when the value the instrument holds is not known (ForgetSentValue): no remainder
    // of a value sent, negative ones included, is this.
    static constexpr int kSentValueUnknown = std::numeric_limits<int>::min();
    juce::uint8 m_RxNrpnLsb = 255;
    juce::uint8 m_RxNrpnMsb = 255;
    juce::uint8 m_RxDataMsb = 0;
    float m_KeyboardScale = 1.0f;

    // Banks and scan.
    juce::OwnedArray<Bank_Program> m_Banks;
    std::unique_ptr<Bank_Program> m_PresetBank;
    std::atomic<bool> m_ScanShown { false };
    std::atomic<bool> m_GlobalsReceived { false };

    // Window geometry kept across editor openings.
    struct Geometry
    {
        juce::int32 editorBounds[4] {};
        juce::int32 mainBounds[4] {};
        juce::int32 keyboardBounds[4] {};
        juce::int32 savedKeyboardHeight = 0;
        float editorScale = 0.0f;
        float keyboardScale = 0.0f;
        float savedEditorScale = 1.0f;
        float savedKeyboardScale = 0.0f;
    };
    Geometry m_Geometry;

    // Each lock guards its own step only and none is held while another is taken, except that
    // the listener lists are walked under m_ListenerLock (listeners only schedule work).
    juce::CriticalSection m_ListenerLock;
    juce::CriticalSection m_UpdateCodesLock;
    juce::CriticalSection m_HostParamLock;
    juce::MidiBuffer m_HostMidi;
    juce::Array<MidiCntrStateListener*> m_UpdateListeners;
    std::atomic<int> m_UpdateListenerCount { 0 }; // size of m_UpdateListeners, read without the lock
    // Update codes posted on the audio thread: one producer (the thread in SetAudioThread), one
    // consumer (the message thread); storage allocated at construction.
    juce::AbstractFifo m_AudioCodes { kAudioCodeCapacity };
    std::array<juce::uint32, kAudioCodeCapacity> m_AudioCodeStore {};
    std::atomic<ThreadToken::Value> m_AudioThread { ThreadToken::kNone };
    // Set while a thread writes into m_AudioCodes, so there is never a second producer.
    std::atomic<bool> m_AudioCodeWriting { false };

private:
    // False when the calling thread is not the audio thread (the code is then to be posted
    // the locked way).
    bool postFromAudioThread(juce::uint32 code);
    void postCode(juce::uint32 code);
    // Consumer side of m_AudioCodes; m_UpdateCodesLock held, message thread.
    void moveAudioCodesLocked();
    void notifyUpdateListeners();
    void notifyStateListeners();
    void LoadDefaultProgram();
    // The eight banks as an all-banks block.
    juce::MemoryBlock AllBanksBlock() const;
    // Merges this instance's changed slots into the data file as it is now.
    bool WriteDataFile();
    // The banks as they were loaded at start-up (or last written), as an all-banks block.
    juce::MemoryBlock m_LoadedBanks;

    // m_SettingsLock guards the bytes of m_Settings; m_SettingsFileLock serialises the writes of
    // its file (taken first, then the block is copied under m_SettingsLock).
    juce::CriticalSection m_SettingsLock;
    juce::CriticalSection m_SettingsFileLock;

    // ---- device output and MIDI input: internals ------------------------------------------------
    void SendNow(const juce::MidiBuffer& buffer);
    void SendNow(const juce::MidiMessage& message);
    // One System Exclusive frame, whole, now.
    void SendFrame(const juce::Array<juce::uint8>& frame);
    // The instrument's parameter values may have changed by another road than Send_PARAM (a
    // program, a dump, its own panel): the next Send_PARAM sends its value again even where it
    // repeats the last one. The registers still hold what was sent, so that is controller 38 alone.
    void ForgetSentValue();
    bool isDeviceSlot(int bank, int program) const;
    // Edit buffer = count bytes (0 after them); a bank slot = at most one record. Both in place.
    void SetEditBuffer(const juce::uint8* bytes, int count);
    void StoreInBank(int bank, int program, const juce::uint8* bytes, int count);
    void AssembleSysex(const juce::uint8* bytes, int size, bool startsFrame);
    void ReceiveController(int number, juce::uint8 value);
    void ReceiveGlobals(const juce::Array<juce::uint8>& frame);
    void SendRequest(std::initializer_list<juce::uint8> bytes);
    // Hands bytes (a System Exclusive frame, or C0 bank program) to the message thread; a full
    // queue drops them rather than grow without bound.
    void HandOver(juce::Array<juce::uint8> bytes);
    struct Received
    {
        juce::Array<juce::uint8> bytes;
        double arrivedMs;
        bool duringOtherReceive = false;   // another instance's receive ran when it arrived
    };
    void ApplyReceivedItem(const Received& item);
    void handleAsyncUpdate() override;
    juce::CriticalSection m_ReceivedLock;
    std::deque<Received> m_Received;        // guarded by m_ReceivedLock
    bool m_ApplyingReceived = false;        // message thread
    // When the item being applied arrived (0 outside ApplyReceivedItem): a busy message thread does
    // not make an answer late. Message thread.
    double m_AppliedArrivedMs = 0.0;
    bool m_AppliedDuringOtherReceive = false;

    // The rest of the NRPN send state, kept with m_TxNrpnId inside the port controller's send step:
    // the channel and port epoch of the message it describes, and when the last delayed parameter
    // message arrives (millisecond counter).
    juce::MidiBuffer m_TxBuffer;
    int m_TxChannel = 0;
    juce::uint32 m_TxEpoch = 0;
    double m_TxDelayedUntil = std::numeric_limits<double>::lowest();
    // The bank whose first program a receive last asked for (-1 before that), -2 once the receive
    // has ended: a dump that comes then carries nothing on.
    std::atomic<int> m_ReceiveBank { -1 };

    // ---- bank transfers: internals ---------------------------------------------------------------
    // One key per instrument slot, the form every slot field below holds: bank << 8 | program.
    static int SlotKey(int bank, int program) { return bank << 8 | program; }
    // The slot of the receive's request awaiting its answer, -1 for none, and when it
    // was sent (millisecond counter).
    std::atomic<int> m_RequestInFlight { -1 };
    std::atomic<double> m_RequestSentMs { 0.0 };
    // The slot of the last program dump the input received, set when it arrives (-1 since the
    // last request): it answers the request in flight whichever slot it names, also while it
    // waits for the message thread.
    std::atomic<int> m_AnswerArrived { -1 };
    // The slot of a request cancelled in flight and until when its answer is expected.
    std::atomic<int> m_LateAnswer { -1 };
    std::atomic<double> m_LateAnswerUntilMs { 0.0 };
    // The running transfer has stopped on its own (its overlay is still up).
    std::atomic<bool> m_TransferStopped { false };
    // This instance among the process's receives: the dumps another one asked for are stored only.
    BankReceives::Entry m_ReceiveEntry { m_BankReceive };
    // The program dump of that slot being applied belongs to another instance's receive: one runs
    // or asked for that slot lately, and it is not the answer this instance's receive waits for.
    bool IsOtherReceiveDump(int bank, int program) const;
    // Any thread: the transfer stops on its own (no more requests or dumps, received dumps no
    // longer go into the banks); the overlay, still up, is told why.
    void StopTransfer(TransferStop reason);
    void ExpectLateAnswer();
    // True when frame is the late answer: then it has been stored in its slot.
    bool TakeLateAnswer(int bank, int program, const juce::uint8* record);
    int ReceiveWatchStep();
    int TransmitStep();
    std::unique_ptr<BankTransferThread> m_TransferThread;
    // The transmit's dumps with their target slots (bank << 8 | program), and the next to send;
    // written before the thread starts, then the thread's own.
    juce::Array<juce::Array<juce::uint8>> m_TransmitDumps;
    juce::Array<int> m_TransmitSlots;
    int m_TransmitNext = 0;
    // ---- end of device output and MIDI input ----------------------------------------------------

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MidiCntrState)
};
