/*
 * Draws step one shared 32-bit state, which seeding overwrites.
 */
#include "src/core/random.h"

namespace {
uint32_t g_rand_state = 0;
}

int kesh_native_rand() {
    g_rand_state = g_rand_state * 1103515245u + 12345u;
    // From state 0, 12345 >> 16 returns 0.
    return static_cast<int>((g_rand_state >> 16) & 0x7FFF);
}

void kesh_native_srand(uint32_t seed) { g_rand_state = seed; }
