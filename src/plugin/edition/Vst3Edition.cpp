// Compiled into the VST3 bundles alone: JUCE's VST3 wrapper brings the SDK's edit controller.

#include "plugin/HostController.h"

#include <public.sdk/source/vst/vsteditcontroller.h>

namespace
{
// JUCE's edit controller keeps the handler its host set last in the SDK's base class.
Steinberg::Vst::IComponentHandler* CurrentHandlerOf(Steinberg::Vst::IEditController* controller)
{
    auto* sdk = dynamic_cast<Steinberg::Vst::EditController*>(controller);
    return sdk != nullptr ? sdk->getComponentHandler() : nullptr;
}

// Registered as the bundle loads, before the host makes any instance: the host view finds the
// host's handler where JUCE's wrapper keeps it.
const bool kLookupRegistered = (HostController::SetHandlerLookup(&CurrentHandlerOf), true);
} // namespace
