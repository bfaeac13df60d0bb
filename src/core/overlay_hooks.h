#pragma once
// Per-overlay native hooks: the title screen's frame calls and bookkeeping, and the world map's run.

#include <cstdint>

#include "psrt/gpu_types.h"

// The title screen's ordering-table and environment calls (the screen transition draws through them too);
// drawing the table ends the frame.
OT_TYPE *kesh_native_title_ClearOTagR(OT_TYPE *ot, int entry_count);
DISPENV *kesh_native_title_PutDispEnv(DISPENV *env);
DRAWENV *kesh_native_title_PutDrawEnv(DRAWENV *env);
void kesh_native_title_DrawOTag(OT_TYPE *ot);
// Starts a title frame: wide when wide screen is on and the high-definition art of the title menu (`menu` 1)
// or of the hero choice (`menu` 0) is wide; returns the frame's margin.
int kesh_native_title_begin_frame(int menu);

// Forgets the title screen's recorded frames and its automatic exit.
void kesh_native_title_test_reset();

// Runs the world map's entry under its checkpoint and stores the next game state in `*next_state`: 0
// normally, 1 on quit, -1 on error, or the status of a game stop made while it runs.
int kesh_native_wmap_run_entry(int (*enter)(), int32_t *next_state);
