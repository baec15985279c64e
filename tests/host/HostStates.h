#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <pluginterfaces/base/ibstream.h>

#include <map>
#include <string>
#include <vector>

// A hosted plug-in's states as a host hands them to its component (the component's part of the
// hosting's state, a state read from memory), and what the sound a plug-in holds gives its host
// parameters.

// A state read from memory, as a host hands it to the component.
class ReadStream : public Steinberg::IBStream
{
public:
    explicit ReadStream(const juce::MemoryBlock& data) : m_Data(data) {}
    virtual ~ReadStream() = default;

    Steinberg::tresult PLUGIN_API read(void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesRead) override;
    Steinberg::tresult PLUGIN_API write(void*, Steinberg::int32, Steinberg::int32*) override { return Steinberg::kNotImplemented; }
    Steinberg::tresult PLUGIN_API seek(Steinberg::int64 pos, Steinberg::int32 mode, Steinberg::int64* result) override;
    Steinberg::tresult PLUGIN_API tell(Steinberg::int64* pos) override;
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void** obj) override
    {
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    const juce::MemoryBlock& m_Data;
    juce::int64 m_Position = 0;
};

// A state written to memory, as a host saves the component's state or passes it through.
class WriteStream : public Steinberg::IBStream
{
public:
    virtual ~WriteStream() = default;

    Steinberg::tresult PLUGIN_API read(void*, Steinberg::int32, Steinberg::int32*) override { return Steinberg::kNotImplemented; }
    Steinberg::tresult PLUGIN_API write(void* buffer, Steinberg::int32 numBytes, Steinberg::int32* written) override;
    Steinberg::tresult PLUGIN_API seek(Steinberg::int64, Steinberg::int32, Steinberg::int64*) override { return Steinberg::kResultOk; }
    Steinberg::tresult PLUGIN_API tell(Steinberg::int64* pos) override;
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID, void** obj) override
    {
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

    juce::MemoryBlock data;
};

// The component's state inside the hosting's state (the plug-in's chunk and the wrapper's trailer).
juce::MemoryBlock componentStateOf(const juce::MemoryBlock& hostState);
// The hosting's state with the component's state replaced; empty when it holds none.
juce::MemoryBlock withComponentState(const juce::MemoryBlock& hostState, const juce::MemoryBlock& component);

// Host index -> (parameter id, maximum) of host parameters 0-623, from the unit tests' reference
// table.
std::map<int, std::pair<int, int>> hostTable();
// What the sound the plug-in holds (the stored program of its state) gives host parameters 0-617:
// its bytes over their maximum, at most 1; empty when its state holds no bank chunk.
std::vector<double> soundValues(juce::AudioPluginInstance& instance, const std::map<int, std::pair<int, int>>& table);
// The same from a component's state as the host saves it (the bank chunk first).
std::vector<double> soundValuesOf(const juce::MemoryBlock& componentState, const std::map<int, std::pair<int, int>>& table);
// Up to twelve indexes, then how many there are: "3 17 (2)".
std::string listed(const std::vector<int>& indexes);
