#pragma once

// The envelope the contact sheet pictures and the repaint benchmark draw: a plain ADSR shape
// at the given scale, its image already painted.

#include "widgets/Envel.h"

inline void ShowSampleEnvelope(Envel& env, float scale)
{
    env.m_Scale = scale;
    env.setSize(static_cast<int>(226 * scale), static_cast<int>(82 * scale));
    env.m_Attack = 12;
    env.m_Decay = 45;
    env.m_Sustain = 80;
    env.m_Release = 60;
    env.PaintMeP();
}
