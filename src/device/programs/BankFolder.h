#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Home of the built-in bank data: the factory banks and the initial program dump
// (resources/BuiltinData.h), generated at build time by tools/datagen.
class BankFolder : public juce::Component
{
public:
    BankFolder() = default;
    ~BankFolder() override = default;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(BankFolder)
};
