/*
 * Declares a bank of records stored back to back in one public byte array, together with a
 * separate patch record that can be copied to and from a slot.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// One bank of 99 program records with its name and a current patch.
class Bank_Program : public juce::Component
{
public:
    explicit Bank_Program(juce::String name);
    ~Bank_Program() override;

    void PreloadFactoryData(int f);
    void LoadBankFromAllData(int b, juce::MemoryBlock& block);
    void AddPBankPackedData(juce::Array<juce::uint8> frames);

    juce::String get_ProgramName(int k);
    void set_ProgramName(int k, juce::String name);
    juce::MemoryBlock GetDataM(int k);

    juce::String PatchGetName();
    juce::MemoryBlock PatchGetCollect(int k);
    void PatchSetCollect(int k, juce::MemoryBlock block);
    juce::MemoryBlock CollectPatch();

    juce::String m_Name;
    // Once loaded, holds kSlots records of kRecordSize bytes each; it may be shorter while slots
    // are being filled one by one.
    juce::Array<juce::uint8> m_Data;
    // Starts as kRecordSize zeros; PatchSetCollect restores that size before it writes.
    juce::Array<juce::uint8> m_Patch;

private:
    void LoadBank(const juce::uint8* source, juce::int64 sourceSize, juce::int64 offset);
    juce::uint8* SlotForWrite(int k);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Bank_Program)
};
