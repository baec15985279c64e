#pragma once

#include <juce_events/juce_events.h>

#include <functional>

// Keeps a state in a file across runs: a snapshot is taken every period on the message thread and
// written only when it differs from what the file was last given, so a killed process loses at
// most one period. Each write replaces the file whole (FileManFunctions::ReplaceWhole), never
// leaving it half written.
class StateKeeper : private juce::Timer
{
public:
    using Snapshot = std::function<juce::MemoryBlock()>;

    StateKeeper(juce::File file, Snapshot snapshot);
    ~StateKeeper() override;

    // What the file holds (empty when it is missing or unreadable); taken as already written.
    juce::MemoryBlock Load();

    void Start(int periodMs);
    void Stop();

    // Writes the snapshot unless the file already holds it; false when it could not be written
    // (the next turn tries again).
    bool SaveIfChanged();

    const juce::File& File() const { return m_File; }

private:
    void timerCallback() override;

    const juce::File m_File;
    const Snapshot m_Snapshot;
    juce::MemoryBlock m_Written;

    JUCE_DECLARE_NON_COPYABLE(StateKeeper)
};
