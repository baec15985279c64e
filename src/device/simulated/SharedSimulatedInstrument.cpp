/*
 * Gives all bundles in a process one shared simulated instrument. The first user to find the hub
 * empty builds an Instrument (a virtual device plus the simulator) and publishes its plain C link;
 * every later user, from any bundle, is counted on that link and adds a local relay device. Bytes
 * sent to the relay cross the link to the instrument, and what the instrument sends comes back
 * through a ForeignTap into relay(). The last user to leave clears the hub and destroys the
 * instrument through the link, so the bundle that created it also deletes it.
 */
#include "device/simulated/SharedSimulatedInstrument.h"

#include "device/simulated/SimulatedProphet12.h"
#include "device/simulated/VirtualMidiBackend.h"

#include <dlfcn.h>

#include <cstdlib>
#include <map>

namespace
{
// A port elsewhere hearing the instrument.
struct ForeignTap : VirtualMidiDevice::Tap
{
    // Only plain pointers are held, so the instrument's bundle never needs the receiver's types.
    ForeignTap(void* r, void (*d)(void*, const unsigned char*, int)) : receiver(r), deliverTo(d) {}
    void deliver(const juce::uint8* data, int size) override { deliverTo(receiver, data, size); }

    void* const receiver;
    void (*const deliverTo)(void*, const unsigned char*, int);
};

// The module holding the code at address, pinned so it is never unloaded; nullptr when unknown.
void* moduleOf(const void* address, bool pin)
{
    Dl_info info {};
    if (dladdr(address, &info) == 0 || info.dli_fname == nullptr)
        return nullptr;
    // RTLD_NOLOAD returns a handle only for a module that is already loaded; RTLD_NODELETE keeps
    // that module loaded after the caller's dlclose.
    return dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD | (pin ? RTLD_NODELETE : 0));
}
} // namespace

// The running instrument, owned by its link's users; only this bundle's code touches it.
struct SharedSimulatedInstrument::Instrument
{
    explicit Instrument(VirtualMidiDevice::Ptr d) : device(std::move(d)), simulator(std::make_unique<SimulatedProphet12>(device))
    {
        // The link points back at this object and at this bundle's static functions; users starts
        // at 0 and is raised by the constructor under the hub's lock.
        link = { this, 0, &send, &attach, &detach, &addOutputs, &outputs, &destroy };
        // A driver outside the process (a real host's test) reads what the instrument received.
        if (const char* path = std::getenv("TERVIX_SIMULATED_INSTRUMENT_LOG"); path != nullptr && *path != 0)
            simulator->logReceivedTo(juce::File(path));
    }

    static void send(void* i, const unsigned char* data, int size)
    {
        static_cast<Instrument*>(i)->device->sendFromHost(data, size);
    }

    static void attach(void* i, void* receiver, void (*deliver)(void*, const unsigned char*, int))
    {
        auto& self = *static_cast<Instrument*>(i);
        auto tap = std::make_unique<ForeignTap>(receiver, deliver);
        self.device->attachInput(tap.get());
        // The tap is attached before it is stored; it is keyed by receiver, which is how detach
        // finds it again.
        const juce::ScopedLock sl(self.tapsLock);
        self.taps[receiver] = std::move(tap);
    }

    static void detach(void* i, void* receiver)
    {
        auto& self = *static_cast<Instrument*>(i);
        std::unique_ptr<ForeignTap> tap;
        {
            const juce::ScopedLock sl(self.tapsLock);
            const auto found = self.taps.find(receiver);
            if (found == self.taps.end())
                return;
            tap = std::move(found->second);
            self.taps.erase(found);
        }
        self.device->detachInput(tap.get());
    }

    static void addOutputs(void* i, int delta) { static_cast<Instrument*>(i)->device->addOutputs(delta); }
    static int outputs(void* i, unsigned int* opened) { return static_cast<Instrument*>(i)->device->openOutputs(opened); }

    static void destroy(void* i) { delete static_cast<Instrument*>(i); }

    ~Instrument()
    {
        // The simulator goes first, while the device it was built with is still held here.
        simulator.reset();
        device = nullptr;
    }

    InstrumentHub::Link link {};
    VirtualMidiDevice::Ptr device;
    std::unique_ptr<SimulatedProphet12> simulator;
    juce::CriticalSection tapsLock;
    std::map<void*, std::unique_ptr<ForeignTap>> taps;
};

