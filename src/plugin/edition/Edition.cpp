#include "device/Edition.h"
#include "mainwindow/MainComp.h"
#include "plugin/HostController.h"
#include "plugin/PluginProcessor.h"

#include <public.sdk/source/vst/vsteditcontroller.h>

bool tervixIsControlEdition() noexcept { return CONTROL_EDITION != 0; }

namespace
{
// JUCE's edit controller keeps the handler its host set last in the SDK's base class.
Steinberg::Vst::IComponentHandler* CurrentHandlerOf(Steinberg::Vst::IEditController* controller)
{
    auto* sdk = dynamic_cast<Steinberg::Vst::EditController*>(controller);
    return sdk != nullptr ? sdk->getComponentHandler() : nullptr;
}
} // namespace

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // The edition links every floor; it tells the editor shell which main window to build, and
    // the host view where JUCE's wrapper keeps the host's handler.
    MainComp::registerWithEditor();
    HostController::SetHandlerLookup(&CurrentHandlerOf);
    return new TervixAudioProcessor();
}
