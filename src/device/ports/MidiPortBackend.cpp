#include "device/ports/MidiPortBackend.h"

#include "device/ports/SystemMidiBackend.h"

#include <atomic>

namespace
{
std::atomic<MidiPortBackend*> overrideBackend { nullptr };
}

MidiPortBackend& MidiPortBackend::getCurrent()
{
    if (auto* backend = overrideBackend.load())
        return *backend;
    return *SystemMidiBackend::getInstance();
}

MidiPortBackend* MidiPortBackend::setCurrent(MidiPortBackend* backend)
{
    return overrideBackend.exchange(backend);
}
