#include "plugin/Edition.h"
#include "plugin/PluginProcessor.h"

bool tervixIsControlEdition() noexcept { return CONTROL_EDITION != 0; }

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TervixAudioProcessor();
}
