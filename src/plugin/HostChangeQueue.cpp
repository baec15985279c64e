/*
 * Packs host parameter and program changes into 32-bit entries and passes them through a bounded
 * ring of cells, each guarded by its own sequence number. Any number of producers claim a position
 * by compare-exchange on m_Head and publish it with a release store of the cell's sequence. The
 * single consumer checks the sequence at m_Tail, copies the cell, hands the cell on to the next
 * lap's writer and only then unpacks the entry.
 */
#include "plugin/HostChangeQueue.h"

namespace
{
constexpr juce::uint32 kProgramEntry = 0x80000000u;
constexpr juce::uint32 kHeldEntry = 0x40000000u;
// The index mask works only because kCapacity is a power of two, as checked below; with 4096
// cells, position 4100 lands in cell 4.
constexpr juce::uint32 kMask = HostChangeQueue::kCapacity - 1;
static_assert((HostChangeQueue::kCapacity & kMask) == 0, "a power of two");
} // namespace

HostChangeQueue::HostChangeQueue()
{
    // Cell i starts with sequence i, so the first writer to reach position i finds a lag of 0.
    for (juce::uint32 i = 0; i < static_cast<juce::uint32>(kCapacity); ++i)
        m_Cells[i].sequence.store(i, std::memory_order_relaxed);
}

bool HostChangeQueue::PushParameter(int hostIndex, int value, juce::uint32 block, bool held)
{
    // Bit 30 marks held, bits 16-29 hold the host index and bits 0-15 the value; index 5 with
    // value 300 gives 0x0005012C.
    return Push((held ? kHeldEntry : 0u) | static_cast<juce::uint32>(hostIndex & 0x3FFF) << 16
                    | static_cast<juce::uint32>(value & 0xFFFF),
                block);
}

bool HostChangeQueue::PushProgram(int programNumber, juce::uint32 block)
{
    return Push(kProgramEntry | static_cast<juce::uint32>(programNumber & 0xFFFF), block);
}

// Each cell's sequence tells whose turn it is: equal to the position, a writer's; one past it, the
// reader's; a lap later, the next writer's.
bool HostChangeQueue::Push(juce::uint32 entry, juce::uint32 block)
{
    auto position = m_Head.load(std::memory_order_relaxed);
    for (;;)
    {
        auto& cell = m_Cells[position & kMask];
        const auto sequence = cell.sequence.load(std::memory_order_acquire);
        // The signed difference survives the wrap of the 32-bit counters. Negative means the cell
        // still holds last lap's unread entry; positive means another producer already took this
        // position.
        const auto lag = static_cast<juce::int32>(sequence - position);
        if (lag == 0)
        {
            // On failure compare_exchange_weak reloads position, so the loop retries at the new
            // head.
            if (m_Head.compare_exchange_weak(position, position + 1, std::memory_order_relaxed))
            {
                cell.entry = entry;
                cell.block = block;
                cell.sequence.store(position + 1, std::memory_order_release);
                return true;
            }
        }
        else if (lag < 0)
        {
            return false;   // full
        }
        else
        {
            position = m_Head.load(std::memory_order_relaxed);
        }
    }
}

bool HostChangeQueue::Pop(Change& change)
{
    auto& cell = m_Cells[m_Tail & kMask];
    if (cell.sequence.load(std::memory_order_acquire) != m_Tail + 1)
        return false;
    const auto entry = cell.entry;
    change.block = cell.block;
    // The sequence moves a whole lap ahead, so the writer that reaches m_Tail + kCapacity finds a
    // lag of 0.
    cell.sequence.store(m_Tail + static_cast<juce::uint32>(kCapacity), std::memory_order_release);
    ++m_Tail;
    change.program = (entry & kProgramEntry) != 0;
    // A program entry never reports held.
    change.held = ! change.program && (entry & kHeldEntry) != 0;
    change.index = change.program ? 0 : static_cast<int>((entry >> 16) & 0x3FFF);
    change.value = static_cast<int>(entry & 0xFFFF);
    return true;
}
