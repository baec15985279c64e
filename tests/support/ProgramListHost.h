#pragma once

// The host's unit handler as JUCE's wrapper hands it over: counts the notices that the program
// list changed, and whether each came on the thread that made the handler (the host's thread).

#include <pluginterfaces/vst/ivstunits.h>

#include <cstring>
#include <thread>

class ProgramListHost : public Steinberg::Vst::IUnitHandler
{
public:
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override
    {
        static const Steinberg::TUID unitHandler = INLINE_UID(0x4B5147F8, 0x4654486B, 0x8DAB30BA, 0x163A3C56);
        if (std::memcmp(iid, unitHandler, sizeof(Steinberg::TUID)) == 0)
        {
            *obj = static_cast<Steinberg::Vst::IUnitHandler*>(this);
            addRef();
            return Steinberg::kResultOk;
        }
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return ++refs; }
    Steinberg::uint32 PLUGIN_API release() override { return --refs; }
    Steinberg::tresult PLUGIN_API notifyUnitSelection(Steinberg::Vst::UnitID) override { return Steinberg::kResultOk; }
    Steinberg::tresult PLUGIN_API notifyProgramListChange(Steinberg::Vst::ProgramListID id, Steinberg::int32 index) override
    {
        ++listChanges;
        if (std::this_thread::get_id() != hostThread)
            ++offThread;
        lastList = id;
        lastIndex = index;
        return Steinberg::kResultOk;
    }

    Steinberg::FUnknown* handler() { return static_cast<Steinberg::Vst::IUnitHandler*>(this); }

    const std::thread::id hostThread = std::this_thread::get_id();
    int refs = 0;
    int listChanges = 0;
    int offThread = 0;
    int lastList = -1;
    int lastIndex = 0;
};
