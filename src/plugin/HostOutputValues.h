#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>

// Values of host parameters 0-623 that the audio thread hands the host as the plug-in's output
// parameter changes: a VST3 host takes these as the plug-in's current values, not as an edit of
// the musician's (Ardour 7 then neither marks its preset nor its session modified). Each index
// holds its latest value until the audio thread takes it. Lock-free and without allocation; one
// poster at a time (the threads serialised with the message thread), any one taker.
class HostOutputValues
{
public:
    static constexpr int kSize = 624;

    HostOutputValues();

    // index: 0 .. kSize - 1; value: normalised. Replaces a value not yet taken.
    void Post(int index, float value);

    // Hands each posted value to take(index, value) once, lowest index first.
    template <typename Take>
    void TakeEach(Take&& take)
    {
        for (int word = 0; word < kWords; ++word)
        {
            auto bits = m_Posted[static_cast<size_t>(word)].exchange(0, std::memory_order_acquire);
            for (int bit = 0; bits != 0; ++bit, bits >>= 1)
                if ((bits & 1u) != 0)
                {
                    const int index = word * 32 + bit;
                    take(index, m_Values[static_cast<size_t>(index)].load(std::memory_order_relaxed));
                }
        }
    }

private:
    static constexpr int kWords = (kSize + 31) / 32;
    std::array<std::atomic<float>, kSize> m_Values;
    std::array<std::atomic<juce::uint32>, kWords> m_Posted;

    JUCE_DECLARE_NON_COPYABLE(HostOutputValues)
};
