/*
 * Keeps the override backend in one atomic pointer that setCurrent swaps and getOverride reads,
 * from any thread.
 */
#include "device/ports/MidiPortBackend.h"

#include <atomic>

namespace
{
std::atomic<MidiPortBackend*> overrideBackend { nullptr };
}

MidiPortBackend* MidiPortBackend::getOverride()
{
    return overrideBackend.load();
}

MidiPortBackend* MidiPortBackend::setCurrent(MidiPortBackend* backend)
{
    return overrideBackend.exchange(backend);
}
