#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <string>
#include <vector>

// Small helpers of the device-state tests: files as byte vectors.
namespace DeviceFiles
{
using Bytes = std::vector<juce::uint8>;

inline Bytes bytesOf(const std::string& text) { return Bytes(text.begin(), text.end()); }

inline Bytes read(const juce::File& file)
{
    juce::MemoryBlock block;
    if (! file.loadFileAsData(block))
        return {};
    const auto* p = static_cast<const juce::uint8*>(block.getData());
    return Bytes(p, p + block.getSize());
}

inline void write(const juce::File& file, const Bytes& bytes)
{
    file.getParentDirectory().createDirectory();
    file.replaceWithData(bytes.data(), bytes.size());
}

// A port settings file naming the input and the output port (no third port, SysEx size 0).
inline Bytes portFile(const std::string& input, const std::string& output)
{
    return bytesOf(input + "\x0F" + output + "\x10NONE\x11" "0\x12");
}

// A settings block with the given bytes changed: of a new block (255, 255, 255, 100, then zeros)
// or, fromNew false, of an all-zero one.
inline Bytes settingsWith(const std::map<int, int>& changes, bool fromNew = true)
{
    Bytes block(400, 0);
    if (fromNew)
    {
        block[0] = block[1] = block[2] = 255;
        block[3] = 100;
    }
    for (const auto& [index, value] : changes)
        block.at(static_cast<size_t>(index)) = static_cast<juce::uint8>(value);
    return block;
}

inline Bytes newSettingsBlock() { return settingsWith({}); }

// What a device state leaves in the settings folder: its three files and the lock of the data
// file's write-back, which stays for the next one.
inline juce::StringArray settingsFolderFiles()
{
    return { "vi12setngsV2.dat", "Vi12_data.dat", "zad12plports.dat", "Vi12_data.dat.lock" };
}

// Files in folder other than the names given: leftovers of a failed write.
inline juce::StringArray strayFiles(const juce::File& folder, const juce::StringArray& expected)
{
    juce::StringArray stray;
    for (const auto& f : folder.findChildFiles(juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no))
        if (! expected.contains(f.getFileName()))
            stray.add(f.getFileName());
    return stray;
}
} // namespace DeviceFiles
