#pragma once
// The transition backdrop: a mesh of gouraud triangles drawn subtracting from the map, whose points slide
// in or out over 16 frames when a land is placed or an effect starts. The world-map unit fills its points,
// colours and velocities from the overlay image. The menu highlight's triangles have the same shape.

#include <cstddef>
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

// Per point, 16.16 fixed point: a velocity in pixels a frame, and where the point is now.
struct WmapMeshVelocity {
    int32_t dx;
    int32_t dy;
};
struct WmapMeshPosition {
    int32_t x;
    int32_t y;
};
static_assert(sizeof(WmapMeshVelocity) == 8 && sizeof(WmapMeshPosition) == 8);

inline constexpr size_t kWmapMeshPointCount = 528;
extern WmapMeshVelocity g_wmap_transition_mesh_motion_0[kWmapMeshPointCount];
extern WmapMeshVelocity g_wmap_transition_mesh_motion_1[kWmapMeshPointCount];
extern WmapMeshVelocity *g_wmap_transition_mesh_motion;  // the one in use
extern WmapMeshPosition g_wmap_transition_mesh_positions[kWmapMeshPointCount];
// +1 sliding in, -1 sliding out, 0 at rest; the frames left; the selection in place and the one before.
extern int32_t g_wmap_mesh_transition_direction;
extern int32_t g_wmap_mesh_transition_frames;
extern int32_t g_wmap_mesh_transition_selection;
extern int32_t g_wmap_mesh_previous_selection;

// Both copies of the triangles at the points' rest places, and the positions with them.
void wmap_init_transition_mesh();
// Moves the points while a transition runs and links this frame's copy of the triangles.
void wmap_draw_transition_mesh();
// The second set of velocities when `use_second` is not 0, else the first; chosen before a transition.
void wmap_select_mesh_motion(int32_t use_second);
// Slides the mesh in (a selection other than 0) or out (0) from where it stands; the selection in place
// changes nothing.
void wmap_start_mesh_transition(int32_t selection);