SharedSimulatedInstrument::SharedSimulatedInstrument(VirtualMidiBackend& ports)
{
    // One lock covers both the check and the publish, so two users starting at once end up with
    // one instrument.
    auto& hub = InstrumentHub::get();
    bool started = false;
    pthread_mutex_lock(&hub.lock);
    if (hub.link == nullptr)
    {
        hub.link = &(new Instrument(ports.addDevice(SimulatedProphet12::kPortName)))->link;
        started = true;
    }
    m_Link = hub.link;
    ++m_Link->users;
    pthread_mutex_unlock(&hub.lock);

    // The creator serves the device directly and needs no relay.
    if (started)
        return;
    // dlclose drops only the reference moduleOf took; RTLD_NODELETE keeps the module loaded.
    if (! runsHere())
        // Its code has to stay for as long as anyone may call it.
        if (void* module = moduleOf(reinterpret_cast<const void*>(m_Link->destroy), true))
            dlclose(module);

    m_Relay = ports.addDevice(SimulatedProphet12::kPortName);
    auto* link = m_Link;
    // The lambdas capture the link rather than this; the link stays valid while this user is
    // counted on it.
    m_Relay->setReceiver([link](const juce::uint8* data, int size) { link->send(link->instrument, data, size); });
    m_Relay->relayOutputsTo([link](int delta) { link->addOutputs(link->instrument, delta); },
                            [link](juce::uint32* opened) { return link->outputs(link->instrument, opened); });
    // this is the receiver key, so the destructor's detach finds the same tap.
    m_Link->attach(m_Link->instrument, this, [](void* self, const unsigned char* data, int size) {
        static_cast<SharedSimulatedInstrument*>(self)->relay(data, size);
    });
}

std::unique_ptr<SharedSimulatedInstrument> SharedSimulatedInstrument::holdRunning()
{
    // Joins only a running instrument and never starts one, and adds no relay; it returns nullptr,
    // and releases nothing, when no instrument runs.
    std::unique_ptr<SharedSimulatedInstrument> held(new SharedSimulatedInstrument());
    auto& hub = InstrumentHub::get();
    pthread_mutex_lock(&hub.lock);
    held->m_Link = hub.link;
    if (held->m_Link != nullptr)
        ++held->m_Link->users;
    pthread_mutex_unlock(&hub.lock);
    return held->m_Link != nullptr ? std::move(held) : nullptr;
}

SharedSimulatedInstrument::~SharedSimulatedInstrument()
{
    if (m_Link == nullptr)
        return;
    // Detaching waits for any delivery into relay() to finish; the relay's callbacks are then
    // cleared so nothing calls through the link after this user is uncounted.
    if (m_Relay != nullptr)
    {
        m_Link->detach(m_Link->instrument, this);
        m_Relay->setReceiver(nullptr);
        m_Relay->relayOutputsTo({}, {});
    }

    auto& hub = InstrumentHub::get();
    pthread_mutex_lock(&hub.lock);
    // The hub is cleared under the lock, so the next user starts a new instrument; destruction
    // happens outside the lock.
    const bool last = --m_Link->users == 0;
    if (last)
        hub.link = nullptr;
    pthread_mutex_unlock(&hub.lock);
    if (last)
        m_Link->destroy(m_Link->instrument);
}

void SharedSimulatedInstrument::relay(const unsigned char* data, int size)
{
    // Runs on whatever thread the instrument delivers from, through this user's tap.
    m_Relay->sendToHost(data, size);
}

bool SharedSimulatedInstrument::runsHere() const noexcept
{
    // Another bundle's instrument comes with another bundle's code.
    return m_Link->destroy == &Instrument::destroy;
}

SimulatedProphet12* SharedSimulatedInstrument::getSimulator() const noexcept
{
    // Only the creating bundle knows the Instrument layout, so every other bundle gets nullptr.
    return runsHere() ? static_cast<Instrument*>(m_Link->instrument)->simulator.get() : nullptr;
}

void* SharedSimulatedInstrument::symbolOfRunningBundle(const char* name) const
{
    if (runsHere())
        return nullptr;
    // The module is the one holding the running instrument's destroy function; the handle is
    // released right after the lookup.
    void* module = moduleOf(reinterpret_cast<const void*>(m_Link->destroy), false);
    if (module == nullptr)
        return nullptr;
    void* symbol = dlsym(module, name);
    dlclose(module); // pinned: the symbol stays where it is
    return symbol;
}
