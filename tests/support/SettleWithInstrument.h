#pragma once

#include <gtest/gtest.h>

#include "support/Wait.h"
#include "device/MIDI_PORTS_Control.h"
#include "device/MidiCntrState.h"
#include "device/simulated/SimulatedProphet12.h"

// Everything the plug-in sent "now" has reached the instrument, and every answer the plug-in:
// an active-sensing byte queued behind it is awaited (when the output reaches the instrument),
// then both directions run dry. What the MIDI input handed to the message thread is then applied;
// what that sends (a program change asks for its dump) is settled in another round. The first
// marker is due no earlier than markerDueMs, so that it also follows what was queued to leave
// later (delayed edits due up to then). The caller is the message thread.
inline void SettleWithInstrument(MidiCntrState& state, SimulatedProphet12& sim, bool outputReachesInstrument,
                                 double markerDueMs = 0.0)
{
    auto sensed = [&sim] {
        int count = 0;
        for (const auto& entry : sim.getLog())
            count += (! entry.isAnswer && entry.message.isActiveSense()) ? 1 : 0;
        return count;
    };
    for (int round = 0; round < 20; ++round)
    {
        if (outputReachesInstrument)
        {
            const int before = sensed();
            juce::MidiBuffer marker;
            marker.addEvent(juce::MidiMessage(0xFE), 0);
            const double now = juce::Time::getMillisecondCounterHiRes();
            state.m_Ports->sendBlockAt(marker, round == 0 ? juce::jmax(now, markerDueMs) : now, 1000.0);
            // The message loop waits: what it would apply meanwhile could send after the marker.
            Wait::until([&] { return sensed() != before; }, 20000);
        }
        ASSERT_TRUE(sim.waitUntilIdle(20000));
        if (! state.ApplyReceived())
            return;
    }
    ADD_FAILURE() << "the instrument and the plug-in never fell silent";
}
