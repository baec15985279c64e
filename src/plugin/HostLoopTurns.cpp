/*
 * Registers itself as a timer handler with the run loop a host offers, so that m_Turn runs every
 * kPeriodMs on the host's thread. Attach takes the loop and registers; Detach unregisters and
 * gives the loop back. The object's own reference count decides when it is deleted.
 */
#include "plugin/HostLoopTurns.h"

#include <cstring>

namespace
{
// Spelled out: the SDK's objects for them are defined only in the wrapper's sources.
const Steinberg::TUID kUnknownIid = INLINE_UID(0x00000000, 0x00000000, 0xC0000000, 0x00000046);
const Steinberg::TUID kRunLoopIid = INLINE_UID(0x18C35366, 0x97764F1A, 0x9C5B8385, 0x7A871389);
const Steinberg::TUID kTimerHandlerIid = INLINE_UID(0x10BDD94F, 0x41424774, 0x821FAD8F, 0xECA72CA9);
} // namespace

HostLoopTurns::~HostLoopTurns() { Detach(); }

void HostLoopTurns::Attach(Steinberg::FUnknown* host)
{
    // Detaching first means a second Attach never leaves an earlier loop registered.
    Detach();
    Steinberg::Linux::IRunLoop* loop = nullptr;
    if (host == nullptr || host->queryInterface(kRunLoopIid, reinterpret_cast<void**>(&loop)) != Steinberg::kResultOk
        || loop == nullptr)
        return;
    if (loop->registerTimer(this, kPeriodMs) == Steinberg::kResultOk)
        m_Loop = loop;
    else
        loop->release();
}

void HostLoopTurns::Detach()
{
    if (m_Loop == nullptr)
        return;
    m_Loop->unregisterTimer(this);
    m_Loop->release();
    m_Loop = nullptr;
}

void HostLoopTurns::onTimer()
{
    // No turn runs once Detach has cleared m_Loop.
    if (m_Loop != nullptr && m_Turn)
        m_Turn();
}

Steinberg::tresult HostLoopTurns::queryInterface(const Steinberg::TUID iid, void** obj)
{
    if (std::memcmp(iid, kUnknownIid, sizeof(Steinberg::TUID)) == 0
        || std::memcmp(iid, kTimerHandlerIid, sizeof(Steinberg::TUID)) == 0)
    {
        addRef();
        *obj = static_cast<Steinberg::Linux::ITimerHandler*>(this);
        return Steinberg::kResultOk;
    }
    *obj = nullptr;
    return Steinberg::kNoInterface;
}

Steinberg::uint32 HostLoopTurns::addRef() { return ++m_References; }

Steinberg::uint32 HostLoopTurns::release()
{
    const auto left = --m_References;
    // The count starts at one for the creator from Make. The last release deletes the object, so
    // the destructor's Detach runs then.
    if (left == 0)
        delete this;
    return left;
}
