/*
 * Wraps a host's component handler and forwards each of the four handler calls to it, first noting
 * whether the call came from a thread other than the one that built the wrapper. beginEdit also
 * raises gestures and performEdit raises edits. The names of off-thread calls go into a list under
 * a mutex, and offThread copies that list out. The wrapper answers queries for its own two
 * interface ids itself and passes every other id to the host's handler.
 */
#include "CountingHandler.h"

#include <cstring>

namespace
{
// Interface ids spelled out: the SDK's objects for them are not linked here.
const Steinberg::TUID kUnknownIid = INLINE_UID(0x00000000, 0x00000000, 0xC0000000, 0x00000046);
const Steinberg::TUID kComponentHandlerIid = INLINE_UID(0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6);
} // namespace

// m_Thread is fixed here, so the wrapper must be built on the thread whose calls count as
// on-thread.
CountingHandler::CountingHandler(Steinberg::Vst::IComponentHandler* host) : m_Host(host), m_Thread(std::this_thread::get_id()) {}

Steinberg::tresult PLUGIN_API CountingHandler::beginEdit(Steinberg::Vst::ParamID id)
{
    onThread("beginEdit");
    ++gestures;
    return m_Host->beginEdit(id);
}

Steinberg::tresult PLUGIN_API CountingHandler::performEdit(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue v)
{
    onThread("performEdit");
    ++edits;
    return m_Host->performEdit(id, v);
}

Steinberg::tresult PLUGIN_API CountingHandler::endEdit(Steinberg::Vst::ParamID id)
{
    onThread("endEdit");
    return m_Host->endEdit(id);
}

Steinberg::tresult PLUGIN_API CountingHandler::restartComponent(Steinberg::int32 flags)
{
    onThread("restartComponent");
    return m_Host->restartComponent(flags);
}

Steinberg::tresult PLUGIN_API CountingHandler::queryInterface(const Steinberg::TUID iid, void** obj)
{
    // Only these two ids return this wrapper; any other interface the plug-in obtains is the
    // host's own object.
    if (std::memcmp(iid, kComponentHandlerIid, sizeof(Steinberg::TUID)) == 0 || std::memcmp(iid, kUnknownIid, sizeof(Steinberg::TUID)) == 0)
    {
        addRef();
        *obj = this;
        return Steinberg::kResultOk;
    }
    // The hosting's other handler interfaces stay its own.
    return m_Host->queryInterface(iid, obj);
}

// The count starts at 1, held by whoever created the wrapper.
Steinberg::uint32 PLUGIN_API CountingHandler::addRef() { return (Steinberg::uint32) ++m_References; }

Steinberg::uint32 PLUGIN_API CountingHandler::release()
{
    // left comes from the atomic decrement itself, so only the release that reaches 0 deletes the
    // object.
    const int left = --m_References;
    if (left == 0)
        delete this;
    return (Steinberg::uint32) left;
}

std::vector<std::string> CountingHandler::offThread() const
{
    const std::lock_guard<std::mutex> lock(m_Lock);
    // The caller gets a copy taken under the lock, so other threads can keep appending while it is
    // read.
    return m_OffThread;
}

void CountingHandler::onThread(const char* call)
{
    if (std::this_thread::get_id() == m_Thread)
        return;
    const std::lock_guard<std::mutex> lock(m_Lock);
    m_OffThread.emplace_back(call);
}
