#pragma once
// The world map's two drawing frames, one for each frame half: each holds its environments, its ordering
// table, the cursor into its own packet buffer and the primitives the map builds again every frame; and
// the frame state and transition mesh that the host's frame hooks read.

#include "psrt/gpu_types.h"

#include <cstddef>
#include <cstdint>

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

struct WmapTriangle;

// The two frames and the one being built.
extern WmapFrame g_wmap_frames[2];
extern WmapFrame *g_wmap_current_frame;

// Each frame's packets go to its own buffer: frame 0's to buffer 0, frame 1's to buffer 1.
inline constexpr size_t kWmapPacketBufferBytes = 65536;
extern uint8_t g_wmap_packet_buffer_0[kWmapPacketBufferBytes];
extern uint8_t g_wmap_packet_buffer_1[kWmapPacketBufferBytes];
// The bytes the current frame's primitives take in their console sizes; a frame may use 32,000.
inline constexpr int32_t kWmapPacketBudget = 32000;
extern int32_t g_wmap_packet_bytes;
// Frames since the main loop started; its parity picks the frame and the mesh copy drawn.
extern int32_t g_wmap_frame_count;

// The land-transition mesh: its points at rest, three a triangle, and the two copies of its triangles
// (copy 0 drawn in odd frames, copy 1 in even ones), whose corner k of triangle t holds where point 3t + k
// is now and its colour.
struct WmapMeshPoint {
    int16_t x;
    int16_t y;
};
static_assert(sizeof(WmapMeshPoint) == 4);

inline constexpr size_t kWmapMeshPoints = 528;
inline constexpr size_t kWmapMeshTriangles = kWmapMeshPoints / 3;
extern WmapMeshPoint g_wmap_transition_mesh_vertices[kWmapMeshPoints];
extern WmapTriangle g_wmap_transition_mesh_triangles_0[kWmapMeshTriangles];
extern WmapTriangle g_wmap_transition_mesh_triangles_1[kWmapMeshTriangles];
// 1 while the mesh is not drawn.
extern int32_t g_wmap_transition_mesh_hidden;
