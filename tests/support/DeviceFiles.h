#pragma once

#include <juce_core/juce_core.h>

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
