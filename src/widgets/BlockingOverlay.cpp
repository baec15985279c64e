/*
 * Gives the overlay the keyboard focus once it is showing, including when it is first put on
 * screen.
 */
#include "widgets/BlockingOverlay.h"

BlockingOverlay::BlockingOverlay() { setWantsKeyboardFocus(true); }

BlockingOverlay::~BlockingOverlay() = default;

void BlockingOverlay::TakeKeys()
{
    if (isShowing() && ! hasKeyboardFocus(false))
        grabKeyboardFocus();
}

void BlockingOverlay::parentHierarchyChanged() { TakeKeys(); }
