// The map's cooperative tasks: callbacks run first each frame, then sequences, each in slot order.
#include "game/src/overlays/wmap/travel/wmap_sequence_runtime.h"

#include "game/src/overlays/wmap/map/wmap_land_layout.h"
#include "game/src/overlays/wmap/render/wmap_sprite_render.h"
#include "psrt/geometry_types.h"
#include "src/core/diag.h"

namespace {

// A start that finds the table full is said once a visit, not once a frame.
bool s_dropped_said = false;

}  // namespace

bool wmap_start_sequence(WmapSequenceCallback sequence) {
    for (int32_t slot = 0; slot < kWmapSequenceSlots; ++slot) {
        if (g_wmap_sequence_active[slot] == 0) {
            g_wmap_sequences[slot] = sequence;
            g_wmap_sequence_active[slot] = 1;
            sequence(1);
            ++g_wmap_sequence_count;
            return true;
        }
    }
    if (!s_dropped_said) {
        s_dropped_said = true;
        kesh_native_diag("WMAP all %d sequence slots are busy; a start was dropped.\n",
                         kWmapSequenceSlots);
    }
    return false;
}

void wmap_update_sequences() {
    for (int32_t slot = 0; slot < kWmapSequenceSlots; ++slot) {
        if (g_wmap_sequence_active[slot] == 0) {
            continue;
        }
        const int32_t keep = g_wmap_sequences[slot] != nullptr ? g_wmap_sequences[slot](0) : 0;
        g_wmap_sequence_active[slot] = keep;
        if (keep == 0) {
            --g_wmap_sequence_count;
        }
    }
}

void wmap_install_callback(WmapSequenceCallback callback) {
    for (int32_t slot = 0; slot < kWmapCallbackSlots; ++slot) {
        if (g_wmap_callback_active[slot] == 0) {
            g_wmap_callbacks[slot] = callback;
            g_wmap_callback_active[slot] = 1;
            g_wmap_callback_active[slot] = callback(1);
            return;
        }
    }
}

void wmap_update_callbacks() {
    for (int32_t slot = 0; slot < kWmapCallbackSlots; ++slot) {
        if (g_wmap_callback_active[slot] != 0) {
            g_wmap_callback_active[slot] = g_wmap_callbacks[slot] != nullptr ? g_wmap_callbacks[slot](0) : 0;
        }
    }
}

void wmap_init_sequences() {
    for (int32_t k = 0; k < 256; ++k) {
        g_wmap_sprite_actors[k].index = static_cast<int16_t>(k);
        g_wmap_sprite_actors[k].resource_index = -1;
        g_wmap_actor_animations[k].index = k;
    }
    for (int32_t slot = 0; slot < kWmapSequenceSlots; ++slot) {
        g_wmap_sequence_active[slot] = 0;
    }
    for (int32_t slot = 0; slot < kWmapCallbackSlots; ++slot) {
        g_wmap_callback_active[slot] = 0;
    }
}

void wmap_reset_dropped_starts() { s_dropped_said = false; }

int32_t wmap_scale_color(CVECTOR color, int32_t scale) {
    if (scale != -1) {
        color.r = static_cast<uint8_t>(color.r * scale / 128);
        color.g = static_cast<uint8_t>(color.g * scale / 128);
        color.b = static_cast<uint8_t>(color.b * scale / 128);
    }
    return static_cast<int32_t>(uint32_t{color.r} | uint32_t{color.g} << 8 | uint32_t{color.b} << 16 |
                                uint32_t{color.cd} << 24);
}

int32_t wmap_find_land_cell(int32_t value, int32_t *row_out, int32_t *column_out) {
    for (int32_t second = 0; second < 6; ++second) {
        for (int32_t first = 0; first < 6; ++first) {
            if (g_wmap_cells[first][second].land_id == value) {
                *row_out = first;
                *column_out = second;
                return 1;
            }
        }
    }
    return 0;
}
