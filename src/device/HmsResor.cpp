/*
 * Builds the holder by looking up each name of the two tables through ImageSet, filling the image
 * arrays index for index.
 */
#include "device/HmsResor.h"

#include "resources/ImageSet.h"

const char* const HmsResor::kKnobImageNames[4] = { "knobDialX", "knob_indicators_blank",
                                                   "knob_indicators_minus_zero_plus", "knob_indicators_shapes" };
const char* const HmsResor::kKeyImageNames[4] = { "keyWhiteUp", "keyWhiteDn", "keyBlackUp", "keyBlackDn" };

HmsResor::HmsResor()
{
    for (int i = 0; i < 4; ++i)
    {
        m_KnobImages[i] = ImageSet::get(kKnobImageNames[i]);
        m_KeyImages[i] = ImageSet::get(kKeyImageNames[i]);
    }
}
