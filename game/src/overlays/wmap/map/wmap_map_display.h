#pragma once
// The lands on the map: one display record a land id, the cache of land images loaded from the disc, the
// cell highlights of a proposed placement, the spirit icons and levels, the information labels of a chosen
// artifact, and the hidden mini-game on the lands of a 3 x 3 window. The world-map unit fills the records
// and tables from the overlay image.

#include "psrt/geometry_types.h"
#include "psrt/gpu_types.h"

#include <cstddef>
#include <cstdint>

struct WmapLandDisplay {
    int16_t object_id;
    int16_t resource_id;      // the land whose image is shown
    uint8_t display_mode;     // 0 hidden, 1 marker, 2 animated
    uint8_t transition;
    uint8_t scale_frame;
    uint8_t pad07[7];
    int16_t animation_index;
    int16_t previous_animation_index;
    uint8_t pad12[2];
    uint8_t *animation_cursor;
    uint8_t *animation_start;
    uint8_t *quad_data;
    int16_t frame_timer;
    uint8_t pad22[6];
    int16_t game_timer;
    uint8_t pad2a[2];
};

static_assert(sizeof(WmapLandDisplay) == 64);
static_assert(offsetof(WmapLandDisplay, pad12) == 18 && offsetof(WmapLandDisplay, animation_cursor) == 24);
static_assert(offsetof(WmapLandDisplay, frame_timer) == 48 && offsetof(WmapLandDisplay, pad2a) == 58);

struct WmapCacheEntry {
    int32_t slot_index;
    int32_t resource_id;      // -1: free
    int32_t loaded_frame;     // the frame count when the image was loaded
    int32_t busy;             // non-zero: neither used nor replaced
    uint8_t *animation_data;
};

static_assert(sizeof(WmapCacheEntry) == 24 && offsetof(WmapCacheEntry, animation_data) == 16);

// The display modes and transitions of a land (and of a cell effect, whose states count the same way).
enum WmapLandDisplayMode : uint8_t {
    WMAP_LAND_HIDDEN = 0,
    WMAP_LAND_MARKER = 1,
    WMAP_LAND_ANIMATED = 2,
};
enum WmapLandTransition : uint8_t {
    WMAP_LAND_STILL = 0,
    WMAP_LAND_STEADY_MARKER = 1,
    WMAP_LAND_STEADY_ANIMATED = 2,
    WMAP_LAND_APPEARING = 3,
    WMAP_LAND_DISAPPEARING = 4,
};
// The mode a land whose effect has finished is set to: animated and steady at full size.
inline constexpr int32_t kWmapLandEffectDone = 5;

// A cell's highlight during a proposed placement: `state` as a land's transition, `frame` 0..16.
struct WmapEffectCell {
    int32_t mode;
    int32_t state;
    int32_t frame;
    int32_t pad[4];
};
static_assert(sizeof(WmapEffectCell) * 36 == 1008);

// The overlay image's records of the display.

// Where a cache slot's image goes in video memory: its rectangle, the texture page holding it and the
// CLUTs its animation's parts choose from.
struct WmapLandImageUpload {
    RECT area;
    int16_t page_x;
    int16_t page_y;
    uint16_t cluts[8];
};
static_assert(sizeof(WmapLandImageUpload) == 28);

struct WmapQuadVertex {
    int16_t x, y, z, pad;
};
// A highlight quad of a cell, relative to the cell's point.
struct WmapQuadTemplate {
    WmapQuadVertex vertices[4];
    CVECTOR colors[4];
};
static_assert(sizeof(WmapQuadTemplate) == 48);

// An information label's glyph in the interface image.
struct WmapGlyph {
    uint8_t u, v, width, height;
    int16_t palette;
    int16_t pad;
};
static_assert(sizeof(WmapGlyph) == 8);

// A land's image in the pack: the pixels the slot's rectangle takes, then its animation block this far on.
inline constexpr size_t kWmapLandAnimationOffset = 0x2004;
inline constexpr int32_t kWmapLandImageIndices = 37;  // lands with an entry in the image-index table

