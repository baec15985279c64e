// Program-bank files (".p12b": program dumps one after another) loaded through the file dialog
// into a bank. A file without a program frame is rejected and changes nothing; whatever it holds,
// the bank stays 99 records and only the slots of its frames change.

#include "device/FileMan.h"
#include "device/MidiCntrState.h"
#include "device/programs/DSIProgBank.h"
#include "device/programs/DSIProgram.h"
#include "support/FuzzHarness.h"

#include <algorithm>
#include <vector>

namespace
{
MidiCntrState* state = nullptr;
FileMan* files = nullptr;
const juce::File* input = nullptr;
constexpr int kRecord = 1024;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzHarness::start();
    state = new MidiCntrState();
    files = new FileMan();
    input = &FuzzHarness::dialogChoice("fuzz-input.p12b");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzHarness::writeInput(*input, data, size);
    auto& bank = *state->m_Banks[0];
    const auto before = FuzzHarness::programDigests(*state);
    // Digest of the bank from slot k on.
    const auto from = [&](int k) {
        const size_t at = static_cast<size_t>(k) * kRecord;
        return FuzzHarness::digest(bank.m_Data.begin() + at, static_cast<size_t>(bank.m_Data.size()) - at);
    };
    std::vector<std::size_t> tails;
    for (int k = 0; k <= 99; ++k)
        tails.push_back(from(k));

    const bool accepted = files->Load_Program_Bank() && files->m_Program != nullptr;
    int frames = 0;
    if (accepted)
    {
        frames = files->m_Program->m_FrameCount;
        bank.AddPBankPackedData(files->m_Program->m_Data);
    }

    FuzzHarness::requireShapes(*state);
    const auto after = FuzzHarness::programDigests(*state);
    if (! accepted)
    {
        FuzzHarness::require(after == before, "a rejected file changes nothing");
        return 0;
    }
    FuzzHarness::require(frames > 0 && files->m_Program->m_Data.size() == frames * 1178, "whole frames only");
    FuzzHarness::require(std::equal(after.begin() + 1, after.end(), before.begin() + 1), "no other bank changes");
    const int changed = juce::jmin(frames, 99);
    FuzzHarness::require(from(changed) == tails[static_cast<size_t>(changed)], "only the slots of the file's frames change");
    return 0;
}
