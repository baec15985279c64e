#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>

// The values of host parameters 0-623 the plug-in reported to the host lately, so that the host
// handing them back (VST3 hosts pass the plug-in's own edits back to its processor in a later
// block) is known for the echo it is, even when newer reports were made in between: applied, an
// older echo would set the knob back behind the newer value the plug-in holds and the host was
// told. One thread reports (the one serialised with the message thread); any thread takes.
class OwnReports
{
public:
    static constexpr int kParameters = 624;
    static constexpr int kKept = 16;              // reports per parameter awaiting their echo
    static constexpr juce::uint32 kEchoMs = 2000; // an echo comes within this, however late

    // Serialised: value of index was reported to the host now, moves host moves since the start
    // (a report from before the host's latest move is no longer what it holds).
    void Reported(int index, int value, juce::uint32 moves);
    // Any thread: value of index is one reported since the host's latest move (moves) and not yet
    // handed back: it and the reports before it are taken as handed back.
    bool TakeEcho(int index, int value, juce::uint32 moves);

private:
    struct Entry
    {
        std::atomic<juce::uint64> report { 0 };   // see OwnReports.cpp
        std::atomic<juce::uint32> moves { 0 };
    };
    std::array<std::array<Entry, kKept>, kParameters> m_Entries {};
    std::array<juce::uint32, kParameters> m_Next {};   // the reporting thread's
};
