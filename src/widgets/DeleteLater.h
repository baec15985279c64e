#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Closes an overlay or window that may be the one calling right now (its own button telling its
// listeners): it is hidden and leaves its parent at once, so nothing under it stays covered, and
// is deleted from the message loop once that call has returned. Takes ownership; null does nothing.
void DeleteLater(juce::Component* component);
