#pragma once
// The placement preview's records and the overlay image's tables that the carousel and the preview share:
// the ring and its faces, the artifacts' pictures, the preview's paths between the map and the ring, the
// frames that pick an artifact up from the ring and put it back, and the preview quad's shapes.

#include "psrt/geometry_types.h"
#include "psrt/gpu_types.h"

#include <cstddef>
#include <cstdint>

// The selection phases.
enum WmapSelectionPhase : int32_t {
    WMAP_SELECT_ON_MAP = 0,
    WMAP_SELECT_ON_CAROUSEL = 2,
    WMAP_SELECT_TO_CAROUSEL = 3,
    WMAP_SELECT_TO_MAP = 4,
};

// One point of a preview path, in screen pixels.
struct WmapPreviewPathPoint {
    int32_t x;
    int32_t y;
};
static_assert(sizeof(WmapPreviewPathPoint) == 8);

// One frame of an artifact's pick-up from the ring or its return to it.
struct WmapArtifactTransferFrame {
    int32_t x;
    int32_t y;
    int32_t shape;
    int32_t texture;
    int32_t sound_id;  // -1 none
    int32_t foreground;
};
static_assert(sizeof(WmapArtifactTransferFrame) == 24);

// An artifact's picture in the interface image: where its sprite lies, where it is drawn from the point it
// stands on, where its shadow and the preview quad go.
struct WmapArtifactImage {
    int16_t u, v, width, height;
    int16_t x_offset, y_offset;
    int16_t shadow_x, shadow_y;
    int16_t preview_x, preview_y;
    int16_t unused[2];
};
static_assert(sizeof(WmapArtifactImage) == 24);

// A point of the ring's floor (y 0), and a point of the screen.
struct WmapRingPoint {
    int16_t x, z;
};
struct WmapScreenPoint {
    int16_t x, y;
};

// A ring face: three vertex numbers, and its texture (CLUT, then u and v of each corner).
struct WmapCarouselFace {
    uint16_t vertex[3];
};
struct WmapCarouselTexture {
    uint16_t clut;
    uint16_t uv[3][2];
};
static_assert(sizeof(WmapCarouselFace) == 6 && sizeof(WmapCarouselTexture) == 14);

// The preview quad's corner offsets (x, y of its four corners) and a texture of the preview (u, v, size).
struct WmapPreviewShape {
    int8_t corner[4][2];
};
struct WmapPreviewTexture {
    uint8_t u, v, width, height;
};
static_assert(sizeof(WmapPreviewShape) == 8 && sizeof(WmapPreviewTexture) == 4);

inline constexpr int32_t kWmapCarouselFrames = 48;      // 4 frames a slot
inline constexpr int32_t kWmapCarouselSlots = 12;
inline constexpr int32_t kWmapCarouselFaces = 168;
inline constexpr int32_t kWmapCarouselVertices = 97;
inline constexpr int32_t kWmapWindowCells = 9;          // the 3 x 3 view window
inline constexpr size_t kWmapPreviewPathPoints = 126;
inline constexpr size_t kWmapPickupFrames = 370;
inline constexpr size_t kWmapReturnFrames = 140;
inline constexpr size_t kWmapPreviewShapes = 41;
inline constexpr size_t kWmapPreviewTextures = 12;
inline constexpr size_t kWmapCosineWave = 512;

// The overlay image's tables.
extern int16_t g_wmap_carousel_angles[kWmapCarouselFrames];
extern SVECTOR g_wmap_carousel_vertices[kWmapCarouselVertices];
extern WmapCarouselFace g_wmap_carousel_faces[kWmapCarouselFaces];
extern WmapCarouselTexture g_wmap_carousel_textures[kWmapCarouselFaces];
extern WmapRingPoint g_wmap_artifact_positions[kWmapCarouselSlots];
extern WmapArtifactImage g_wmap_artifact_images[64];
extern WmapScreenPoint g_wmap_preview_map_positions[kWmapWindowCells];
extern WmapPreviewPathPoint g_wmap_preview_travel_frames[kWmapPreviewPathPoints];
extern int32_t g_wmap_preview_travel_frame_bounds[kWmapWindowCells + 1];
extern WmapArtifactTransferFrame g_wmap_artifact_pickup_frames[kWmapPickupFrames];
extern WmapArtifactTransferFrame g_wmap_artifact_return_frames[kWmapReturnFrames];
extern int32_t g_wmap_artifact_transfer_frame_bounds[65];
extern int32_t g_wmap_artifact_return_offsets[65];
extern WmapPreviewShape g_wmap_preview_quad_shapes[kWmapPreviewShapes];
extern WmapPreviewTexture g_wmap_preview_textures[kWmapPreviewTextures];
extern POLY_FT4 g_wmap_preview_quad_template;
extern uint32_t g_wmap_empty_marker_positions[kWmapWindowCells];
extern int8_t g_wmap_cosine_wave[kWmapCosineWave];

// The carousel's and the selection's state.
extern int32_t g_wmap_selection_phase, g_wmap_selected_artifact;
extern int32_t g_wmap_artifact_placement_active, g_wmap_artifact_placement_frame;
extern int32_t g_wmap_placement_preview_locked, g_wmap_preview_artifact_visible;
extern int32_t g_wmap_carousel_frame, g_wmap_carousel_turn_step, g_wmap_carousel_turn_frames;
extern int32_t g_wmap_carousel_position, g_wmap_artifact_list_count;
extern int32_t g_wmap_carousel_artifacts[kWmapCarouselSlots];
extern SVECTOR g_wmap_carousel_rotation;
extern VECTOR g_wmap_carousel_translation;

// The preview's state.
extern int32_t g_wmap_preview_x, g_wmap_preview_y, g_wmap_preview_draw_x, g_wmap_preview_draw_y;
extern int32_t g_wmap_preview_shape, g_wmap_preview_texture, g_wmap_preview_foreground;
extern int32_t g_wmap_preview_bob_frame, g_wmap_preview_bob_y;
extern int32_t g_wmap_preview_projection_x, g_wmap_preview_projection_y;
extern int32_t g_wmap_preview_travel_frame, g_wmap_preview_travel_end;
extern int32_t g_wmap_artifact_transfer_frame, g_wmap_artifact_transfer_end;
extern int32_t g_wmap_placement_preview_x, g_wmap_placement_preview_y;
extern POLY_FT4 g_wmap_preview_saved_quads[4];  // two copies for each frame parity

// The map cell under the cursor; false when it lies off the grid.
bool wmap_cursor_cell(int32_t *x, int32_t *y);
// The cursor's cell of the 3 x 3 view window, 0..8.
int32_t wmap_cursor_window_cell();
// The ring slot at the front: the one the chosen artifact leaves and comes back to.
int32_t wmap_carousel_front_slot();
// True when the slot holds an artifact (its land id).
bool wmap_carousel_slot_held(int32_t slot);
// The artifact's sprite with its top left at (x, y), linked at the head of ordering-table entry `entry`;
// null when the frame has no room for it.
SPRT *wmap_link_artifact_sprite(const WmapArtifactImage &image, int32_t x, int32_t y, int32_t entry);
