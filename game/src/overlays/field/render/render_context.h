#pragma once
// The field's view of the frame half being built: its ordering table, drawn from the highest entry down to
// entry 0, and the cursor into the half's primitive area. The frame half itself leads with the same
// members in the same order.

#include "psrt/gpu_types.h"

#include <cstdint>

inline constexpr int kFieldOrderingTableEntries = 4112;
inline constexpr int kFieldWorldDepthEntries = 4096;  // world primitives go to entries 0..4095

struct FieldRenderContext {
    OT_TYPE ordering_table[kFieldOrderingTableEntries];
    DISPENV disp_env;
    DRAWENV draw_env;
    RECT display_rect;
    uint8_t *packet_cursor;  // the next free byte of the primitive area
};
