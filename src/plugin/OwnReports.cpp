#include "plugin/OwnReports.h"

namespace
{
// Report time in ms << 32 | sequence << 16 | 0x8000 | value (0-32767); 0: none.
constexpr juce::uint64 kUsed = 0x8000u;

juce::uint32 TimeOf(juce::uint64 entry) { return static_cast<juce::uint32>(entry >> 32); }
juce::uint16 SequenceOf(juce::uint64 entry) { return static_cast<juce::uint16>(entry >> 16); }
int ValueOf(juce::uint64 entry) { return static_cast<int>(entry & 0x7FFF); }
// Whether sequence a came before or with b, across the wrap.
bool NotAfter(juce::uint16 a, juce::uint16 b) { return static_cast<juce::int16>(static_cast<juce::uint16>(b - a)) >= 0; }
} // namespace

void OwnReports::Reported(int index, int value, juce::uint32 moves)
{
    if (index < 0 || index >= kParameters || value < 0 || value > 0x7FFF)
        return;
    auto& next = m_Next[static_cast<size_t>(index)];
    const auto now = juce::Time::getMillisecondCounter();
    auto& entry = m_Entries[static_cast<size_t>(index)][next % kKept];
    // Cleared first, so that a reader never pairs the new report with the old one's moves.
    entry.report.store(0);
    entry.moves.store(moves);
    entry.report.store((static_cast<juce::uint64>(now) << 32) | (static_cast<juce::uint64>(next & 0xFFFF) << 16) | kUsed
                       | static_cast<juce::uint32>(value));
    ++next;
}

bool OwnReports::TakeEcho(int index, int value, juce::uint32 moves)
{
    if (index < 0 || index >= kParameters)
        return false;
    auto& entries = m_Entries[static_cast<size_t>(index)];
    const auto now = juce::Time::getMillisecondCounter();
    // Echoes come in the order of the reports: the oldest report of this value awaiting its echo.
    int found = -1;
    juce::uint16 foundSequence = 0;
    for (int k = 0; k < kKept; ++k)
    {
        const auto entry = entries[static_cast<size_t>(k)].report.load();
        if (entry == 0 || ValueOf(entry) != value || now - TimeOf(entry) > kEchoMs
            || entries[static_cast<size_t>(k)].moves.load() != moves)
            continue;
        if (found < 0 || NotAfter(SequenceOf(entry), foundSequence))
        {
            found = k;
            foundSequence = SequenceOf(entry);
        }
    }
    if (found < 0)
        return false;
    // It and the reports before it are handed back.
    for (int k = 0; k < kKept; ++k)
    {
        auto& slot = entries[static_cast<size_t>(k)].report;
        auto entry = slot.load();
        if (entry != 0 && NotAfter(SequenceOf(entry), foundSequence))
            slot.compare_exchange_strong(entry, 0);
    }
    return true;
}
