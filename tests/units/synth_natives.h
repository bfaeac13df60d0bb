#pragma once
// Native functions and the one natively defined object that the synthetic test unit binds.

#include <cstdint>

#include "tests/units/synth_types.h"

void synth_step_a();
int synth_step_b(int value);
// Bound to the map row synth_op_06, which names it by its opcode.
void synth_named_step();
// Of the synth family, not of the steps family.
void synth_later();

extern uint32_t g_synth_native_words[2];
extern SynthHolder g_synth_holder;
