#include "PluginHost.h"

juce::File bundleOf(Edition edition)
{
    // The build passes the folder of the binary: <bundle>/Contents/<architecture>.
    const juce::File binaryFolder(edition == Edition::instrument ? TERVIX_INSTRUMENT_BUNDLE : TERVIX_CONTROL_BUNDLE);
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
    if (found.size() != 1)
    {
        result.error = "bundle describes " + juce::String(found.size()) + " plug-ins";
        return result;
    }
    result.description = *found[0];
    result.instance = format.createInstanceFromDescription(result.description, sampleRate, blockSize, result.error);
    return result;
}
