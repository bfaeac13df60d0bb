#pragma once
// Drawing the scene into a frame half: every enabled scene object's visible parts become primitives of the
// half's ordering table, scrolled, drifted and wrapped per layer; and the scene's per-frame drawing state.

#include <cstdint>

#include "psrt/gpu_types.h"

struct FieldRenderHalf;
struct FieldPart;

// Where a part is drawn: the screen position of its top-left tile, the map width and the screen camera.
struct FieldViewport {
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t camera_x;
    int32_t camera_y;
};

// The scene's part of the ordering table starts at this entry; a depth d goes to entry 16 + 2 d.
inline constexpr int32_t kFieldSceneFirstEntry = 16;
inline constexpr int32_t kFieldSceneMaxDepth = 2047;
// The marker overlay's entry.
inline constexpr int32_t kFieldMarkerEntry = 15;

// Zeroes every node's motion of the frame; with update_mode 0 the scene animations advance.
void field_clear_node_accumulators(int32_t update_mode);
// Draws the scene's background and the text windows into `buffer`, the half number `alternate_half`.
void field_draw_frame(int32_t alternate_half, FieldRenderHalf *buffer, int32_t update_mode);
// Draws every layer of the scene into the table that `ot` (entry 16) points into, primitives from `cursor`
// and never past `end`; the cursor after them. With update_mode non-zero drifting layers stay where they are.
uint8_t *field_draw_scene_objects(uint8_t *cursor, uint8_t *end, OT_TYPE *ot, int32_t update_mode);
// Emits one part's primitives at the viewport's position, from `cursor` and never past `end`; the cursor
// after them.
uint8_t *field_draw_part(FieldPart *part, uint8_t *cursor, uint8_t *end, const FieldViewport &viewport,
                         OT_TYPE *ot);
// Uploads the images the frame queued for video memory, in queue order, and empties the queue.
void field_flush_vram_uploads();
