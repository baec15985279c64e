#include "device/simulated/InstrumentHub.h"

#include <dlfcn.h>
#include <link.h>

#include <string>
#include <vector>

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
    static InstrumentHub* const found = [] {
        // Names first: dlopen is not called while the loader's list is being walked.
        std::vector<std::string> modules;
        dl_iterate_phdr(
            [](dl_phdr_info* info, size_t, void* out) {
                if (info->dlpi_name != nullptr && info->dlpi_name[0] != 0)
                    static_cast<std::vector<std::string>*>(out)->emplace_back(info->dlpi_name);
                return 0;
            },
            &modules);

        // In load order: every bundle picks the same one, and pins it so it stays the first.
        for (const auto& module : modules)
        {
            void* handle = dlopen(module.c_str(), RTLD_LAZY | RTLD_NOLOAD);
            if (handle == nullptr)
                continue;
            auto* hubOf = reinterpret_cast<InstrumentHub* (*)()>(dlsym(handle, kHubSymbol));
            if (hubOf != nullptr)
                if (void* pinned = dlopen(module.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE))
                    dlclose(pinned);
            dlclose(handle);
            if (hubOf != nullptr)
                return hubOf();
        }
        // Linked into a program rather than loaded: nothing else can share it.
        return tervixInstrumentHub1();
    }();
    return *found;
}
