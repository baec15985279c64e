#include "device/Edition.h"
#include "mainwindow/MainComp.h"
#include "plugin/PluginProcessor.h"

bool tervixIsControlEdition() noexcept { return CONTROL_EDITION != 0; }

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    // The edition links every floor; it tells the editor shell which main window to build.
    MainComp::registerWithEditor();
    return new TervixAudioProcessor();
}
