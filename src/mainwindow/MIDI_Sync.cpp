#include "mainwindow/MIDI_Sync.h"

#include "device/MidiCntrState.h"

namespace
{
constexpr int kUserDelayOfMode400 = 6;
}

MIDI_Sync::MIDI_Sync(MidiCntrState& state)
    : m_RangeModes(state.m_DelaysSaved), m_Mode(state.m_DelayMode), m_Index(state.m_RateIndex)
{
    for (const auto& delay : state.m_UserDelays)
        m_Delays.add(delay.load());
    if (m_RangeModes == 1)
        m_Index = kUserDelayOfMode400;
    setSize(400, 200);
}

MIDI_Sync::~MIDI_Sync() = default;
