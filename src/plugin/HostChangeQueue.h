#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>

// Changes to the device state that arrive on a thread which must not wait (the audio thread's host
// automation and program changes) wait here for the message thread, which applies them in the
// order they came. Bounded, lock-free and without allocation for any number of producers (a host
// may automate from another thread while its audio thread runs); one consumer at a time (the
// message thread, or a host thread holding the message manager's lock). A full queue drops the
// change rather than wait.
class HostChangeQueue
{
public:
    HostChangeQueue();

    // A host parameter (0-623) set to value, or a program (0-791) to load into the edit buffer;
    // block: the audio block the change belongs to, kNoBlock for one that stands alone.
    static constexpr juce::uint32 kNoBlock = 0;
    // held: the host's view passed back, which its block does not send; the message thread
    // decides whether it changes anything.
    bool PushParameter(int hostIndex, int value, juce::uint32 block = kNoBlock, bool held = false);
    bool PushProgram(int programNumber, juce::uint32 block = kNoBlock);

    struct Change
    {
        bool program = false;
        bool held = false;
        int index = 0;   // host index of a parameter
        int value = 0;   // the parameter's value, or the program number
        juce::uint32 block = kNoBlock;
    };
    // The oldest change; false when there is none.
    bool Pop(Change& change);
    // Where the changes queued so far end; Pop(change, end) takes none queued after it.
    juce::uint32 End() const { return m_Head.load(std::memory_order_acquire); }
    bool Pop(Change& change, juce::uint32 end) { return m_Tail != end && Pop(change); }

    static constexpr int kCapacity = 4096;

private:
    bool Push(juce::uint32 entry, juce::uint32 block);

    struct Cell
    {
        std::atomic<juce::uint32> sequence { 0 };
        juce::uint32 entry = 0;
        juce::uint32 block = 0;
    };
    std::array<Cell, kCapacity> m_Cells;
    std::atomic<juce::uint32> m_Head { 0 };   // next to write
    juce::uint32 m_Tail = 0;                  // next to read (the consumer's)

    JUCE_DECLARE_NON_COPYABLE(HostChangeQueue)
};