// The overlay image's tables of the display, by resource id, transition, cache slot, spirit and glyph.
extern int32_t g_wmap_land_scale_steps[5], g_wmap_cell_effect_steps[5];
extern int32_t g_wmap_land_image_indices[kWmapLandImageIndices];  // -1: the land has no image
extern WmapLandImageUpload g_wmap_land_image_uploads[17];
extern int16_t g_wmap_land_label_cells[64];  // the picture number of each land's marker and label
extern WmapQuadTemplate g_wmap_cell_effect_quads[16];
extern SPRT g_wmap_spirit_sprite_templates[8], g_wmap_spirit_level_sprites[16], g_wmap_spirit_accent_sprites[16];
// Screen positions, x in the low and y in the high 16 bits, by cell x + 6y.
extern uint32_t g_wmap_spirit_level_positions[36], g_wmap_spirit_view_cell_positions[36];
// Pairs of picture number and frames shown; bounds[i] is spirit i's first pair's byte, bounds[i + 1] ends it.
extern uint8_t g_wmap_spirit_sequences[88], g_wmap_spirit_sequence_bounds[12];
// Glyph placements of 4 bytes (x 16-bit, y, glyph; glyph 255 takes the next value) and each group's first.
extern uint8_t g_wmap_information_placements[1252];
extern int32_t g_wmap_information_group_starts[11];
extern WmapGlyph g_wmap_information_glyphs[28];
extern SPRT g_wmap_game_continue_prompt, g_wmap_game_exit_prompt, g_wmap_game_countdown_sprite;
extern SPRT g_wmap_game_score_digit, g_wmap_game_score_label, g_wmap_game_round_digit, g_wmap_game_round_label;
extern uint8_t g_wmap_game_spawn_patterns[27624];  // 9 bytes a round from round 1, row by row

extern WmapLandDisplay g_wmap_land_display[64];
extern WmapCacheEntry g_wmap_land_image_cache[17];
extern WmapEffectCell g_wmap_cell_effects[6][6];  // first index x, second y

inline constexpr int32_t kWmapLandImagePackBytes = 285696;
inline constexpr int32_t kWmapResidentLand = 31;  // its image and animation stay in slot 16
inline constexpr int32_t kWmapResidentSlot = 16;

void wmap_init_map_packets();
void wmap_init_land_image_cache();
void wmap_init_land_display();
// The land image pack was streamed: `bytes_read` of it hold the disc's data (a negative count none).
void wmap_take_land_image_pack(int32_t bytes_read);

// --- Lands on the map.

void wmap_draw_lands();
// Draws the land of `resource_index` on the cell as its record says: a marker, its animation, or nothing.
void wmap_draw_land(int32_t map_x, int32_t map_y, int32_t resource_index);
// The land's marker sprite on the cell in the close or the whole-map view.
void wmap_draw_land_marker(int32_t map_x, int32_t map_y, int32_t resource_index);
// Steps the record's transition and animation and draws its current frame from cache slot `slot`.
void wmap_draw_land_animation(int32_t x, int32_t y, WmapLandDisplay *state, int32_t slot);
// Moves the land's record towards `mode` (0..2, or 5 for a land whose effect has finished).
void wmap_set_land_display_mode(int32_t index, int32_t mode);
// The cache slot holding the land image of `resource`, loading it on a miss; -1 when it has none or cannot
// be loaded now.
int32_t wmap_resolve_land_image(int32_t resource);
void wmap_upload_land_image(int32_t resource, int32_t slot);
// The distance class of the cell whose top-left is (x, y) ground pixels: 2 near, 1 at the edge, 0 far.
int32_t wmap_classify_map_point(int32_t x, int32_t y);
// How a map point at (x, y) ground pixels is shown at the projection scale: 0 not at all.
int32_t wmap_get_point_display_mode(int32_t x, int32_t y, int32_t scale);
void wmap_set_cell_effect_mode(int32_t x, int32_t y, int32_t mode);
void wmap_draw_cell_effect(int32_t x, int32_t y);

// --- Spirits and information labels.

void wmap_update_map_display();
void wmap_init_spirit_animation();
void wmap_draw_spirit_icons(int32_t selected_index);
void wmap_draw_spirit_levels();
void wmap_draw_spirit_grid(int32_t spirit_index);
void wmap_draw_information_labels();

// --- The mini-game.

enum WmapGamePhase : int32_t {
    WMAP_GAME_PROMPT = 0,
    WMAP_GAME_COUNTING_DOWN = 1,
    WMAP_GAME_PLAYING = 2,
};

void wmap_update_map_game();
void wmap_update_map_game_prompt();
void wmap_update_map_game_countdown();
void wmap_update_map_game_round();
void wmap_update_map_game_spawns();
void wmap_spawn_map_game_lands(int32_t delay_min, int32_t delay_range, int32_t timer_min, int32_t timer_range);

// Hooks of the image without work.
void wmap_map_display_stub_1();
int32_t wmap_map_display_stub_2();
void wmap_map_display_stub_3();
