#include "app/StandaloneApp.h"
#include "device/Edition.h"

// The controller edition: without a host there is no host MIDI to route, no transport to clock
// from and nowhere to return the instrument's notes to.
bool tervixIsControlEdition() noexcept { return true; }

START_JUCE_APPLICATION(StandaloneApp)
