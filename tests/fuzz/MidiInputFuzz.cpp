// The instrument's MIDI input: the bytes cut into pieces of random length and handed to the
// device state as the ports do (through the port's assembler: complete messages and the partial
// System Exclusive reports), or each piece as a message of its own, as some system inputs report
// them. Covers SysEx and NRPN assembly, program and bank selection, dumps with and without a bank
// receive running, in either edition.
//
// Input: flags, split seed, receive scope, then the MIDI bytes.

#include "device/MIDI_PORTS_Control.h"
#include "device/MidiCntrState.h"
#include "device/simulated/MidiStreamAssembler.h"
#include "plugin/PluginProcessor.h"
#include "support/FuzzHarness.h"
#include "support/TestEdition.h"

#include <cstring>

namespace
{
TervixAudioProcessor* processor = nullptr;
MidiStreamAssembler* assembler = nullptr;

constexpr int kReceiveScopes[] = { 777, 778, 0, 3, 5, 7 };

// True when no byte of the stream can select or change stored data: no controller or program
// change status, no start of System Exclusive.
bool inert(const juce::uint8* bytes, int size)
{
    for (int i = 0; i < size; ++i)
        if ((bytes[i] >= 0xB0 && bytes[i] <= 0xCF) || bytes[i] == 0xF0)
            return false;
    return true;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzHarness::start();
    processor = new TervixAudioProcessor();
    auto& state = processor->m_State;
    state.m_Ports->updateDeviceList(false);
    state.open_Device(false, 0);
    FuzzHarness::require(state.m_Ports->m_OutOpen.load(), "the instrument's output opens");
    assembler = new MidiStreamAssembler();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3)
        return 0;
    auto& state = processor->m_State;
    const int flags = data[0];
    juce::Random split(data[1]);
    const auto* bytes = reinterpret_cast<const juce::uint8*>(data + 3);
    const int count = static_cast<int>(size - 3);

    setTestControlEdition((flags & 1) != 0);
    assembler->reset();
    state.m_SysexBuffer.clearQuick();
    const auto before = FuzzHarness::programDigests(state);
    const int bank = state.m_Bank, program = state.m_Program;
    if ((flags & 2) != 0)
        state.StartBankTransfer(kReceiveScopes[data[2] % std::size(kReceiveScopes)], data[2] % 8, true);

    const bool asMessages = (flags & 4) != 0;
    // Pieces of 1 byte, a few bytes, a USB packet's worth or whole dumps.
    const int longest[] = { 1, 3, 64, 1200 };
    for (int at = 0; at < count;)
    {
        const int piece = juce::jmin(count - at, 1 + split.nextInt(longest[split.nextInt(4)]));
        if (! asMessages)
            assembler->push(bytes + at, piece, 0.0, state);
        else if (split.nextInt(8) == 0)
            state.handlePartialSysexMessage(nullptr, bytes + at, piece, 0.0);
        else
            state.handleIncomingMidiMessage(nullptr, juce::MidiMessage(bytes + at, piece, 0.0));
        at += piece;
    }

    // What the message thread would do next: the instrument's NRPN edits applied, codes taken.
    processor->changeListenerCallback(&state);
    state.TakeUpdateCodes();
    state.TakeHostParamEntries();
    state.CancelBankTransfer();
    {
        const juce::ScopedLock sl(state.m_ListenerLock);
        state.m_HostMidi.clear();
    }
    FuzzHarness::backend().clearRecords();

    FuzzHarness::requireShapes(state);
    FuzzHarness::require(state.m_Bank >= 0 && state.m_Bank < 8 && state.m_Program >= 0 && state.m_Program < 99,
                         "the current program is a slot of the instrument");
    if (inert(bytes, count))
    {
        FuzzHarness::require(FuzzHarness::programDigests(state) == before, "a stream without edits changes no program");
        FuzzHarness::require(state.m_Bank == bank && state.m_Program == program, "a stream without edits selects nothing");
    }
    return 0;
}
