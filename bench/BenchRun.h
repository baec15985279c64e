#pragma once

// How the benchmarks run: in full, or each once (TERVIX_BENCH_ONCE=1, as the test command runs
// them to show that every one comes to its end), the cable-paced ones then on a simulated cable
// a hundred times faster than a MIDI cable.

#include "device/simulated/SimulatedProphet12.h"

#include <cstdlib>
#include <cstring>

namespace BenchRun
{
inline bool once()
{
    static const bool value = [] {
        const char* setting = std::getenv("TERVIX_BENCH_ONCE");
        return setting != nullptr && std::strcmp(setting, "1") == 0;
    }();
    return value;
}

// A benchmark's fixed iteration count; 1 when each runs once.
inline int iterations(int count) { return once() ? 1 : count; }

// The simulated instrument's cable: a MIDI cable's speed, or a hundred times that.
inline double cableBytesPerSecond()
{
    return SimulatedProphet12::kDinBytesPerSecond * (once() ? 100.0 : 1.0);
}
} // namespace BenchRun
