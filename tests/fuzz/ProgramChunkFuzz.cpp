// The host's program chunk (one host program, also the contents of a ".fxp" preset) given to
// setCurrentProgramStateInformation. A chunk too short for its program changes nothing; any other
// replaces the current host program and the edit buffer, and no other program.
//
// Input: the host program the chunk is for, then the chunk.

#include "plugin/PluginProcessor.h"
#include "support/FuzzHarness.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace
{
TervixAudioProcessor* processor = nullptr;
constexpr int kRecord = 1024;
constexpr int kHeader = 33;

// Digests of the preset bank before and after the slot of host program k.
std::pair<std::size_t, std::size_t> aroundSlot(const Bank_Program& bank, int k)
{
    const auto* bytes = bank.m_Data.begin();
    const size_t slot = static_cast<size_t>(k) * kRecord, end = static_cast<size_t>(bank.m_Data.size());
    return { FuzzHarness::digest(bytes, slot), FuzzHarness::digest(bytes + slot + kRecord, end - slot - kRecord) };
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzHarness::start();
    processor = new TervixAudioProcessor();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    auto& state = processor->m_State;
    processor->setCurrentProgram(data[0] % TervixAudioProcessor::kNumPrograms);
    const int current = processor->getCurrentProgram();
    state.TakeUpdateCodes();
    const auto before = FuzzHarness::programDigests(state);
    const auto aroundBefore = aroundSlot(*state.m_PresetBank, current);

    const int chunkSize = static_cast<int>(size - 1);
    processor->setCurrentProgramStateInformation(data + 1, chunkSize);
    state.TakeUpdateCodes();

    FuzzHarness::requireShapes(state);
    FuzzHarness::require(processor->getCurrentProgram() == current, "the host program stays");
    const auto after = FuzzHarness::programDigests(state);
    if (chunkSize < TervixAudioProcessor::kProgramChunkSize)
    {
        FuzzHarness::require(after == before, "a rejected chunk changes nothing");
        return 0;
    }

    const auto* chunkProgram = data + 1 + kHeader;
    FuzzHarness::require(std::memcmp(state.m_PresetBank->m_Data.begin() + current * kRecord, chunkProgram, kRecord) == 0,
                         "the chunk's program becomes the current host program");
    FuzzHarness::require(std::memcmp(state.m_PresetBank->m_Patch.begin(), chunkProgram, kRecord) == 0,
                         "the chunk's program becomes the edit buffer");
    FuzzHarness::require(std::equal(after.begin(), after.begin() + 8, before.begin()), "no device bank changes");
    FuzzHarness::require(aroundSlot(*state.m_PresetBank, current) == aroundBefore, "no other host program changes");
    return 0;
}
