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

// --- One visit's frame loop.

// Where the exit sequence goes once the screen is kept.
enum WmapExitMode : int32_t {
    WMAP_EXIT_SCREEN_PANELS = 0,
    WMAP_EXIT_FADE_OVERLAY = 1,
    WMAP_EXIT_DIRECT = 2,
};

enum WmapScreenFadeMode : int32_t {
    WMAP_FADE_HOLD = 0,
    WMAP_FADE_INCREASE = 1,
    WMAP_FADE_DECREASE = 2,
    WMAP_FADE_DISABLED = 3,
};

// The frame state other parts of the map read and write.
extern int32_t g_wmap_buttons_held;
extern int32_t g_wmap_buttons_repeat;
extern int32_t g_wmap_input_locked;
extern int32_t g_wmap_exit_frame;
extern int32_t g_wmap_exit_mode;
extern uint32_t g_wmap_exit_panel_color;
extern int32_t g_wmap_loop_result;
extern int32_t g_wmap_attract_1_requested;
extern int32_t g_wmap_attract_2_requested;
extern int32_t g_wmap_last_land_event;
extern int32_t g_wmap_pending_event_count;
extern int32_t g_wmap_cd_error;
extern int32_t g_wmap_artifact_shadows_enabled;
extern int32_t g_wmap_screen_fade_mode;
extern int32_t g_wmap_backdrop_level;
extern int32_t g_wmap_backdrop_target_level;
// The backdrop's gradient at level 0: its corners drift towards the four target colours; the template holds
// the image's own gradient.
struct WmapColor3 {
    uint8_t r, g, b;
};
static_assert(sizeof(WmapColor3) == 3);
extern WmapColor3 g_wmap_backdrop_target_color_0, g_wmap_backdrop_target_color_1;
extern WmapColor3 g_wmap_backdrop_target_color_2, g_wmap_backdrop_target_color_3;
extern POLY_G4 g_wmap_backdrop_gradient;
extern POLY_G4 g_wmap_backdrop_gradient_template;
// The map view: its origin on the map and its projection scale.
struct WmapView {
    int32_t x;
    int32_t y;
    int32_t projection_scale;
    int32_t pad;
};
extern WmapView g_wmap_view;
// 2 while the view scrolls toward a focused cell.
extern int32_t g_wmap_view_scroll_mode;
// The map cursor's column and row within the view (0..2).
extern int32_t g_wmap_cursor_column;
extern int32_t g_wmap_cursor_row;

// The primitive's place in the current frame's packet buffer, or null when the frame's console budget
// (32,000 bytes) or the buffer itself has no room left: a null primitive is neither written nor linked.
// On success the console size is counted and the cursor moves past the native primitive.
void *wmap_packet_alloc(int32_t console_bytes, size_t native_bytes);

// What each kind of primitive counts against the frame's budget: its size on the console.
enum WmapPrimKind : uint8_t {
    WMAP_PRIM_SPRITE,
    WMAP_PRIM_FLAT_QUAD,
    WMAP_PRIM_GOURAUD_QUAD,
    WMAP_PRIM_TEXTURED_QUAD,
    WMAP_PRIM_TEXTURED_TRIANGLE,
    WMAP_PRIM_KINDS,
};
inline constexpr int32_t kWmapConsolePrimBytes[WMAP_PRIM_KINDS] = {20, 36, 36, 40, 32};
// The kind of each native primitive type the map writes; a type without one does not compile.
template <typename Prim>
inline constexpr WmapPrimKind kWmapPrimKind = WMAP_PRIM_KINDS;
template <> inline constexpr WmapPrimKind kWmapPrimKind<SPRT> = WMAP_PRIM_SPRITE;
template <> inline constexpr WmapPrimKind kWmapPrimKind<POLY_F4> = WMAP_PRIM_FLAT_QUAD;
template <> inline constexpr WmapPrimKind kWmapPrimKind<POLY_G4> = WMAP_PRIM_GOURAUD_QUAD;
template <> inline constexpr WmapPrimKind kWmapPrimKind<POLY_FT4> = WMAP_PRIM_TEXTURED_QUAD;
template <> inline constexpr WmapPrimKind kWmapPrimKind<POLY_FT3> = WMAP_PRIM_TEXTURED_TRIANGLE;

template <typename Prim>
Prim *wmap_packet_alloc() {
    static_assert(kWmapPrimKind<Prim> < WMAP_PRIM_KINDS, "a primitive the map writes needs its console size");
    return static_cast<Prim *>(wmap_packet_alloc(kWmapConsolePrimBytes[kWmapPrimKind<Prim>], sizeof(Prim)));
}

int32_t wmap_run_loop();
void wmap_init_frame_buffers();
void wmap_init_state();
void wmap_refresh_cells();
void wmap_reset_after_transition();
int32_t wmap_draw_backdrop(int32_t initialize);
int32_t wmap_update_screen_fade(int32_t initialize);
// Widens one strip pair of the backdrop into the margins of a wide frame.
void wmap_widen_backdrop_strip(POLY_FT4 *pair[2]);
