/*
 * Keeps an in-memory settings block of bytes, guarded by m_SettingsLock, and loads it from or
 * saves it to the settings file under m_SettingsFileLock. The delay settings are one mode and
 * seven delays, held both in members and in the block as big-endian 32-bit values at fixed
 * offsets. SetSyncModes writes both copies. LoadSyncModes fills in defaults when the marker is
 * missing and then reads the members back from the block. LoadSyncModes sees the file's values
 * only after ReadWriteIni(0) has loaded the block.
 */
#include "device/MidiCntrState.h"

#include "device/FileMan.h"
#include "device/FileManFunctions.h"

namespace
{
// A file shorter than this is not used. Every offset below plus its 4 bytes fits inside: the last
// value ends at 200 + 4 = 204.
constexpr int kSettingsSize = 400;
constexpr int kDelayMarkerByte = 68;
constexpr int kDelayMarker = 333;
constexpr int kUserDelaysByte = 172;     // six delays, one per sample-rate index
constexpr int kDelayModeByte = 196;
// Delay index 6 sits apart from the other six, after the mode.
constexpr int kSeventhDelayByte = 200;
constexpr int kDefaultDelayMode = 402;
constexpr int kHostWithSavedDelays = 6;

juce::MemoryBlock newSettingsBlock()
{
    // The true argument zero-fills the block, so the marker at 68 reads 0 and LoadSyncModes writes
    // defaults.
    juce::MemoryBlock block(kSettingsSize, true);
    block[0] = block[1] = block[2] = static_cast<char>(255);
    block[3] = 100;
    return block;
}

int readBigEndian(const juce::MemoryBlock& block, int offset)
{
    // An out-of-range read gives 0. For example, offset 398 in a 400-byte block needs bytes up to
    // 402, so the result is 0.
    if (offset < 0 || static_cast<size_t>(offset) + 4 > block.getSize())
        return 0;
    const auto* b = static_cast<const juce::uint8*>(block.getData()) + offset;
    // The bytes are assembled as unsigned so nothing shifts into a sign bit. For example, bytes 00
    // 00 01 4D give 333.
    return static_cast<int>(static_cast<juce::uint32>(b[0]) << 24 | static_cast<juce::uint32>(b[1]) << 16
                            | static_cast<juce::uint32>(b[2]) << 8 | b[3]);
}

void writeBigEndian(juce::MemoryBlock& block, int offset, int value)
{
    // An out-of-range write is dropped without notice.
    if (offset < 0 || static_cast<size_t>(offset) + 4 > block.getSize())
        return;
    auto* b = static_cast<juce::uint8*>(block.getData()) + offset;
    const auto v = static_cast<juce::uint32>(value);
    b[0] = static_cast<juce::uint8>(v >> 24);
    b[1] = static_cast<juce::uint8>(v >> 16);
    b[2] = static_cast<juce::uint8>(v >> 8);
    b[3] = static_cast<juce::uint8>(v);
}
} // namespace

// Mode 0 loads and mode 1 saves; any other mode returns false. When the path is a folder or the
// file is too short, a fresh block goes into memory, nothing is written and the result is false.
bool MidiCntrState::ReadWriteIni(int mode)
{
    const auto file = FileMan::SettingsBlockFile();
    // The file lock spans the whole read or write, while the settings lock is held only around
    // each touch of m_Settings.
    const juce::ScopedLock fileLock(m_SettingsFileLock);

    if (mode == 0)
    {
        if (file.isDirectory())
        {
            const juce::ScopedLock sl(m_SettingsLock);
            m_Settings = newSettingsBlock();
            return false;
        }
        if (file.existsAsFile())
        {
            auto data = OpenFileM(file);
            const bool usable = data.getSize() >= static_cast<size_t>(kSettingsSize);
            const juce::ScopedLock sl(m_SettingsLock);
            m_Settings = usable ? std::move(data) : newSettingsBlock();
            return usable;
        }
        // No file yet: the fresh block is kept in memory and also written, and the result is
        // whether that write succeeded.
        const auto block = newSettingsBlock();
        {
            const juce::ScopedLock sl(m_SettingsLock);
            m_Settings = block;
        }
        return FileManFunctions::ReplaceWhole(file, block);
    }

    if (mode == 1)
        return FileManFunctions::ReplaceWhole(file, GetSettings());

    return false;
}

