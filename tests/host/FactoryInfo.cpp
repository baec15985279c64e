/*
 * Loads a VST3 bundle's Linux shared object directly with dlopen, records which module entry
 * points it exports, and reads what its plug-in factory reports, all without JUCE's hosting. The
 * module is entered, queried, released, exited and closed within this one call, so the returned
 * FactoryInfo holds only copied strings and counts.
 */
#include "FactoryInfo.h"

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <dlfcn.h>

FactoryInfo readFactory(const juce::File& bundle)
{
    FactoryInfo info;
    // The binary is expected at Contents/x86_64-linux/<bundle name>.so, so a bundle built only for
    // another architecture fails to open here.
    const auto binary = bundle.getChildFile("Contents/x86_64-linux")
                            .getChildFile(bundle.getFileNameWithoutExtension() + ".so");
    void* handle = dlopen(binary.getFullPathName().toRawUTF8(), RTLD_NOW | RTLD_LOCAL);
    // An unloadable binary returns the defaults: loaded false, no exports and empty strings.
    if (handle == nullptr)
        return info;

    for (auto* name : { "GetPluginFactory", "ModuleEntry", "ModuleExit" })
        if (dlsym(handle, name) != nullptr)
            info.exports.add(name);

    using EntryFn = bool (*)(void*);
    using ExitFn = bool (*)();
    using GetFactoryFn = Steinberg::IPluginFactory* (*)();
    auto entry = reinterpret_cast<EntryFn>(dlsym(handle, "ModuleEntry"));
    auto exitFn = reinterpret_cast<ExitFn>(dlsym(handle, "ModuleExit"));
    auto getFactory = reinterpret_cast<GetFactoryFn>(dlsym(handle, "GetPluginFactory"));

    // ModuleEntry must succeed before the factory is requested; if either entry point is missing,
    // only the export list is filled and loaded stays false.
    if (entry != nullptr && getFactory != nullptr && entry(handle))
    {
        if (auto* factory = getFactory())
        {
            info.loaded = true;
            Steinberg::PFactoryInfo fi;
            if (factory->getFactoryInfo(&fi) == Steinberg::kResultOk)
                info.vendor = fi.vendor;
            info.numClasses = factory->countClasses();

            Steinberg::IPluginFactory2* factory2 = nullptr;
            if (factory->queryInterface(Steinberg::IPluginFactory2::iid, reinterpret_cast<void**>(&factory2)) == Steinberg::kResultOk
                && factory2 != nullptr)
            {
                for (int i = 0; i < info.numClasses; ++i)
                {
                    Steinberg::PClassInfo2 ci;
                    if (factory2->getClassInfo2(i, &ci) != Steinberg::kResultOk)
                        continue;
                    // Each matching class overwrites the component fields, so when there are
                    // several audio classes the last one wins.
                    if (juce::String(ci.category) == kVstAudioEffectClass)
                    {
                        info.componentName = ci.name;
                        info.componentVendor = ci.vendor;
                        info.componentVersion = ci.version;
                        info.componentSubCategories = ci.subCategories;
                        // A group size of 0 gives the hex digits with no separators.
                        info.componentCid = juce::String::toHexString(ci.cid, (int) sizeof(ci.cid), 0).toUpperCase();
                    }
                }
                factory2->release();
            }
            // Factory objects are released before ModuleExit and dlclose, while the module's code
            // is still loaded.
            factory->release();
        }
        if (exitFn != nullptr)
            exitFn();
    }
    dlclose(handle);
    return info;
}
