#pragma once

// The knob film strips the parameter controls draw with, loaded where the state has none yet
// (a processor built without an editor leaves them empty).

#include "device/MidiCntrState.h"
#include "resources/ImageSet.h"

inline void LoadKnobImages(MidiCntrState& state)
{
    const char* const names[] = { "knobDialX", "knob_indicators_blank", "knob_indicators_minus_zero_plus",
                                  "knob_indicators_shapes" };
    for (int i = 0; i < 4; ++i)
        if (! state.m_KnobImages[i].isValid())
            state.m_KnobImages[i] = ImageSet::get(names[i]);
}
