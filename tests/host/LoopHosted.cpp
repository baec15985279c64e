/*
 * Loads one plug-in bundle's shared library with dlopen, creates its audio-effect component and
 * that component's controller from the module's factory, and serves as the single host context and
 * Linux run loop that both are given. The constructor enters the module, finds the class,
 * initializes both sides, connects them, sets up processing and activates, returning early at the
 * first failure. Timers the plug-in registers sit in a mutex-guarded list that turn() runs and
 * unregisterTimer edits. unload() undoes the construction in reverse, and the destructor calls it
 * before ModuleExit.
 */
#include "LoopHosted.h"

#include "HostStates.h"

#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstmessage.h>

#include <algorithm>
#include <cstring>
#include <dlfcn.h>

namespace
{
// Spelled out: the SDK's objects for them are not linked here.
const Steinberg::TUID kUnknownIid = INLINE_UID(0x00000000, 0x00000000, 0xC0000000, 0x00000046);
const Steinberg::TUID kHostApplicationIid = INLINE_UID(0x58E595CC, 0xDB2D4969, 0x8B6AAF8C, 0x36A664E5);
const Steinberg::TUID kRunLoopIid = INLINE_UID(0x18C35366, 0x97764F1A, 0x9C5B8385, 0x7A871389);
const Steinberg::TUID kComponentIid = INLINE_UID(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802);
const Steinberg::TUID kEditControllerIid = INLINE_UID(0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E);
const Steinberg::TUID kAudioProcessorIid = INLINE_UID(0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D);
const Steinberg::TUID kConnectionPointIid = INLINE_UID(0x70A4156F, 0x6E6E4026, 0x989148BF, 0xAA60D8D1);

// Compares all 16 bytes, so an interface id passed in as the caller's own copy still matches.
bool same(const Steinberg::TUID a, const Steinberg::TUID b) { return std::memcmp(a, b, sizeof(Steinberg::TUID)) == 0; }

// Both sides' connection points, each told of the other, as hosts connect them.
void connect(Steinberg::FUnknown* a, Steinberg::FUnknown* b, bool on)
{
    Steinberg::Vst::IConnectionPoint* pa = nullptr;
    Steinberg::Vst::IConnectionPoint* pb = nullptr;
    // A successful query adds a reference; the releases below drop each one, even when only one
    // side offers the interface and nothing is connected.
    a->queryInterface(kConnectionPointIid, reinterpret_cast<void**>(&pa));
    b->queryInterface(kConnectionPointIid, reinterpret_cast<void**>(&pb));
    if (pa != nullptr && pb != nullptr)
    {
        if (on)
        {
            // Each side is told of the other; the disconnect branch mirrors this so both sides
            // forget each other.
            pa->connect(pb);
            pb->connect(pa);
        }
        else
        {
            pa->disconnect(pb);
            pb->disconnect(pa);
        }
    }
    if (pa != nullptr)
        pa->release();
    if (pb != nullptr)
        pb->release();
}
} // namespace

