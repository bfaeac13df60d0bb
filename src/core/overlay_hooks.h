#pragma once
// Per-overlay native hooks: the title screen's bookkeeping and the world map's run.

#include <cstdint>

// Forgets the title screen's recorded frames and its automatic exit.
void kesh_native_title_test_reset();

// Runs the world map's entry under its checkpoint and stores the next game state in `*next_state`: 0
// normally, 1 on quit, -1 on error, or the status of a game stop made while it runs.
int kesh_native_wmap_run_entry(int (*enter)(), int32_t *next_state);
