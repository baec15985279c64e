#include "device/simulated/InstrumentHub.h"

#include "device/ports/ProcessWide.h"

namespace
{
constexpr const char* kHubSymbol = "tervixInstrumentHub1";
}

// Exported under a name of its own, so that every bundle can find the first one's.
extern "C" __attribute__((visibility("default"))) InstrumentHub* tervixInstrumentHub1()
{
    static InstrumentHub hub { PTHREAD_MUTEX_INITIALIZER, nullptr };
    return &hub;
}

InstrumentHub& InstrumentHub::get()
{
    static InstrumentHub* const found = reinterpret_cast<InstrumentHub* (*)()>(
        ProcessWide::firstExported(kHubSymbol, reinterpret_cast<void*>(&tervixInstrumentHub1)))();
    return *found;
}
