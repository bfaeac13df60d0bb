/*
 * Defines what the synthetic unit binds, with bodies kept trivial.
 */
#include "tests/units/synth_natives.h"

void synth_step_a() {}
int synth_step_b(int value) { return value + 1; }
void synth_named_step() {}
void synth_later() {}

uint32_t g_synth_native_words[2];
SynthHolder g_synth_holder;
