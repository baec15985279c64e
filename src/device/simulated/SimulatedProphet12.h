#pragma once

#include "device/simulated/MidiStreamAssembler.h"
#include "device/simulated/VirtualMidiDevice.h"
#include "params/Numbering.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <array>
#include <atomic>
#include <memory>

class Bank_Program;

// A Prophet 12 Module on a virtual MIDI device, as the plug-in meets the instrument: it answers
// the program, edit buffer and global requests with dumps, applies NRPN edits (CC 99, 98, 6, 38,
// kept per channel) to its edit buffer and, from number 1024 on, to its globals, loads a slot on
// CC 32 and program change, and stores the program and edit buffer dumps it receives. It listens
// on every channel. Its memory starts from the built-in factory data. Thread-safe.
class SimulatedProphet12 : private juce::MidiInputCallback
{
public:
    static constexpr const char* kPortName = "Simulated Prophet 12 Module";
    static constexpr double kDinBytesPerSecond = 3125.0; // 31,250 baud, ten bits a byte
    static constexpr int kBanks = Numbering::kBanks;
    static constexpr int kPrograms = Numbering::kSlots;
    static constexpr juce::uint8 kModuleId = Numbering::kModuleId;

    // How the instrument behaves; tests change it to meet the plug-in with slow, late, wrong or
    // broken answers.
    struct Options
    {
        double bytesPerSecond = 0.0;     // both directions; kDinBytesPerSecond is a MIDI cable
        int answerDelayMs = 0;           // answers start this late
        bool answerNever = false;        // requests are ignored
        juce::uint8 deviceId = kModuleId; // device byte of every dump sent (0x2A: the keyboard)
        int lengthChange = 0;            // dumps lose (< 0) or gain (> 0) bytes just before F7
        int bankByte = -1;               // program dumps carry this bank byte (-1: the real one)
        int programByte = -1;            // and this program byte
        int splitParts = 1;              // each dump goes out in this many pieces
        int globalCount = 26;            // global parameters held and dumped
    };

    // Something that went over the cable: a complete message from the plug-in as it arrived, or a
    // dump of the instrument once its last byte was through.
    struct LogEntry
    {
        bool isAnswer = false;
        juce::MidiMessage message;
    };

    // Takes the device side of device.
    explicit SimulatedProphet12(VirtualMidiDevice::Ptr device);
    ~SimulatedProphet12() override;

    VirtualMidiDevice& getDevice() noexcept { return *m_Device; }
    void setOptions(const Options& options);
    Options getOptions() const;

    // Memory. Records are 1024 bytes; a slot outside the banks reads empty and takes nothing.
    juce::Array<juce::uint8> getEditBuffer() const;
    void setEditBuffer(const juce::Array<juce::uint8>& record);
    juce::Array<juce::uint8> getProgram(int bank, int program) const;
    void setProgram(int bank, int program, const juce::Array<juce::uint8>& record);
    juce::Array<juce::uint8> getGlobals() const;
    void setGlobal(int index, int value);
    int getCurrentBank() const;
    int getCurrentProgram() const;

    juce::Array<LogEntry> getLog() const;
    // From now on, every message received is also appended to file as a line: the time (the
    // high-resolution millisecond counter) and the bytes in hex. Written on the receiving cable's
    // thread, for a test driver outside the process to read. Once only; false if the file cannot
    // be opened or a file is already set.
    bool logReceivedTo(const juce::File& file);
    // The System Exclusive messages received from the plug-in, in order.
    juce::Array<juce::MidiMessage> getReceivedSysex() const;
    void clearLog();

    // Front-panel traffic, channel 1-16. An NRPN edit or a program change also changes the
    // instrument's own memory, as turning a knob or picking a program there does.
    void sendNrpn(int channel, int number, int value);
    void sendProgramChange(int channel, int bank, int program);
    void sendNote(int channel, int note, int velocity); // velocity 0: note-off
    void sendController(int channel, int controller, int value);
    // Any bytes, unchecked, as one piece.
    void sendRaw(const void* data, int size);

    // Waits until both directions of the device are idle; false on timeout.
    bool waitUntilIdle(int timeoutMs) const;

    // Dump frames (record bytes missing from record count as 0).
    static juce::Array<juce::uint8> makeProgramDump(juce::uint8 deviceId, int bank, int program,
                                                    const juce::Array<juce::uint8>& record);
    static juce::Array<juce::uint8> makeEditBufferDump(juce::uint8 deviceId, const juce::Array<juce::uint8>& record);

private:
    struct Registers
    {
        int numberMsb = 127;
        int numberLsb = 127;
        int dataMsb = 0;
        int bankSelect = 0;
    };
    struct SharedLog;

    void receive(const juce::uint8* data, int size);
    void handleIncomingMidiMessage(juce::MidiInput*, const juce::MidiMessage& message) override;
    void handleChannelMessage(const juce::MidiMessage& message);
    void handleSysex(const juce::uint8* frame, int size);
    void answer(juce::Array<juce::uint8> frame, bool isProgramDump);

    // m_Lock held by the callers.
    void applyNrpn(int number, int value);
    bool loadSlot(int bank, int program);
    juce::uint8* slot(int bank, int program) const;

    VirtualMidiDevice::Ptr m_Device;
    MidiStreamAssembler m_Assembler; // the receiving cable's thread only

    mutable juce::CriticalSection m_Lock;
    Options m_Options;
    juce::OwnedArray<Bank_Program> m_Banks;
    juce::Array<juce::uint8> m_EditBuffer;
    juce::Array<juce::uint8> m_Globals;
    std::array<Registers, 16> m_Registers {};
    int m_CurrentBank = 0;
    int m_CurrentProgram = 0;
    std::shared_ptr<SharedLog> m_Log; // shared with answers still on the cable
    std::atomic<int> m_ReceivedFile { -1 };

    JUCE_DECLARE_NON_COPYABLE(SimulatedProphet12)
};
