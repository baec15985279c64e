#pragma once

#include <juce_core/juce_core.h>

// What a bundle's VST3 factory says of itself, read straight from its exported factory.
struct FactoryInfo
{
    juce::String vendor;
    juce::StringArray exports;       // the module entry points found
    juce::String componentName;
    juce::String componentVendor;
    juce::String componentVersion;
    juce::String componentSubCategories;
    juce::String componentCid;       // 32 hex digits
    int numClasses = 0;
    bool loaded = false;
};

FactoryInfo readFactory(const juce::File& bundle);
