// The settings block file ("vi12setngsV2.dat") as a starting instance reads it. A file shorter
// than the block is not used: the instance starts as with no file. A longer one is the block; the
// channel, the delays and the delay mode taken from it are always usable.

#include "device/FileMan.h"
#include "device/MidiCntrState.h"
#include "support/FuzzHarness.h"

#include <cstring>

namespace
{
constexpr size_t kBlock = 400;
juce::MemoryBlock* unsetBlock = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzHarness::start();
    FileMan::SettingsBlockFile().deleteFile();
    MidiCntrState fresh;
    unsetBlock = new juce::MemoryBlock(fresh.GetSettings());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto file = FileMan::SettingsBlockFile();
    FuzzHarness::writeInput(file, data, size);
    {
        MidiCntrState state;
        FuzzHarness::requireShapes(state);
        const auto block = state.GetSettings();
        FuzzHarness::require(block.getSize() >= kBlock, "the block is whole");
        FuzzHarness::require(state.m_Channel >= 1 && state.m_Channel <= 16, "the channel is 1-16");
        FuzzHarness::require(state.m_DelayMode >= 0, "the delay mode is not negative");
        for (const auto& delay : state.m_UserDelays)
            FuzzHarness::require(delay >= 0, "no delay is negative");
        if (size < kBlock)
            FuzzHarness::require(block == *unsetBlock, "a short file is not used");
        else
            FuzzHarness::require(block.getSize() == size && std::memcmp(block.begin(), data, 6) == 0,
                                 "a whole file is the block");
    }
    // Written back whole at the end.
    FuzzHarness::require(file.getSize() >= static_cast<juce::int64>(kBlock), "the block is written back whole");
    return 0;
}
