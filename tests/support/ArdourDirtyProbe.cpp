// Preloaded into headless Ardour 7 (ardour7-lua), whose Lua cannot read whether the session is
// modified: reports each time the session becomes so, with the call path that made it.
//
// Ardour marks a session modified only in Session::set_dirty(), which emits DirtyChanged when the
// mark is new (not while loading, not when already marked). Both are exported from libardour and
// called through its PLT, so wrapping them here sees every call; an emission inside set_dirty() is
// the session turning modified. The lines go through stdio, as the script's print() does, so they
// stay in order with the script's own output.

#include <dlfcn.h>
#include <execinfo.h>

#include <cstdio>

// Exported to win over libardour's definitions; aligned because libardour also binds set_dirty as a
// pointer to member, whose odd address would read as a virtual function.
#define TERVIX_INTERPOSED extern "C" __attribute__((visibility("default"), aligned(16)))

TERVIX_INTERPOSED void _ZN6ARDOUR7Session9set_dirtyEv(void* session);
TERVIX_INTERPOSED void _ZN3PBD7Signal0IvNS_17OptionalLastValueIvEEEclEv(void* signal);

namespace
{
using Member = void (*)(void*);

const char* const setDirtyName = "_ZN6ARDOUR7Session9set_dirtyEv";
const char* const emitName = "_ZN3PBD7Signal0IvNS_17OptionalLastValueIvEEEclEv";

Member next(const char* name)
{
    return reinterpret_cast<Member>(dlsym(RTLD_NEXT, name));
}

thread_local bool insideSetDirty = false;

// Only in a process that holds libardour (the preload also reaches the launcher's shell), and only
// when the process's calls reach the wrappers below.
__attribute__((constructor)) void announce()
{
    const bool interposed = dlsym(RTLD_DEFAULT, setDirtyName) == reinterpret_cast<void*>(&_ZN6ARDOUR7Session9set_dirtyEv)
                            && dlsym(RTLD_DEFAULT, emitName) == reinterpret_cast<void*>(&_ZN3PBD7Signal0IvNS_17OptionalLastValueIvEEEclEv);
    if (interposed && next(setDirtyName) != nullptr && next(emitName) != nullptr)
    {
        std::printf("DIRTY-PROBE ready\n");
        std::fflush(stdout);
    }
}
} // namespace

TERVIX_INTERPOSED void _ZN6ARDOUR7Session9set_dirtyEv(void* session)
{
    static const Member real = next(setDirtyName);
    const bool outer = insideSetDirty;
    insideSetDirty = true;
    real(session);
    insideSetDirty = outer;
}

TERVIX_INTERPOSED void _ZN3PBD7Signal0IvNS_17OptionalLastValueIvEEEclEv(void* signal)
{
    static const Member real = next(emitName);
    if (insideSetDirty)
    {
        void* frames[48];
        const int count = backtrace(frames, 48);
        std::printf("DIRTY session marked modified, from:\n");
        std::fflush(stdout);
        backtrace_symbols_fd(frames, count, 1);
        std::printf("DIRTY end\n");
        std::fflush(stdout);
    }
    real(signal);
}
