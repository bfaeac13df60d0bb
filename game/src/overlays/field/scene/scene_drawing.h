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
// Scales the colours of the scene's cels and palettes (256 = neutral); index -1 = all.
void field_set_color_scale(int32_t index, int32_t red, int32_t green, int32_t blue);
