#pragma once

// What every fuzz target stands on: a sandboxed settings folder, a running JUCE, the recording
// port backend with the instrument's port listed, and checks that end the run with the input kept.

#include "device/MidiCntrState.h"
#include "support/RecordingMidiBackend.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace FuzzHarness
{
// Once per process, from LLVMFuzzerInitialize: HOME in a fresh folder (removed at exit), JUCE's
// message manager on this thread, the recording backend current.
void start();
RecordingMidiBackend& backend();

// Fails the run (abort: libFuzzer keeps the input) with what when ok is false.
void require(bool ok, const char* what);

// The eight device banks and the preset bank hold 99 records, the edit buffer one.
void requireShapes(const MidiCntrState& state);

// A digest of size bytes (a whole state's programs are too large to copy for every input).
std::size_t digest(const juce::uint8* bytes, std::size_t size);
// Digests of what the device state keeps of programs: the eight banks, the preset bank, the edit
// buffer, in that order.
std::vector<std::size_t> programDigests(const MidiCntrState& state);

// The file every open dialog of the device's FileMan chooses from now on (in the process's own
// folder, named name); a target writes each input into it.
const juce::File& dialogChoice(const juce::String& name);

// Replaces file by the input's bytes.
void writeInput(const juce::File& file, const std::uint8_t* data, std::size_t size);
} // namespace FuzzHarness
