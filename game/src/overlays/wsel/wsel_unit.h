#pragma once
// The home-placement screen's own records, the rest of its unit's globals and its drawing steps.

#include <cstddef>
#include <cstdint>

#include "game/src/overlays/wsel/wsel.h"
#include "psrt/gpu_types.h"

// A picture of the screen and how it is drawn.
struct WselSprite {
    uint8_t tpage_mode;  // 0 4-bit, 1 8-bit, 2 15-bit
    uint8_t blend_mode;
    uint8_t semi_trans;
    uint8_t brightness;
    int16_t tpage_x, tpage_y;  // where the pixels go in video memory
    int16_t clut_x, clut_y;    // where the colour table goes
    int16_t u, v, width, height;
    int16_t x, y;
};
static_assert(sizeof(WselSprite) == 24 && offsetof(WselSprite, tpage_x) == 4 && offsetof(WselSprite, x) == 20);

// A pose of the hero's picture, in 8-pixel units.
struct WselHeroPose {
    uint8_t u, v, width, height, x_offset, y_offset;
};
static_assert(sizeof(WselHeroPose) == 6);

struct WselRect {
    int16_t left, top, right, bottom;
};
struct WselPoint {
    int16_t x, y;
};
static_assert(sizeof(WselRect) == 8 && sizeof(WselPoint) == 4);

enum WselSpriteIndex : int32_t {
    WSEL_SPRITE_LAND_MAP = 0,
    WSEL_SPRITE_WORLD_MAP = 1,
    WSEL_SPRITE_CURSOR = 2,
    WSEL_SPRITE_WORLD_OVERLAY = 3,
    WSEL_SPRITE_HERO = 4,
    WSEL_SPRITE_HERO_ALTERNATE = 5,
    WSEL_SPRITE_HERO_SHADOW = 6,
    WSEL_SPRITE_PROMPT = 7,
    WSEL_SPRITES = 8,
};

enum WselState : int32_t {
    WSEL_STATE_WORLD_MAP = 0,
    WSEL_STATE_SELECT_CELL = 1,
    WSEL_STATE_ZOOM_IN = 2,
    WSEL_STATE_CONFIRM = 3,
    WSEL_STATE_ZOOM_OUT = 4,
    WSEL_STATE_ZOOMED = 5,
};

enum WselExit : int32_t {
    WSEL_EXIT_NONE = 0,
    WSEL_EXIT_CELL_CHOSEN = 1,
    WSEL_EXIT_CANCELLED = 3,
};

inline constexpr int32_t kWselGridColumns = 19;
inline constexpr size_t kWselCells = 361;
inline constexpr size_t kWselEdgeFlags = 36;  // a 6 x 6 block a cell
inline constexpr size_t kWselPoses = 12;

// The unit's tables.
extern uint8_t g_wsel_land_map_tim[173604];
extern uint8_t g_wsel_world_map_tim[72228];
extern uint8_t g_wsel_cursor_tim[7148];
extern uint8_t g_wsel_world_overlay_tim[35908];
extern uint8_t g_wsel_hero_tim_default[66084];
extern uint8_t g_wsel_hero_tim_alternate[66084];
extern uint8_t g_wsel_hero_shadow_tim[32836];
extern uint8_t g_wsel_prompt_tim[8164];
extern uint8_t g_wsel_cell_occupied[364];
extern uint8_t g_wsel_cell_edges[kWselCells * kWselEdgeFlags];
extern WselSprite g_wsel_sprites[WSEL_SPRITES];
extern WselHeroPose g_wsel_hero_poses_default[kWselPoses];
extern WselHeroPose g_wsel_hero_poses_alternate[kWselPoses];
extern uint8_t g_overlay_song_buffer[16384];

extern int32_t g_wsel_buffer_index;
extern int32_t g_wsel_last_input_state;
extern int32_t g_wsel_input_repeat_timer;
extern int32_t g_wsel_debounced_input;
extern WselRect g_wsel_zoom_rect;
extern int32_t g_wsel_buttons_held;
extern int32_t g_wsel_transition_timer;
extern WselPoint g_wsel_map_scroll;
extern WselPoint g_wsel_cursor;
extern WselRect g_wsel_zoom_target;
extern WselPoint g_wsel_map_scroll_target;
extern WselPoint g_wsel_cursor_target;
extern int32_t g_wsel_mask_shade;
extern int32_t g_wsel_state;
extern int32_t g_wsel_map_scroll_frames;
extern int32_t g_wsel_cursor_frames;


// The map scroll, the cursor and their sprites at their start.
void wsel_reset_scroll();
// The current state's drawing into `frame` (all into its entry 0), one of the two buffers at
// g_wsel_render_context, whose table is drawn through the other buffer's drawing environment.
void wsel_draw_frame(ScreenFrame &frame);
// The current state's input on g_wsel_debounced_input and g_wsel_buttons_held.
void wsel_update_input();
// The index of the grid cell under the cursor (column + 19 x row).
int32_t wsel_cursor_cell();
// Each builds its packets at `packet` (within the frame `end`), links them at `entry` and returns the next packet.
uint8_t *wsel_draw_sprite(uint8_t *packet, const uint8_t *end, OT_TYPE *entry, int32_t sprite);
// The shading's drawing areas lie in `area`, the drawing area the frame is drawn in.
uint8_t *wsel_draw_cell_shading(uint8_t *packet, const uint8_t *end, OT_TYPE *entry, const RECT &area);
uint8_t *wsel_draw_hero(uint8_t *packet, const uint8_t *end, OT_TYPE *entry, bool alternate);
