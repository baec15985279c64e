#include "plugin/PluginProcessor.h"

#include "device/programs/ProgramFormat.h"
#include "device/UpdateCode.h"
#include "params/Numbering.h"

#include <cstring>

namespace
{
constexpr int kRecord = ProgramFormat::kRecordSize;

// Copies program k of bank into dest (kRecord bytes); bytes past the bank's data are 0.
void CopyProgram(const Bank_Program& bank, int k, juce::uint8* dest)
{
    const juce::int64 start = static_cast<juce::int64>(k) * kRecord;
    const juce::int64 available = k < 0 ? 0 : juce::jlimit<juce::int64>(0, kRecord, bank.m_Data.size() - start);
    if (available > 0)
        std::memcpy(dest, bank.m_Data.begin() + start, static_cast<size_t>(available));
    std::memset(dest + available, 0, static_cast<size_t>(kRecord - available));
}

juce::StringArray NamesOf(Bank_Program* bank)
{
    juce::StringArray names;
    for (int k = 0; bank != nullptr && k < TervixAudioProcessor::kNumPrograms; ++k)
        names.add(bank->get_ProgramName(k));
    return names;
}
} // namespace

// The entry points below read or write the programs and the edit buffer: on the host's thread while
// it is not the message thread each holds the message manager's lock (HostCallLock). Serialised,
// each first applies what the audio thread handed over, so the host reads what it set.

template <typename Call>
void TervixAudioProcessor::HostSetsSound(bool always, Call&& call)
{
    const auto sound = [this] {
        const HostCallLock lock(m_HostCalls);
        return m_State.EditBufferRecord();
    };
    const auto before = sound();
    {
        const juce::ScopedLock setting(m_HostSound.SettingLock());
        call();
    }
    // A host setting again the sound it set before (its own state, the program picked) would
    // interrupt the instrument for nothing.
    if (always || sound() != before)
        m_HostSound.Replaced();
}

int TervixAudioProcessor::getNumPrograms() { return kNumPrograms; }

int TervixAudioProcessor::getCurrentProgram()
{
    const int current = m_State.m_HostProgram.load();
    if (current != juce::jlimit(0, kNumPrograms - 1, current))
        m_State.m_HostProgram = juce::jlimit(0, kNumPrograms - 1, current);
    return m_State.m_HostProgram.load();
}

void TervixAudioProcessor::setCurrentProgram(int index)
{
    HostMovesValues();
    HostSetsSound(false, [&] {
        const HostCallLock lock(m_HostCalls);
        if (! lock.Serialised())
        {
            m_HostMoved.store(true);
            SetCurrentHostProgram(index);
            return;
        }
        HostMoves([&] { SetCurrentHostProgram(index); });
    });
}

void TervixAudioProcessor::SelectProgramOnScreen(int index) { SetCurrentHostProgram(index); }

void TervixAudioProcessor::SetCurrentHostProgram(int index)
{
    const HostCallLock lock(m_HostCalls);
    if (lock.Serialised())
        ApplyHostChanges();
    // A number beyond the 99 programs would load an empty program: the nearest one is taken.
    m_State.m_HostProgram = juce::jlimit(0, kNumPrograms - 1, index);
    m_State.SEND_HOST_DISPLAY();
}

const juce::String TervixAudioProcessor::getProgramName(int index)
{
    const HostCallLock lock(m_HostCalls);
    if (lock.Serialised())
        ApplyHostChanges();
    return m_State.m_PresetBank != nullptr ? m_State.m_PresetBank->get_ProgramName(index) : juce::String();
}

void TervixAudioProcessor::changeProgramName(int index, const juce::String& newName)
{
    HostMovesValues();
    const HostCallLock lock(m_HostCalls);
    const auto rename = [&] {
        if (lock.Serialised())
            ApplyHostChanges();
        if (m_State.m_PresetBank != nullptr)
            m_State.m_PresetBank->set_ProgramName(index, newName);
        m_State.m_HostProgram = juce::jlimit(0, kNumPrograms - 1, index);
        m_State.SEND_HOST_DISPLAY();
    };
    if (lock.Serialised())
    {
        HostMoves(rename);
        return;
    }
    m_HostMoved.store(true);
    rename();
}

void TervixAudioProcessor::CurrentProgramChanged()
{
    if (NoticeWaits(kProgramNoticeDue))
        return;
    updateHostDisplay(ChangeDetails().withProgramChanged(true));
}

void TervixAudioProcessor::ProgramNamesChanged()
{
    if (NoticeWaits(kNamesNoticeDue))
        return;
    CurrentProgramChanged();
    m_HostPrograms.NotifyChanged(kProgramListId);
}

