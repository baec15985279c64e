/*
 * Loads the built VST3 bundles through JUCE's VST3 hosting and reads back what the tests check:
 * the plug-in's own parameters and the bank chunk inside the host's state. loadPlugin finds its
 * bundle through bundleOf, editBufferByte reads from the block bankChunkOf returns, and
 * saveSimulatedPortChoice writes its two files through settingsFile. Those files must be written
 * before an instance loads for that instance to use them.
 */
#include "PluginHost.h"

#include "support/DeviceFiles.h"

#include <gtest/gtest.h>

#include <cstring>

juce::File bundleOf(Edition edition)
{
    // The build passes the folder of the binary: <bundle>/Contents/<architecture>.
    const juce::File binaryFolder(edition == Edition::instrument ? TERVIX_INSTRUMENT_BUNDLE : TERVIX_CONTROL_BUNDLE);
    // Two levels up from the binary folder: first Contents, then the bundle itself.
    return binaryFolder.getParentDirectory().getParentDirectory();
}

juce::String productNameOf(Edition edition)
{
    return edition == Edition::instrument ? "Prophet 12 Mdl Tervix" : "Prophet 12 Mdl Tervix Control";
}

LoadedPlugin loadPlugin(Edition edition, double sampleRate, int blockSize)
{
    LoadedPlugin result;
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile(found, bundleOf(edition).getFullPathName());
    // Zero or several descriptions both count as failure: instance stays null and error gives the
    // count found.
    if (found.size() != 1)
    {
        result.error = "bundle describes " + juce::String(found.size()) + " plug-ins";
        return result;
    }
    result.description = *found[0];
    result.instance = format.createInstanceFromDescription(result.description, sampleRate, blockSize, result.error);
    return result;
}

std::map<int, juce::AudioProcessorParameter*> ownParameters(juce::AudioPluginInstance& instance)
{
    std::map<int, juce::AudioProcessorParameter*> own;
    for (auto* p : instance.getParameters())
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*>(p))
        {
            const auto id = hosted->getParameterID();
            // Accepts only plain indices "0" to "881"; the length limit rejects padded forms such
            // as "0007".
            if (id.containsOnly("0123456789") && id.getIntValue() < 882 && id.length() <= 3)
                own[id.getIntValue()] = p;
        }
    return own;
}

juce::MemoryBlock bankChunkOf(juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock state;
    instance.getStateInformation(state);
    auto xml = juce::AudioProcessor::getXmlFromBinary(state.getData(), static_cast<int>(state.getSize()));
    if (xml == nullptr)
        return {};
    auto* component = xml->getChildByName("IComponent");
    juce::MemoryBlock bytes;
    // A missing component, bad Base64 or too few bytes each give an empty block.
    if (component == nullptr || ! bytes.fromBase64Encoding(component->getAllSubText()) || bytes.getSize() < (size_t) kBankChunkSize)
        return {};
    const juce::String magic("JUCEPrivateData");
    const auto size = static_cast<size_t>(magic.length());
    // A missing trailer is reported, but the chunk is still returned.
    EXPECT_TRUE(bytes.getSize() >= kBankChunkSize + size
                && std::memcmp(static_cast<const char*>(bytes.getData()) + bytes.getSize() - size, magic.toRawUTF8(), size) == 0)
        << "the wrapper's trailer";
    // Keeps only the leading chunk and drops the trailer behind it.
    return juce::MemoryBlock(bytes.getData(), (size_t) kBankChunkSize);
}

int editBufferByte(juce::AudioPluginInstance& instance, int id)
{
    // Skips the 29-byte header and 99 programs of 1024 bytes, so id 5 reads byte 101410.
    constexpr int editBufferAt = 29 + 99 * 1024;
    const auto chunk = bankChunkOf(instance);
    // A wrong-sized or empty chunk, or an id outside 0-1023, gives -1.
    if (chunk.getSize() != (size_t) kBankChunkSize || id < 0 || id >= 1024)
        return -1;
    return static_cast<const juce::uint8*>(chunk.getData())[editBufferAt + id];
}

juce::File settingsFile(const char* name)
{
    return juce::File::getSpecialLocation(juce::File::userApplicationDataDirectory)
        .getSiblingFile("TervixSettings")
        .getChildFile(name);
}

void saveSimulatedPortChoice(bool clockOn)
{
    DeviceFiles::write(settingsFile("zad12plports.dat"), DeviceFiles::portFile(kSimulatedPort, kSimulatedPort));
    DeviceFiles::write(settingsFile("vi12setngsV2.dat"), DeviceFiles::settingsWith({ { 6, 1 }, { 7, clockOn ? 1 : 0 } }, false));
}
