/*
 * Wraps a host's component handler and passes each call on to it. The exception is a request to
 * re-read parameter values, which is dropped once m_Through is cleared. The edit calls answer
 * kResultFalse when there is no host. The filter answers for FUnknown and IComponentHandler itself
 * and asks the host for any other interface. It keeps its own reference count.
 */
#include "plugin/RestartFilter.h"

#include <cstring>

namespace
{
// Spelled out: the SDK's objects for them are defined only in the wrapper's sources.
const Steinberg::TUID kUnknownIid = INLINE_UID(0x00000000, 0x00000000, 0xC0000000, 0x00000046);
const Steinberg::TUID kComponentHandlerIid = INLINE_UID(0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6);
} // namespace

RestartFilter::RestartFilter(Steinberg::Vst::IComponentHandler* host) : m_Host(host)
{
    // Held for the filter's life and released in the destructor.
    if (m_Host != nullptr)
        m_Host->addRef();
}

RestartFilter::~RestartFilter()
{
    if (m_Host != nullptr)
        m_Host->release();
}

Steinberg::tresult RestartFilter::beginEdit(Steinberg::Vst::ParamID id)
{
    return m_Host != nullptr ? m_Host->beginEdit(id) : Steinberg::kResultFalse;
}

Steinberg::tresult RestartFilter::performEdit(Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value)
{
    return m_Host != nullptr ? m_Host->performEdit(id, value) : Steinberg::kResultFalse;
}

Steinberg::tresult RestartFilter::endEdit(Steinberg::Vst::ParamID id)
{
    return m_Host != nullptr ? m_Host->endEdit(id) : Steinberg::kResultFalse;
}

Steinberg::tresult RestartFilter::restartComponent(Steinberg::int32 flags)
{
    if (! m_Through.load())
        flags &= ~Steinberg::Vst::kParamValuesChanged;
    // For example, a lone kParamValuesChanged becomes 0 here and reports success without reaching
    // the host.
    if (flags == 0 || m_Host == nullptr)
        return Steinberg::kResultOk;
    return m_Host->restartComponent(flags);
}

Steinberg::tresult RestartFilter::queryInterface(const Steinberg::TUID iid, void** obj)
{
    if (std::memcmp(iid, kUnknownIid, sizeof(Steinberg::TUID)) == 0
        || std::memcmp(iid, kComponentHandlerIid, sizeof(Steinberg::TUID)) == 0)
    {
        // The caller owns this reference and releases it.
        addRef();
        *obj = static_cast<Steinberg::Vst::IComponentHandler*>(this);
        return Steinberg::kResultOk;
    }
    if (m_Host != nullptr)
        return m_Host->queryInterface(iid, obj);
    *obj = nullptr;
    return Steinberg::kNoInterface;
}

Steinberg::uint32 RestartFilter::addRef() { return ++m_References; }

Steinberg::uint32 RestartFilter::release()
{
    const auto left = --m_References;
    // The count starts at 1, so the creator's last release deletes the filter.
    if (left == 0)
        delete this;
    return left;
}
