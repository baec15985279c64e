#pragma once

#include <cstdint>

// Small fixed-seed generator (SplitMix64) so the generated data never change between builds.
class Rng
{
public:
    explicit Rng(std::uint64_t seed) : m_State(seed) {}

    std::uint64_t next()
    {
        std::uint64_t z = (m_State += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // Uniform in lo..hi, both included.
    int range(int lo, int hi) { return lo + static_cast<int>(next() % static_cast<std::uint64_t>(hi - lo + 1)); }

    // v moved by up to spread either way.
    int around(int v, int spread) { return v + range(-spread, spread); }

    bool chance(int percent) { return range(0, 99) < percent; }

private:
    std::uint64_t m_State;
};