void TervixAudioProcessor::setIComponentHandler(Steinberg::FUnknown* handler)
{
    // The wrapper's first call while it connects its controller; held, so that the message
    // thread's next report finds the handler set.
    const HostCallLock lock(m_HostCalls);
    HostConnectStarts();
    m_HostPrograms.SetComponentHandler(handler);
    m_HostController.SetComponentHandler(handler);
}

void TervixAudioProcessor::setIHostApplication(Steinberg::FUnknown* host)
{
    const HostCallLock lock(m_HostCalls);
    m_HostController.SetHostApplication(host);
    m_LoopTurns->Attach(host);
}

juce::String TervixAudioProcessor::Header_Patch() { return juce::String("Divovor12TervixSettings") + "Version100"; }

juce::String TervixAudioProcessor::Header_Bank() { return juce::String("Divovor12TervixBank") + "Version100"; }

void TervixAudioProcessor::addHeader(juce::String text, juce::MemoryBlock& block)
{
    for (const auto c : text)
    {
        const auto byte = static_cast<juce::uint8>(c & 0xFF);
        block.append(&byte, 1);
    }
}

void TervixAudioProcessor::getCurrentProgramStateInformation(juce::MemoryBlock& destData)
{
    const HostCallLock lock(m_HostCalls);
    // What the audio thread handed over is shown with the state the host reads, and the host's
    // whole view is the plug-in's again.
    if (lock.Serialised())
    {
        m_ShowWholeView = true;
        HostMoves([&] { ApplyHostChanges(); });
    }
    addHeader(Header_Patch(), destData);
    if (m_State.m_HostProgram.load() < 0)
        m_State.m_HostProgram = 0;
    if (m_State.m_PresetBank != nullptr)
        destData.append(m_State.m_PresetBank->PatchGetCollect(m_State.m_HostProgram.load()).getData(), kRecord);
}

template <typename Restore>
void TervixAudioProcessor::HostRestores(Restore&& restore)
{
    HostConnectEnded();
    HostMovesValues();
    bool renamed = false;
    {
        const HostCallLock lock(m_HostCalls);
        const auto names = NamesOf(m_State.m_PresetBank.get());
        if (lock.Serialised())
        {
            m_ShowWholeView = true;
            HostMoves(restore);
        }
        else
        {
            m_HostMoved.store(true);
            restore();
        }
        renamed = NamesOf(m_State.m_PresetBank.get()) != names;
    }
    if (! renamed)
        return;
    // The host keeps the program names it listed until told, and takes the notice on its own
    // thread alone; from elsewhere the host-view pass there tells it.
    if (! ReportsHeld() && m_HostCalls.OnHostThread())
        m_HostPrograms.NotifyChanged(kProgramListId);
    else
        m_NoticesDue.fetch_or(kNamesNoticeDue);
}

void TervixAudioProcessor::setCurrentProgramStateInformation(const void* data, int sizeInBytes)
{
    HostSetsSound(false, [&] { HostRestores([&] { LoadProgramChunk(data, sizeInBytes); }); });
}

void TervixAudioProcessor::LoadProgramChunkOnScreen(const void* data, int sizeInBytes) { LoadProgramChunk(data, sizeInBytes); }

void TervixAudioProcessor::LoadProgramChunk(const void* data, int sizeInBytes)
{
    const HostCallLock lock(m_HostCalls);
    if (lock.Serialised())
        ApplyHostChanges();
    // A chunk too short to hold its program changes nothing.
    if (data == nullptr || sizeInBytes < kProgramChunkSize || m_State.m_PresetBank == nullptr)
        return;
    if (m_State.m_HostProgram.load() < 0)
        m_State.m_HostProgram = 0;
    const int headerSize = Header_Patch().length();
    m_State.m_PresetBank->PatchSetCollect(m_State.m_HostProgram.load(),
                                          juce::MemoryBlock(static_cast<const char*>(data) + headerSize, kRecord));
    m_State.SEND_HOST_DISPLAY();
}

