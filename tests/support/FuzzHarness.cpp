#include "support/FuzzHarness.h"

#include "device/FileMan.h"
#include "device/programs/ProgramFormat.h"
#include "support/TempHome.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string_view>

namespace
{
// Kept reachable for the life of the process, so the leak check at exit does not count them.
TempHome* home = nullptr;
juce::ScopedJuceInitialiser_GUI* juceRunning = nullptr;
RecordingMidiBackend* recording = nullptr;
}

void FuzzHarness::start()
{
    if (juceRunning != nullptr)
        return;
    home = new TempHome();
    std::atexit([] { home->folder().deleteRecursively(); });
    // As in the tests' main: without an application instance JUCE would install no X error handler.
    juce::JUCEApplicationBase::createInstance = []() -> juce::JUCEApplicationBase* { return nullptr; };
    juceRunning = new juce::ScopedJuceInitialiser_GUI();
    recording = new RecordingMidiBackend();
    recording->devices.add(juce::MidiDeviceInfo("Prophet 12 Module", "prophet"));
    MidiPortBackend::setCurrent(recording);
}

RecordingMidiBackend& FuzzHarness::backend() { return *recording; }

void FuzzHarness::require(bool ok, const char* what)
{
    if (ok)
        return;
    std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
    std::abort();
}

void FuzzHarness::requireShapes(const MidiCntrState& state)
{
    namespace PF = ProgramFormat;
    require(state.m_Banks.size() == PF::kDeviceBanks, "eight device banks");
    for (const auto* bank : state.m_Banks)
        require(bank->m_Data.size() == PF::kSlots * PF::kRecordSize, "a device bank holds 99 records");
    require(state.m_PresetBank != nullptr && state.m_PresetBank->m_Data.size() == PF::kSlots * PF::kRecordSize,
            "the preset bank holds 99 records");
    require(state.m_PresetBank->m_Patch.size() == PF::kRecordSize, "the edit buffer holds one record");
}

std::size_t FuzzHarness::digest(const juce::uint8* bytes, std::size_t size)
{
    return std::hash<std::string_view>()(std::string_view(reinterpret_cast<const char*>(bytes), size));
}

std::vector<std::size_t> FuzzHarness::programDigests(const MidiCntrState& state)
{
    const auto of = [](const juce::Array<juce::uint8>& data) { return digest(data.begin(), static_cast<size_t>(data.size())); };
    std::vector<std::size_t> all;
    for (const auto* bank : state.m_Banks)
        all.push_back(of(bank->m_Data));
    if (state.m_PresetBank != nullptr)
    {
        all.push_back(of(state.m_PresetBank->m_Data));
        all.push_back(of(state.m_PresetBank->m_Patch));
    }
    return all;
}

const juce::File& FuzzHarness::dialogChoice(const juce::String& name)
{
    // In this process's own folder: two runs at once (two clones, or libFuzzer's -jobs) would
    // otherwise write each other's inputs into one file between the write and the load.
    static const juce::File chosen = home->folder().getChildFile(name);
    FileMan::setDialogRunner([](const FileMan::DialogRequest&, juce::File& file) {
        file = chosen;
        return true;
    });
    return chosen;
}

void FuzzHarness::writeInput(const juce::File& file, const std::uint8_t* data, std::size_t size)
{
    // An empty input stays an empty file (replaceWithData would delete it).
    file.getParentDirectory().createDirectory();
    juce::FileOutputStream out(file);
    require(out.openedOk() && out.setPosition(0) && out.truncate().wasOk() && out.write(data, size),
            "the input file is written");
}
