#include "plugin/HostOutputValues.h"

HostOutputValues::HostOutputValues()
{
    for (auto& value : m_Values)
        value.store(0.0f, std::memory_order_relaxed);
    for (auto& word : m_Posted)
        word.store(0, std::memory_order_relaxed);
}

void HostOutputValues::Post(int index, float value)
{
    if (index < 0 || index >= kSize)
        return;
    // The value first: a taker that finds the flag reads it (or a later one).
    m_Values[static_cast<size_t>(index)].store(value, std::memory_order_relaxed);
    m_Posted[static_cast<size_t>(index / 32)].fetch_or(1u << (index % 32), std::memory_order_release);
}
