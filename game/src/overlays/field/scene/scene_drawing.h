#pragma once
// Drawing the scene into a frame half, and the scene's per-frame drawing state.

#include <cstdint>

struct FieldRenderHalf;

// Clears the scene nodes' depth accumulators before a frame is built.
void field_clear_node_accumulators(int32_t draw_count);
// Draws the scene into half number `half`.
void field_draw_frame(int32_t half, FieldRenderHalf *render, int32_t draw_count);
// Uploads the images the frame queued for video memory.
void field_flush_vram_uploads();
