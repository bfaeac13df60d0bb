#pragma once
// The field's view of the frame half being built: its ordering table, drawn from the highest entry down to
// entry 0, and the cursor into the half's primitive area. The frame half itself leads with the same
// members in the same order. Also what every renderer of the field's records shares: a record's screen
// point and depth entry, the link into an entry, and the room check before a primitive is written.

#include "psrt/gpu_types.h"

#include <cstddef>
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

// The diagnostics of the field's renderers (status FIELD_DIAG_STATUS).
inline constexpr int32_t FIELD_DIAG_PRIMITIVE_AREA = 630;  // arg0 the bytes refused, arg1 the bytes left
inline constexpr int32_t FIELD_DIAG_FRAME_BOUNDS = 631;    // arg0 the record's resource entry
inline constexpr int32_t FIELD_DIAG_MESH_FACES = 633;      // arg0 the mesh's faces, arg1 the most it may have

// A field position's point on the screen, (x, y) in pixels of the 320 × 224 drawing area.
struct FieldScreenPoint {
    int32_t x;
    int32_t y;
};
FieldScreenPoint field_screen_point(int32_t x, int32_t y, int32_t z);
// The ordering-table entry of a world primitive at depth z: z >> 7 within 0..4095.
int32_t field_depth_entry(int32_t z);
// Puts the primitive at the head of the entry: drawn before the primitives linked into it earlier.
void field_link_primitive(OT_TYPE *entry, void *primitive);

// The bytes left after the cursor in the frame half's primitive area that holds it; 0 when it lies in
// neither half.
size_t field_primitive_room(const uint8_t *cursor);
// Whether `bytes` more fit after the cursor. A renderer asks before it writes and leaves out what does not
// fit; the first refusal of a frame records one diagnostic.
bool field_primitive_fits(const uint8_t *cursor, size_t bytes);
