#pragma once
// The resident program as the host core sees it: the boot routine, one game state at a time, the
// controller set-up, and the globals the crash report watches.

#include <cstdint>

extern uint32_t g_game_state;
extern uint16_t g_current_land;
extern uint32_t g_field_entry_scene;

// Boots the game (run once by game initialisation, on the main stack).
void main_game_start();
// Runs one game state and returns when it ends, leaving the next one in g_game_state.
void main_game_run_state();

void initialize_controllers(int mode);
void initialize_controller_vsync();
void shutdown_controllers();
void reset_controller_vsync_state();
