#include "device/MidiCntrState.h"

#include "device/BankTransferThread.h"
#include "device/FileMan.h"
#include "device/FileManFunctions.h"
#include "device/MIDI_PORTS_Control.h"
#include "device/Plugin_HostType.h"
#include "device/SharedFile.h"
#include "device/programs/ProgramFormat.h"
#include "device/Edition.h"

#include <cstring>

namespace
{
constexpr int kGlobalDataSize = 100;
constexpr int kSettingsSize = 400;
constexpr int kChannelByte = MidiCntrState::kSettingsChannelByte;
constexpr int kClockByte = MidiCntrState::kSettingsClockByte;
constexpr int kThruToHostByte = MidiCntrState::kSettingsThruToHostByte;

// A data file this short holds no banks; the factory data are used instead.
constexpr size_t kShortDataFile = 1000;

// Room for the update codes of a busy moment, so posting from the audio thread rarely allocates.
constexpr int kReservedUpdateCodes = 4096;

const char* const kBankNames[ProgramFormat::kDeviceBanks] = {
    "User Bank 1", "User Bank 2", "User Bank 3", "User Bank 4",
    "Factory Bank 1", "Factory Bank 2", "Factory Bank 3", "Factory Bank 4",
};

// The default program file is a host program chunk: this tag, "Version100", one program.
constexpr char kProgramChunkTag[] = "Divovor12TervixSettings";
constexpr size_t kProgramChunkTagSize = sizeof(kProgramChunkTag) - 1;
constexpr size_t kProgramChunkHeaderSize = 33;
} // namespace

MidiCntrState::MidiCntrState(bool startMidiInput)
{
    m_UpdateCodes.ensureStorageAllocated(kReservedUpdateCodes);
    // Before the input opens: another instance's receive may already run.
    BankReceives::enter(m_ReceiveEntry);
    InitializeMe();
    LoadDefaultProgram();
    if (startMidiInput)
        StartMidiInput();
}

void MidiCntrState::StartMidiInput()
{
    if (m_Ports != nullptr)
        m_Ports->startHeldInput();
}

MidiCntrState::~MidiCntrState()
{
    // A transfer's thread sends on the ports: it ends first. Then the ports: once the input is
    // closed no MIDI callback can change the block or a bank while they are being written.
    m_TransferThread.reset();
    m_Ports.reset();
    // What the input received before it closed is kept; the processor is no longer told.
    cancelPendingUpdate();
    m_PostedOnMessageThread = nullptr;
    ApplyReceived();
    BankReceives::leave(m_ReceiveEntry);

    ReadWriteIni(1);
    WriteDataFile();

    m_Banks.clear();
    m_PresetBank.reset();
}

void MidiCntrState::InitializeMe()
{
    m_GlobalData = juce::MemoryBlock(kGlobalDataSize, true);
    {
        const juce::ScopedLock sl(m_SettingsLock);
        m_Settings = juce::MemoryBlock(kSettingsSize, true);
    }

    SetAutoParam();
    ReadWriteIni(0);

    {
        const juce::ScopedLock sl(m_SettingsLock);
        const int channel = static_cast<juce::uint8>(m_Settings[kChannelByte]);
        if (channel >= 1 && channel <= 16)
        {
            m_Channel = channel;
        }
        else
        {
            m_Channel = 1;
            m_Settings[kChannelByte] = 1;
        }
    }

    m_Banks.clear();
    for (const auto* name : kBankNames)
        m_Banks.add(new Bank_Program(name));

    auto data = FileManFunctions::ReadWhole(FileMan::DataFile());
    for (int b = 0; b < m_Banks.size(); ++b)
    {
        if (data.getSize() > kShortDataFile)
            m_Banks[b]->LoadBankFromAllData(b, data);
        else
            m_Banks[b]->PreloadFactoryData(b % ProgramFormat::kFactoryBanks);
    }

    m_LoadedBanks = AllBanksBlock();

    m_PresetBank = std::make_unique<Bank_Program>("Program Bank");
    m_PresetBank->PreloadFactoryData(0);

    m_Ports = std::make_unique<MIDI_PORTS_Control>();
    m_Ports->holdInputStart();
    ReadWritePorts(0);

    const int input = findSavedPort(m_Ports->getSystemDevices(true), m_PortNames[0]);
    if (input >= 0)
    {
        if (m_Ports->m_InIndex >= 0)
            m_Ports->closeDevice(true, m_Ports->m_InIndex);
        m_Ports->updateDeviceList(true);
        open_Device(true, input);
    }

    const int output = findSavedPort(m_Ports->getSystemDevices(false), m_PortNames[1]);
    if (output >= 0)
    {
        m_Ports->updateDeviceList(false);
        open_Device(false, output);
    }

    const auto settings = GetSettings();
    m_ClockSend = settings[kClockByte] == 1;
    m_SendHostSound = settings[kSettingsHostSoundOffByte] != 1;
    if (! tervixIsControlEdition())
    {
        m_ThruToHost = settings[kThruToHostByte] == 1;
        // The thru to the instrument is on after every start, whatever the block says.
        m_ThruToDevice = true;
    }

    LoadSyncModes(getHostType());
}

