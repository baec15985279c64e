#include "device/MidiCntrState.h"

MidiCntrState::MidiCntrState() {}

MidiCntrState::~MidiCntrState() {}
