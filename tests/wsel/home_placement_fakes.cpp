// The home-placement unit's globals and the saved game, which the unit bindings define in the game, and
// recording fakes of the screen's neighbours.
#include <vector>

#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/wsel/wsel_unit.h"

alignas(8) unsigned char g_saved_game[KESH_SAVED_GAME_BLOCK_BYTES];
uint8_t g_wsel_land_map_tim[173604];
uint8_t g_wsel_world_map_tim[72228];
uint8_t g_wsel_cursor_tim[7148];
uint8_t g_wsel_world_overlay_tim[35908];
uint8_t g_wsel_hero_tim_default[66084];
uint8_t g_wsel_hero_tim_alternate[66084];
uint8_t g_wsel_hero_shadow_tim[32836];
uint8_t g_wsel_prompt_tim[8164];
uint8_t g_wsel_cell_occupied[364];
uint8_t g_wsel_cell_edges[kWselCells * kWselEdgeFlags];
WselSprite g_wsel_sprites[WSEL_SPRITES];
WselHeroPose g_wsel_hero_poses_default[kWselPoses];
WselHeroPose g_wsel_hero_poses_alternate[kWselPoses];
WselRenderBuffer *g_wsel_render_context;
int32_t g_wsel_buffer_index;
int32_t g_wsel_exit_state;
int32_t g_wsel_last_input_state;
int32_t g_wsel_input_repeat_timer;
int32_t g_wsel_debounced_input;
WselRect g_wsel_zoom_rect;
int32_t g_wsel_buttons_held;
int32_t g_wsel_transition_timer;
WselPoint g_wsel_map_scroll;
WselPoint g_wsel_cursor;
WselRect g_wsel_zoom_target;
WselPoint g_wsel_map_scroll_target;
WselPoint g_wsel_cursor_target;
int32_t g_wsel_mask_shade;
int32_t g_wsel_state;
int32_t g_wsel_map_scroll_frames;
int32_t g_wsel_cursor_frames;

namespace wsel_test {
std::vector<int32_t> g_effects;
std::vector<int> g_picture_pieces;  // the piece count of each picture offered to the high-definition art
}  // namespace wsel_test

void screen_play_sfx(int32_t sound_id, int32_t) { wsel_test::g_effects.push_back(sound_id); }
void kesh_draw_wsel_loaded() {}
void kesh_draw_wsel_picture(uint32_t *, int, int count, int, int, int, int) {
    wsel_test::g_picture_pieces.push_back(count);
}
void kesh_draw_wsel_zoom(uint32_t *) {}
int kesh_native_widescreen_margin() { return 0; }
