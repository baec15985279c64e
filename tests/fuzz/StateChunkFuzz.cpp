// The host's state chunk (a project's saved state, also the contents of a ".fxb" preset bank)
// given to setStateInformation. A chunk too short for the 99 programs changes nothing; any other
// becomes the 99 host programs, and the banks keep their shape either way.

#include "plugin/PluginProcessor.h"
#include "support/FuzzHarness.h"

#include <cstring>

namespace
{
TervixAudioProcessor* processor = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzHarness::start();
    processor = new TervixAudioProcessor();
    // The first chunk of a new instance also stores the edit buffer as host program 0; from then
    // on taking a chunk changes nothing.
    juce::MemoryBlock first;
    processor->getStateInformation(first);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto& state = processor->m_State;
    juce::MemoryBlock before;
    processor->getStateInformation(before);
    const auto programsBefore = FuzzHarness::programDigests(state);

    const int sizeInBytes = static_cast<int>(size);
    processor->setStateInformation(data, sizeInBytes);
    state.TakeUpdateCodes();

    FuzzHarness::requireShapes(state);
    const int hostProgram = processor->getCurrentProgram();
    FuzzHarness::require(hostProgram >= 0 && hostProgram < TervixAudioProcessor::kNumPrograms,
                         "the host program is one of the 99");

    juce::MemoryBlock after;
    processor->getStateInformation(after);
    FuzzHarness::require(after.getSize() == static_cast<size_t>(TervixAudioProcessor::kStateSize),
                         "the state chunk keeps its size");
    if (sizeInBytes < TervixAudioProcessor::kBankChunkMinimum)
    {
        FuzzHarness::require(after == before && FuzzHarness::programDigests(state) == programsBefore,
                             "a rejected chunk changes nothing");
        return 0;
    }
    constexpr size_t header = 29, programs = 99 * 1024;
    FuzzHarness::require(std::memcmp(static_cast<const char*>(after.getData()) + header, data + header, programs) == 0,
                         "the chunk's programs become the host programs");
    return 0;
}
