#pragma once
// The world map's model renderer.

#include <cstdint>

void wmap_draw_model(void *resource_table, int32_t resource_index, int32_t ot_index, int32_t tpage, int32_t clut,
                     int32_t blend_mode, int32_t color_scale, int32_t x_offset, int32_t y_offset,
                     int32_t z_divisor);
