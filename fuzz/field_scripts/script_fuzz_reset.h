#pragma once
// The state both script fuzz targets start each input from: a cleared runtime, saved game and scene data
// buffer, the saved game bound to the field, and the variable widths taken from the input's first 8 bytes.

#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/runtime/field_runtime.h"
#include "game/src/overlays/field/scene/scene_data.h"
#include "game/src/overlays/field/scripts/script_vars.h"

#include <cstdint>
#include <cstring>

inline void reset_script_fuzz_state(const uint8_t *widths) {
    std::memset(static_cast<void *>(&g_field_runtime_context), 0, sizeof g_field_runtime_context);
    std::memset(g_saved_game, 0, sizeof g_saved_game);
    std::memset(g_field_scene_data_buffer, 0, sizeof g_field_scene_data_buffer);
    field_bind_saved_game_context();
    std::memcpy(g_field_script_var_widths, widths, 8);
}
