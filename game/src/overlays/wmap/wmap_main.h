#pragma once
// The world map's two drawing frames, one for each frame half: each holds its environments, its ordering
// table, the cursor into its own packet buffer and the primitives the map builds again every frame.

#include "psrt/gpu_types.h"

#include <cstddef>

struct WmapFrame {
    DRAWENV draw_env;
    DISPENV disp_env;
    OT_TYPE ordering_table[179];  // entry 178 is drawn first, entry 0 last
    uint8_t *packet_cursor;
    union {
        POLY_FT4 quads[676];
        POLY_FT4 rows[26][26];
    } tiles;
    POLY_F4 shadow[184];
    POLY_FT3 tpage_select;
};

static_assert(sizeof(WmapFrame) == 48328);
static_assert(offsetof(WmapFrame, tiles) == 3064 && offsetof(WmapFrame, tpage_select) == 48280);
