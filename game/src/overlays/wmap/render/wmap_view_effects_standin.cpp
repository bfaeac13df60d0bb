// Stand-in for the map view and its fades until they are built: the view stays and nothing fades.
#include "game/src/overlays/wmap/render/wmap_view_effects.h"

void wmap_update_view_zoom() {}
int32_t wmap_update_map_view(int32_t) { return 0; }
void wmap_start_map_tint(uint32_t) {}
int32_t wmap_run_overlay_fade(int32_t) { return 0; }
void wmap_draw_entry_fade() {}
void wmap_update_exit_panels() {}
void wmap_draw_exit_fade() {}
