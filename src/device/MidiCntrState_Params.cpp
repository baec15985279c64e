#include "device/MidiCntrState.h"

void MidiCntrState::SetAutoParam() {}

void MidiCntrState::Load_NRPNs() {}
