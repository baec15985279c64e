#include "device/ports/ProcessWide.h"

#include <dlfcn.h>
#include <link.h>

#include <string>
#include <vector>

void* ProcessWide::firstExported(const char* symbol, void* own)
{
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
        void* found = dlsym(handle, symbol);
        if (found != nullptr)
            if (void* pinned = dlopen(module.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE))
                dlclose(pinned);
        dlclose(handle);
        if (found != nullptr)
            return found;
    }
    return own;
}
