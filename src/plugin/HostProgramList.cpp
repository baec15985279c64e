#include "plugin/HostProgramList.h"

#include <pluginterfaces/base/funknown.h>
#include <pluginterfaces/vst/ivstunits.h>

namespace
{
// The interface id of Steinberg::Vst::IUnitHandler, spelled out: its FUID object is defined only
// in the wrapper's sources, which the tests do not link.
const Steinberg::TUID kUnitHandlerIid = INLINE_UID(0x4B5147F8, 0x4654486B, 0x8DAB30BA, 0x163A3C56);
} // namespace

HostProgramList::HostProgramList() = default;

HostProgramList::~HostProgramList()
{
    SetComponentHandler(nullptr);
}

void HostProgramList::SetComponentHandler(Steinberg::FUnknown* handler)
{
    if (handler != nullptr)
        handler->addRef();
    if (m_Handler != nullptr)
        m_Handler->release();
    m_Handler = handler;
}

void HostProgramList::NotifyChanged(int listId)
{
    if (m_Handler == nullptr)
        return;
    Steinberg::Vst::IUnitHandler* units = nullptr;
    if (m_Handler->queryInterface(kUnitHandlerIid, reinterpret_cast<void**>(&units)) != Steinberg::kResultOk
        || units == nullptr)
        return;
    // -1: every program of the list may have changed.
    units->notifyProgramListChange(static_cast<Steinberg::Vst::ProgramListID>(listId), -1);
    units->release();
}
