#pragma once
// Native functions and the one natively defined object that the synthetic test unit binds.

#include <cstdint>

void synth_step_a();
int synth_step_b(int value);

extern uint32_t g_synth_native_words[2];