void TervixAudioProcessor::getStateInformation(juce::MemoryBlock& destData)
{
    const HostCallLock lock(m_HostCalls);
    // What the audio thread handed over is shown with the state the host reads, and the host's
    // whole view is the plug-in's again.
    if (lock.Serialised())
    {
        m_ShowWholeView = true;
        HostMoves([&] { ApplyHostChanges(); });
    }
    // A connecting host hands the state it reads to the controller, which then takes every
    // parameter's value as it stands: that is what the host holds from here on.
    if (lock.Serialised() && HostConnecting())
        TakeHostViewAsTold();
    auto* bank = m_State.m_PresetBank.get();
    if (bank == nullptr)
        return;

    addHeader(Header_Bank(), destData);
    const size_t programsAt = destData.getSize();
    destData.setSize(programsAt + static_cast<size_t>(kNumPrograms + 1) * kRecord + 1 + 2, false);
    auto* bytes = static_cast<juce::uint8*>(destData.getData()) + programsAt;
    for (int k = 0; k < kNumPrograms; ++k)
        CopyProgram(*bank, k, bytes + k * kRecord);

    // The stored program is the edit buffer: a project reopened keeps the sound it was saved
    // with, edits since the last store into a host program included.
    auto* stored = bytes + kNumPrograms * kRecord;
    if (m_State.m_HostProgram.load() == -1)
    {
        // No host program chosen yet: the edit buffer becomes program 0 as well.
        m_State.m_HostProgram = 0;
        bank->PatchGetCollect(0);
    }
    else if (m_State.m_HostProgram.load() < 0)
    {
        m_State.m_HostProgram = 0;
    }
    const auto& patch = bank->m_Patch;
    const int count = juce::jlimit(0, kRecord, patch.size());
    if (count > 0)
        std::memcpy(stored, patch.begin(), static_cast<size_t>(count));
    std::memset(stored + count, 0, static_cast<size_t>(kRecord - count));
    stored[kRecord] = static_cast<juce::uint8>(juce::jmax(0, m_State.m_HostProgram.load()) & 0xFF);
    const int number = ValueOf(Numbering::kProgramNumberId);
    const bool known = number >= 0 && number <= Numbering::kLastProgramNumber;
    stored[kRecord + 1] = static_cast<juce::uint8>(known ? number / kNumPrograms : 0xFF);
    stored[kRecord + 2] = static_cast<juce::uint8>(known ? number % kNumPrograms : 0xFF);
}

void TervixAudioProcessor::setStateInformation(const void* data, int sizeInBytes)
{
    // The first state restored into an instance that has not processed yet is a project
    // reopened; any other is a preset the host loads (HostController).
    if (m_StateRestored || m_Processed.load())
        m_HostController.HoldBackReReads();
    const bool first = ! m_StateRestored;
    m_StateRestored = true;
    HostSetsSound(first, [&] { HostRestores([&] { RestoreState(data, sizeInBytes); }); });
}

void TervixAudioProcessor::RestoreState(const void* data, int sizeInBytes)
{
    const HostCallLock lock(m_HostCalls);
    if (lock.Serialised())
        ApplyHostChanges();
    // A chunk too short to hold the 99 programs changes nothing.
    auto* bank = m_State.m_PresetBank.get();
    if (data == nullptr || sizeInBytes < kBankChunkMinimum || bank == nullptr
        || bank->m_Data.size() < kNumPrograms * kRecord)
        return;
    const auto* bytes = static_cast<const juce::uint8*>(data) + Header_Bank().length();
    std::memcpy(bank->m_Data.getRawDataPointer(), bytes, static_cast<size_t>(kNumPrograms) * kRecord);

    // The stored program becomes the edit buffer and the index byte the host program; a chunk
    // that ends before them keeps what is there. The instrument gets it from the beat.
    const auto* stored = bytes + kNumPrograms * kRecord;
    const int storedBytes = juce::jmin(kRecord, sizeInBytes - kBankChunkMinimum);
    if (sizeInBytes >= kBankChunkSize && stored[kRecord] < kNumPrograms)
        m_State.m_HostProgram = stored[kRecord];

    // The program number it was saved with, when the state holds one; what the state does not
    // hold starts as in a new instance, as when the project is reopened.
    const bool numbered = sizeInBytes >= kStateSize && stored[kRecord + 1] < Numbering::kBanks
                          && stored[kRecord + 2] < kNumPrograms;
    m_State.m_Bank = numbered ? stored[kRecord + 1] : 0;
    m_State.m_Program = numbered ? stored[kRecord + 2] : 0;
    m_State.m_Slider1 = 0;
    m_State.m_Slider2 = 0;
    m_State.m_SliderPress = 0;
    m_State.m_Latch1 = 0;
    m_State.m_Latch2 = 0;
    for (int index = Numbering::kFirstControllerIndex; index < kNumHostParameters; ++index)
        m_HostValues[static_cast<size_t>(index)].store(index == Numbering::kVolumeIndex ? 100 : 0);

    // Nothing restored is reported: the host is shown the values when the call ends.
    if (storedBytes == kRecord)
        m_State.SEND_PROGRAM(false, 0, 0, juce::Array<juce::uint8>(stored, kRecord));
    else
        m_State.Internal_UpdInt(UpdateCode::plain(UpdateCode::EditBufferReplaced));
}