int MidiCntrState::getHostType()
{
    static const int hostType = Plugin_HostType::getHostType();
    return hostType;
}

void MidiCntrState::Program_Param_Set(int id, int value)
{
    if (id < 0 || id >= ProgramFormat::kRecordSize || m_PresetBank == nullptr)
        return;
    auto& patch = m_PresetBank->m_Patch;
    if (id < patch.size())
        patch.getRawDataPointer()[id] = static_cast<juce::uint8>(value & 0xFF);
}

int MidiCntrState::findSavedPort(const juce::Array<juce::MidiDeviceInfo>& devices, const juce::String& name)
{
    if (name.length() < 3)
        return -1;
    for (int i = 0; i < devices.size(); ++i)
        if (devices.getReference(i).name == name)
            return i;
    return -1;
}

void MidiCntrState::LoadDefaultProgram()
{
    // Only the header and the one program are read, however large the file.
    const auto data = FileManFunctions::ReadHead(FileMan::DefaultProgramFile(),
                                                 kProgramChunkHeaderSize + ProgramFormat::kRecordSize);

    // Too short to hold a whole program: taken as damaged, like a wrong header.
    if (data.getSize() < kProgramChunkHeaderSize + ProgramFormat::kRecordSize)
        return;
    if (std::memcmp(data.getData(), kProgramChunkTag, kProgramChunkTagSize) != 0)
        return;

    if (m_HostProgram < 0)
        m_HostProgram = 0;
    const auto* bytes = static_cast<const char*>(data.getData());
    m_PresetBank->PatchSetCollect(m_HostProgram,
                                  juce::MemoryBlock(bytes + kProgramChunkHeaderSize, ProgramFormat::kRecordSize));
    SEND_HOST_DISPLAY();
}

juce::MemoryBlock MidiCntrState::AllBanksBlock() const
{
    constexpr int bankSize = ProgramFormat::kBankSize;
    juce::MemoryBlock block(static_cast<size_t>(ProgramFormat::kAllBanksSize), true);
    auto* bytes = static_cast<char*>(block.getData());

    std::memcpy(bytes, ProgramFormat::kDataBegin, ProgramFormat::kMarkerSize);
    for (int b = 0; b < m_Banks.size() && b < ProgramFormat::kDeviceBanks; ++b)
    {
        const auto& bank = m_Banks[b]->m_Data;
        if (! bank.isEmpty())
            std::memcpy(bytes + ProgramFormat::bankOffset(b), bank.begin(),
                        static_cast<size_t>(juce::jmin(bank.size(), bankSize)));
    }
    std::memcpy(bytes + ProgramFormat::bankOffset(ProgramFormat::kDeviceBanks), ProgramFormat::kDataEnd,
                ProgramFormat::kMarkerSize);
    return block;
}

bool MidiCntrState::WriteDataFile()
{
    // Only a whole block of this system's layout is merged slot by slot; anything else tells
    // nothing of other instances.
    const auto read = [](const juce::File& file) {
        auto data = FileManFunctions::ReadWhole(file);
        const bool whole = data.getSize() == static_cast<size_t>(ProgramFormat::kAllBanksSize)
                           && std::memcmp(data.getData(), ProgramFormat::kDataBegin, ProgramFormat::kMarkerSize) == 0;
        return whole ? data : juce::MemoryBlock();
    };
    // A slot this instance changed since it loaded the banks is its own; every other slot is as
    // the file holds it now.
    const auto merge = [](const juce::MemoryBlock& mine, const juce::MemoryBlock& base, const juce::MemoryBlock& theirs) {
        juce::MemoryBlock merged(theirs);
        auto* out = static_cast<char*>(merged.getData());
        const auto* own = static_cast<const char*>(mine.getData());
        const auto* loaded = static_cast<const char*>(base.getData());
        for (int b = 0; b < ProgramFormat::kDeviceBanks; ++b)
            for (int p = 0; p < ProgramFormat::kSlots; ++p)
            {
                const auto at = static_cast<size_t>(ProgramFormat::bankOffset(b) + p * ProgramFormat::kRecordSize);
                if (std::memcmp(own + at, loaded + at, ProgramFormat::kRecordSize) != 0)
                    std::memcpy(out + at, own + at, ProgramFormat::kRecordSize);
            }
        return merged;
    };
    const auto write = [](const juce::File& file, const juce::MemoryBlock& block) {
        return FileManFunctions::ReplaceWhole(file, block);
    };
    return SharedFile::writeBack(FileMan::DataFile(), AllBanksBlock(), m_LoadedBanks, read, merge, write);
}
