#pragma once
// The transition backdrop's mesh triangles, which the world-map unit fills from the overlay image. The menu
// highlight's triangles have the same shape.

#include <cstdint>

// A gouraud triangle: the console's shaded triangle with unsigned coordinates.
struct WmapTriangle {
    void *tag;
    uint64_t len;
    uint8_t r0, g0, b0, code;
    uint16_t x0, y0;
    uint8_t r1, g1, b1, pad1;
    uint16_t x1, y1;
    uint8_t r2, g2, b2, pad2;
    uint16_t x2, y2;
};

static_assert(sizeof(WmapTriangle) == 40);

void wmap_init_transition_mesh();
void wmap_draw_transition_mesh();
void wmap_select_mesh_motion(int32_t motion);
void wmap_start_mesh_transition(int32_t direction);
