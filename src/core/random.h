#pragma once
// The console game's random-number generator, reproduced exactly: game logic and recorded sessions
// depend on its sequence.

#include <cstdint>

int kesh_native_rand();
void kesh_native_srand(uint32_t seed);
