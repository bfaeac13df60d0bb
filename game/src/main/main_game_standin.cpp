// Stand-in for the resident program until its state machine, controllers and screens are built:
// the boot sets the opening state, and no game state runs yet, so the first one stops the game.
#include "game/src/main/main_game.h"

#include "src/core/overlay.h"
#include "src/core/random.h"

// g_game_state and g_field_entry_scene are the resident unit's globals: its bindings define them.
uint16_t g_current_land = 0;

namespace {
constexpr uint32_t kOpeningMovieState = 8;
}  // namespace

void main_game_start() {
    kesh_native_srand(1);
    g_game_state = kOpeningMovieState;
}

void main_game_run_state() { kesh_overlay_unsupported_state(g_game_state); }

void initialize_controllers(int) {}

void initialize_controller_vsync() {}

void shutdown_controllers() {}

void reset_controller_vsync_state() {}
