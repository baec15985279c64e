// The X library's types and JUCE's windowing on X, which the guard works with.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "plugin/XErrorGuard.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

#if JUCE_LINUX || JUCE_BSD
#include <dlfcn.h>
#include <link.h>

namespace
{
// Compared, never followed: the handler may run on any thread that uses any connection. Cleared
// as JUCE closes it, before Xlib frees it and may give its address to the next connection.
std::atomic<::Display*> ownDisplay { nullptr };
std::atomic<XErrorHandler> hostHandler { nullptr };
std::atomic<int> keptErrors { 0 };

int onError(::Display* display, XErrorEvent* event)
{
    if (display != nullptr && display == ownDisplay.load())
    {
        keptErrors.fetch_add(1);
        return 0;
    }
    const auto host = hostHandler.load();
    return host != nullptr ? host(display, event) : 0;
}

int onClose(::Display* display, XExtCodes*)
{
    auto* closing = display;
    ownDisplay.compare_exchange_strong(closing, nullptr);
    return 0;
}

// Xlib calls each extension of a connection as the connection closes: the guard takes an
// extension number of its own for that. JUCE loads the X library without making its names global,
// and these two are not in its table.
bool watchClose(::Display* display)
{
    using CloseHook = int (*)(::Display*, XExtCodes*);
    static void* const xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (xlib == nullptr)
        return false;
    const auto addExtension = reinterpret_cast<XExtCodes* (*)(::Display*)>(dlsym(xlib, "XAddExtension"));
    const auto setCloseHook = reinterpret_cast<CloseHook (*)(::Display*, int, CloseHook)>(dlsym(xlib, "XESetCloseDisplay"));
    if (addExtension == nullptr || setCloseHook == nullptr)
        return false;
    auto* codes = addExtension(display);
    if (codes == nullptr)
        return false;
    setCloseHook(display, codes->extension, onClose);
    return true;
}

// The handler stays set for the life of the process, so its code stays too: a host that unloads
// the plug-in would leave the X library calling into unmapped memory.
bool keepThisModuleLoaded()
{
    Dl_info self {};
    link_map* module = nullptr;
    if (dladdr1(reinterpret_cast<void*>(&onError), &self, reinterpret_cast<void**>(&module), RTLD_DL_LINKMAP) == 0
        || module == nullptr)
        return false;
    // The program itself, listed without a name, is never unloaded.
    if (module->l_name == nullptr || module->l_name[0] == '\0')
        return true;
    return dlopen(module->l_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE) != nullptr;
}
} // namespace

void XErrorGuard::install()
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    if (display == nullptr)
        return;
    // Both the handler and the close hook call into this module until the process ends.
    static const bool pinned = keepThisModuleLoaded();
    if (! pinned)
        return;
    // JUCE opens a new connection when a window is made after it closed its last one, often at the
    // old one's address. A connection whose closing the guard cannot watch stays the host's.
    if (ownDisplay.load() != display && watchClose(display))
        ownDisplay.store(display);
    if (hostHandler.load() == nullptr)
        hostHandler.store(juce::X11Symbols::getInstance()->xSetErrorHandler(onError));
}

int XErrorGuard::kept() { return keptErrors.load(); }

#else

void XErrorGuard::install() {}

int XErrorGuard::kept() { return 0; }

#endif
