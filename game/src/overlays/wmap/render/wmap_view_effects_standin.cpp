// Stand-in for the map view and its fades until they are built: the view stays and nothing fades. The
// focus steps keep the land focus's busy flag, timer and step, so that a focus still runs its course.
#include "game/src/overlays/wmap/render/wmap_view_effects.h"

#include "game/src/overlays/wmap/travel/wmap_sequence_runtime.h"

void wmap_update_view_zoom() {}
int32_t wmap_update_map_view(int32_t) { return 0; }
void wmap_start_map_tint(uint32_t) {}
int32_t wmap_run_overlay_fade(int32_t) { return 0; }
void wmap_draw_entry_fade() {}
void wmap_update_exit_panels() {}
void wmap_draw_exit_fade() {}
void wmap_begin_cell_focus() {
    g_wmap_sequence_busy = 1;
    g_wmap_land_focus_timer = 4;
    ++g_wmap_land_focus_step;
}
void wmap_project_focus_position() {
    g_wmap_sequence_busy = 0;
    ++g_wmap_land_focus_step;
}
