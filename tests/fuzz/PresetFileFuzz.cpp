// Preset files loaded on the preset bank page through its LOAD menu: each input is chosen in the
// file dialog once as a preset bank file (".fxb", the 99 host programs) and once as a preset file
// (".fxp", the current host program). A rejected file changes nothing: not the programs, their
// names, the edit buffer, the current host program, nor what the host is told. An accepted one
// leaves 99 programs of 1024 bytes holding exactly what the file held where it goes, and tells the
// host its program list changed.

#include "device/programs/DSIProgBank.h"
#include "device/programs/ProgramFormat.h"
#include "library/Plugin_Bank.h"
#include "plugin/PluginProcessor.h"
#include "support/FuzzHarness.h"
#include "support/ProgramChangeLog.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace
{
namespace PF = ProgramFormat;

TervixAudioProcessor* processor = nullptr;
Plugin_Bank* page = nullptr;
const juce::File* input = nullptr;

// What the host hears about its programs.
ProgramChangeLog* notices = nullptr;

Bank_Program& presets() { return *processor->m_State.m_PresetBank; }

// Digests of the preset bank before and after host program k.
std::pair<std::size_t, std::size_t> aroundSlot(int k)
{
    const auto* bytes = presets().m_Data.begin();
    const size_t slot = static_cast<size_t>(k) * PF::kRecordSize, end = static_cast<size_t>(presets().m_Data.size());
    return { FuzzHarness::digest(bytes, slot),
             FuzzHarness::digest(bytes + slot + PF::kRecordSize, end - slot - PF::kRecordSize) };
}

bool startsWith(const std::uint8_t* data, std::size_t size, const juce::String& header)
{
    const auto text = header.toStdString();
    return size >= text.size() && std::memcmp(data, text.data(), text.size()) == 0;
}

// What holds whatever the file: the shapes, 99 host programs, every name readable by the host.
void requireShapes()
{
    processor->m_State.TakeUpdateCodes();
    FuzzHarness::requireShapes(processor->m_State);
    FuzzHarness::require(processor->getNumPrograms() == PF::kSlots, "the host sees 99 programs");
    for (int k = 0; k < PF::kSlots; ++k)
        FuzzHarness::require(processor->getProgramName(k).length() <= PF::kNameLength, "a name fits its field");
}

void loadAsPresetBank(const std::uint8_t* data, std::size_t size)
{
    const int host = processor->m_State.m_HostProgram.load();
    const auto before = FuzzHarness::programDigests(processor->m_State);
    const int told = notices->programChanges;

    page->Load_Choice(Plugin_Bank::kLoadPresetBank);

    requireShapes();
    const auto after = FuzzHarness::programDigests(processor->m_State);
    FuzzHarness::require(processor->m_State.m_HostProgram.load() == host, "a bank file keeps the host program");
    FuzzHarness::require(after.back() == before.back(), "a bank file keeps the edit buffer");
    FuzzHarness::require(std::equal(after.begin(), after.begin() + PF::kDeviceBanks, before.begin()),
                         "no device bank changes");
    if (notices->programChanges == told)
    {
        FuzzHarness::require(after == before, "a rejected bank file changes nothing");
        return;
    }
    const auto header = processor->Header_Bank();
    FuzzHarness::require(size >= static_cast<size_t>(header.length() + PF::kBankSize) && startsWith(data, size, header),
                         "only a bank file of ours is taken");
    FuzzHarness::require(std::memcmp(presets().m_Data.begin(), data + header.length(), PF::kBankSize) == 0,
                         "the file's 99 programs become the host programs");
}

void loadAsPreset(const std::uint8_t* data, std::size_t size)
{
    // The host program the file goes to, from the input itself: -1 (none chosen yet) to 99 (one
    // beyond the bank, as a host may store).
    const int host = static_cast<int>(FuzzHarness::digest(data, size) % (PF::kSlots + 2)) - 1;
    processor->m_State.m_HostProgram = host;
    const int slot = juce::jlimit(0, PF::kSlots - 1, host);
    const auto before = FuzzHarness::programDigests(processor->m_State);
    const auto aroundBefore = aroundSlot(slot);
    const int told = notices->programChanges;

    page->Load_Choice(Plugin_Bank::kLoadPreset);

    requireShapes();
    const auto after = FuzzHarness::programDigests(processor->m_State);
    FuzzHarness::require(std::equal(after.begin(), after.begin() + PF::kDeviceBanks, before.begin()),
                         "no device bank changes");
    if (notices->programChanges == told)
    {
        FuzzHarness::require(after == before, "a rejected preset file changes nothing");
        FuzzHarness::require(processor->m_State.m_HostProgram.load() == host, "a rejected preset file keeps the host program");
        return;
    }
    const auto header = processor->Header_Patch();
    FuzzHarness::require(size >= static_cast<size_t>(TervixAudioProcessor::kProgramChunkSize)
                             && startsWith(data, size, header),
                         "only a preset file of ours is taken");
    FuzzHarness::require(processor->m_State.m_HostProgram.load() == slot, "the preset goes to the current host program");
    const auto* program = data + header.length();
    FuzzHarness::require(std::memcmp(presets().m_Data.begin() + slot * PF::kRecordSize, program, PF::kRecordSize) == 0,
                         "the file's program becomes the current host program");
    FuzzHarness::require(std::memcmp(presets().m_Patch.begin(), program, PF::kRecordSize) == 0,
                         "the file's program becomes the edit buffer");
    FuzzHarness::require(aroundSlot(slot) == aroundBefore, "no other host program changes");
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzHarness::start();
    processor = new TervixAudioProcessor();
    notices = new ProgramChangeLog();
    processor->addListener(notices);
    page = new Plugin_Bank(processor);
    input = &FuzzHarness::dialogChoice("fuzz-input.fxp");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzHarness::writeInput(*input, data, size);
    loadAsPresetBank(data, size);
    loadAsPreset(data, size);
    return 0;
}