LoopHosted::LoopHosted(Edition edition)
{
    const auto binary = bundleOf(edition).getChildFile("Contents/x86_64-linux").getChildFile(productNameOf(edition) + ".so");
    // RTLD_NOW resolves every symbol at load, so a library with an unresolved symbol fails here
    // rather than later inside a call.
    m_Module = dlopen(binary.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
    if (m_Module == nullptr)
        return;
    using Entry = bool (*)(void*);
    using GetFactory = Steinberg::IPluginFactory* (*)();
    const auto entry = reinterpret_cast<Entry>(dlsym(m_Module, "ModuleEntry"));
    const auto getFactory = reinterpret_cast<GetFactory>(dlsym(m_Module, "GetPluginFactory"));
    // ModuleEntry must succeed before the factory is asked for anything; on any failure the object
    // stays without component or controller.
    if (entry == nullptr || getFactory == nullptr || ! entry(m_Module))
        return;
    auto* factory = getFactory();
    if (factory == nullptr)
        return;
    // Takes the first class in the audio-effect category; the loop condition stops the search once
    // a component exists.
    for (Steinberg::int32 k = 0; k < factory->countClasses() && component == nullptr; ++k)
    {
        Steinberg::PClassInfo info {};
        if (factory->getClassInfo(k, &info) == Steinberg::kResultOk && std::strcmp(info.category, kVstAudioEffectClass) == 0)
            factory->createInstance(info.cid, kComponentIid, reinterpret_cast<void**>(&component));
    }
    Steinberg::TUID controllerClass {};
    if (component != nullptr && component->initialize(static_cast<Steinberg::Vst::IHostApplication*>(this)) == Steinberg::kResultOk
        && component->getControllerClassId(controllerClass) == Steinberg::kResultOk)
        factory->createInstance(controllerClass, kEditControllerIid, reinterpret_cast<void**>(&controller));
    // Every path past the null check reaches this release of the factory.
    factory->release();
    if (controller == nullptr || controller->initialize(static_cast<Steinberg::Vst::IHostApplication*>(this)) != Steinberg::kResultOk)
        return;
    connect(component, controller, true);
    // Set up and activated, as the host does once it has connected the two.
    Steinberg::Vst::IAudioProcessor* processor = nullptr;
    if (component->queryInterface(kAudioProcessorIid, reinterpret_cast<void**>(&processor)) == Steinberg::kResultOk)
    {
        // Realtime, 32-bit samples, at most 512 samples per block, 48 kHz; setupProcessing comes
        // before setActive.
        Steinberg::Vst::ProcessSetup setup { Steinberg::Vst::kRealtime, Steinberg::Vst::kSample32, 512, 48000.0 };
        processor->setupProcessing(setup);
        processor->release();
    }
    component->setActive(true);
}

LoopHosted::~LoopHosted()
{
    // Plug-in objects are let go before ModuleExit runs, so none outlives the module's exit.
    unload();
    if (m_Module == nullptr)
        return;
    if (const auto exit = reinterpret_cast<bool (*)()>(dlsym(m_Module, "ModuleExit")))
        exit();
    // The module stays mapped: JUCE's hosting in the same process may hold it too.
}

void LoopHosted::unload()
{
    // Deactivated first, then disconnected, and the controller terminated before the component:
    // the reverse of the constructor.
    if (component != nullptr)
        component->setActive(false);
    if (component != nullptr && controller != nullptr)
        connect(component, controller, false);
    if (controller != nullptr)
    {
        controller->setComponentHandler(nullptr);
        controller->terminate();
        controller->release();
        controller = nullptr;
    }
    if (component != nullptr)
    {
        component->terminate();
        component->release();
        component = nullptr;
    }
}

void LoopHosted::turn()
{
    std::vector<Steinberg::Linux::ITimerHandler*> due;
    {
        const std::lock_guard<std::mutex> lock(m_Lock);
        // The list is copied under the lock and run unlocked, so an onTimer that registers or
        // unregisters a timer neither deadlocks on m_Lock nor invalidates the loop; a timer
        // removed during a turn still runs in that turn.
        due = m_Timers;
    }
    for (auto* timer : due)
        timer->onTimer();
}

size_t LoopHosted::timers() const
{
    const std::lock_guard<std::mutex> lock(m_Lock);
    return m_Timers.size();
}

juce::MemoryBlock LoopHosted::state() const
{
    WriteStream stream;
    // Without a component the stream stays as constructed and that data is returned.
    if (component != nullptr)
        component->getState(&stream);
    return stream.data;
}

Steinberg::tresult LoopHosted::getName(Steinberg::Vst::String128 name)
{
    const char16_t text[] = u"Loop test host";
    // sizeof includes the terminating zero: 14 characters plus one is 15 char16_t, well inside
    // String128.
    std::memcpy(name, text, sizeof(text));
    return Steinberg::kResultOk;
}

Steinberg::tresult LoopHosted::createInstance(Steinberg::TUID, Steinberg::TUID, void** obj)
{
    *obj = nullptr;
    return Steinberg::kResultFalse;
}

Steinberg::tresult LoopHosted::registerEventHandler(Steinberg::Linux::IEventHandler*, Steinberg::Linux::FileDescriptor)
{
    // Event handlers are accepted but neither stored nor called; only timers ever run.
    return Steinberg::kResultOk;
}

Steinberg::tresult LoopHosted::unregisterEventHandler(Steinberg::Linux::IEventHandler*) { return Steinberg::kResultOk; }

Steinberg::tresult LoopHosted::registerTimer(Steinberg::Linux::ITimerHandler* handler, Steinberg::Linux::TimerInterval)
{
    if (handler == nullptr)
        return Steinberg::kInvalidArgument;
    const std::lock_guard<std::mutex> lock(m_Lock);
    // The interval is ignored, and duplicates are kept: a handler registered twice runs twice per
    // turn until unregistered twice.
    m_Timers.push_back(handler);
    return Steinberg::kResultOk;
}

Steinberg::tresult LoopHosted::unregisterTimer(Steinberg::Linux::ITimerHandler* handler)
{
    const std::lock_guard<std::mutex> lock(m_Lock);
    const auto at = std::find(m_Timers.begin(), m_Timers.end(), handler);
    if (at == m_Timers.end())
        return Steinberg::kInvalidArgument;
    // Only the first matching entry is removed.
    m_Timers.erase(at);
    return Steinberg::kResultOk;
}

Steinberg::tresult LoopHosted::queryInterface(const Steinberg::TUID iid, void** obj)
{
    // FUnknown and IHostApplication both resolve to the IHostApplication base; addRef and release
    // are no-ops, so nothing is counted.
    if (same(iid, kUnknownIid) || same(iid, kHostApplicationIid))
    {
        *obj = static_cast<Steinberg::Vst::IHostApplication*>(this);
        return Steinberg::kResultOk;
    }
    if (same(iid, kRunLoopIid))
    {
        *obj = static_cast<Steinberg::Linux::IRunLoop*>(this);
        return Steinberg::kResultOk;
    }
    *obj = nullptr;
    return Steinberg::kNoInterface;
}
