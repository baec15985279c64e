/*
 * Loads the file once to seed m_Written, then on each timer tick compares a fresh snapshot with it
 * and rewrites the file only when they differ.
 */
#include "app/StateKeeper.h"

#include "device/FileManFunctions.h"

StateKeeper::StateKeeper(juce::File file, Snapshot snapshot) : m_File(std::move(file)), m_Snapshot(std::move(snapshot)) {}

StateKeeper::~StateKeeper() { stopTimer(); }

juce::MemoryBlock StateKeeper::Load()
{
    m_Written = FileManFunctions::ReadWhole(m_File);
    return m_Written;
}

void StateKeeper::Start(int periodMs) { startTimer(periodMs); }

void StateKeeper::Stop() { stopTimer(); }

bool StateKeeper::SaveIfChanged()
{
    auto state = m_Snapshot ? m_Snapshot() : juce::MemoryBlock();
    // An empty snapshot, or no snapshot function at all, writes nothing, so the file is never
    // emptied this way.
    if (state.isEmpty() || state == m_Written)
        return true;
    if (! FileManFunctions::ReplaceWhole(m_File, state))
        return false;
    m_Written = std::move(state);
    return true;
}

void StateKeeper::timerCallback() { SaveIfChanged(); }
