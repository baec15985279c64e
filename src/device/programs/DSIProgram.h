#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "params/Numbering.h"

// One program record of the instrument with its name and its System Exclusive form.
class DSI_Program : public juce::Component
{
public:
    DSI_Program();
    ~DSI_Program() override;

    juce::String GetName();
    void Rename(juce::String name);
    void CopyFromM(juce::MemoryBlock& block);
    void UnPack_Data(juce::Array<juce::uint8> packed);
    juce::Array<juce::uint8> Pack_Data(juce::Array<juce::uint8>& record);
    bool DataFilter(juce::Array<juce::uint8> bytes);

    // Writes a program name into the 16 name bytes at dest; banks use the same rule.
    static void StoreName(juce::uint8* dest, const juce::String& name);

    // The instrument's dump frames of a record (bytes missing from record count as 0): an
    // edit-buffer dump (F0 01 id 03, packed, F7: 1176 bytes) and a program dump into a slot
    // (F0 01 id 02 bank program, packed, F7: 1178 bytes).
    static juce::Array<juce::uint8> EditDumpOf(const juce::Array<juce::uint8>& record,
                                               juce::uint8 deviceId = Numbering::kModuleId);
    static juce::Array<juce::uint8> ProgramDumpOf(int bank, int program, const juce::Array<juce::uint8>& record,
                                                  juce::uint8 deviceId = Numbering::kModuleId);

    juce::Array<juce::uint8> m_Data;
    int m_FrameCount = 0;

private:
    void UnpackFrom(const juce::uint8* packed, int size);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DSI_Program)
};
