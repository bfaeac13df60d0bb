// The way back from a placement: once every sequence of the land's effect has ended, the map's picture,
// panels, ring and view return and the player has the map again.
#include "game/src/overlays/wmap/map/wmap_land_transition.h"

#include "game/src/overlays/wmap/effects/wmap_effect_backdrop.h"
#include "game/src/overlays/wmap/map/wmap_land_layout.h"
#include "game/src/overlays/wmap/map/wmap_land_selection.h"
#include "game/src/overlays/wmap/map/wmap_resource_support.h"
#include "game/src/overlays/wmap/render/wmap_sprite_render.h"
#include "game/src/overlays/wmap/render/wmap_view_effects.h"
#include "game/src/overlays/wmap/travel/wmap_sequence_runtime.h"
#include "game/src/overlays/wmap/wmap_main.h"
#include "game/src/overlays/wmap/wmap_objects.h"
#include "game/src/overlays/wmap/wmap_resources.h"

#include <algorithm>

struct WmapPoint {
    int16_t x, y;
};
extern WmapPoint g_wmap_cell_focus_offsets[17][3];

namespace {

constexpr uint32_t kMapTint = 0x808080;
constexpr int32_t kShowAllLands = 2;
constexpr int32_t kPanelFadeIn = 2;
constexpr int32_t kBackdropFull = 16;
constexpr int32_t kFreeScroll = 2;
constexpr int16_t kFullShade = 128;

}  // namespace

int32_t wmap_begin_land_placement(int32_t) {
    if (g_wmap_sequence_count != 0) {
        return 1;
    }
    wmap_load_tim_file(WMAP_STAGE_IMAGE_RESOURCE + wmap_get_land_count_tier());
    wmap_start_map_tint(kMapTint);
    g_wmap_land_display_limit = kShowAllLands;
    g_wmap_screen_fade_mode = WMAP_FADE_INCREASE;
    g_wmap_carousel_mode = WMAP_CAROUSEL_SLIDE_IN;
    g_wmap_transition_mesh_hidden = 0;
    wmap_start_mesh_transition(0);
    g_wmap_status_panel_mode = kPanelFadeIn;
    g_wmap_backdrop_target_level = kBackdropFull;
    // The view scrolls back from the focused cell by the way it went there.
    const WmapPoint offset =
        g_wmap_cell_focus_offsets[std::clamp(g_wmap_cursor_row, 0, 2)][std::clamp(g_wmap_cursor_column, 0, 2)];
    g_wmap_view_scroll_mode = kFreeScroll;
    g_wmap_scroll_remaining_x = -offset.x;
    g_wmap_scroll_remaining_y = -offset.y;
    g_wmap_view_mode = WMAP_VIEW_CLOSE;
    g_wmap_event_active = 0;
    g_wmap_sprite_actors[0].target_shade = kFullShade;
    wmap_reset_after_transition();
    return 0;
}

void wmap_land_preview_stub() {}