void MidiCntrState::SetSyncModes(int mode, juce::Array<int> delays)
{
    // A negative delay would time sends before now, a negative mode select no delay at all.
    mode = juce::jmax(0, mode);
    // The list is padded with zeros or cut to m_UserDelays' size, so two given delays leave the
    // rest at 0.
    delays.resize(static_cast<int>(m_UserDelays.size()));
    for (auto& delay : delays)
        delay = juce::jmax(0, delay);

    m_DelayMode = mode;
    for (size_t i = 0; i < m_UserDelays.size(); ++i)
        m_UserDelays[i] = delays[static_cast<int>(i)];

    const juce::ScopedLock sl(m_SettingsLock);
    // The marker makes a later LoadSyncModes take these values instead of the defaults.
    writeBigEndian(m_Settings, kDelayMarkerByte, kDelayMarker);
    for (int i = 0; i < 6; ++i)
        writeBigEndian(m_Settings, kUserDelaysByte + 4 * i, delays[i]);
    writeBigEndian(m_Settings, kDelayModeByte, mode);
    writeBigEndian(m_Settings, kSeventhDelayByte, delays[6]);
}

void MidiCntrState::LoadSyncModes(int hostCode)
{
    // Only host code 6 lets the stored mode apply; the delays are read for every host.
    m_DelaysSaved = hostCode == kHostWithSavedDelays ? 1 : 0;

    const juce::ScopedLock sl(m_SettingsLock);
    if (readBigEndian(m_Settings, kDelayMarkerByte) != kDelayMarker)
    {
        // The defaults change only the in-memory block; they reach the file at the next
        // ReadWriteIni(1).
        writeBigEndian(m_Settings, kDelayMarkerByte, kDelayMarker);
        for (int i = 0; i < 6; ++i)
            writeBigEndian(m_Settings, kUserDelaysByte + 4 * i, 0);
        writeBigEndian(m_Settings, kDelayModeByte, kDefaultDelayMode);
        writeBigEndian(m_Settings, kSeventhDelayByte, 0);
    }

    // A damaged block gives no negative delay or mode either.
    m_DelayMode = m_DelaysSaved == 1 ? juce::jmax(0, readBigEndian(m_Settings, kDelayModeByte)) : 0;
    for (int i = 0; i < 6; ++i)
        m_UserDelays[static_cast<size_t>(i)] = juce::jmax(0, readBigEndian(m_Settings, kUserDelaysByte + 4 * i));
    m_UserDelays[6] = juce::jmax(0, readBigEndian(m_Settings, kSeventhDelayByte));
}

juce::MemoryBlock MidiCntrState::OpenFileM(juce::File file)
{
    return FileManFunctions::ReadWhole(file);
}

bool MidiCntrState::SaveFiles(juce::MemoryBlock& data, const juce::File& file)
{
    return FileManFunctions::ReplaceWhole(file, data);
}

void MidiCntrState::SetSettingsByte(int index, int value)
{
    const juce::ScopedLock sl(m_SettingsLock);
    // Out-of-range indexes are ignored, and only the low 8 bits are kept, so 300 stores 44.
    if (index >= 0 && static_cast<size_t>(index) < m_Settings.getSize())
        m_Settings[index] = static_cast<char>(value & 0xFF);
}

juce::MemoryBlock MidiCntrState::GetSettings()
{
    const juce::ScopedLock sl(m_SettingsLock);
    // The caller gets a copy, taken under the lock, that it can use without holding the lock.
    return m_Settings;
}
