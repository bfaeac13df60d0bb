// Stand-in for the land grid until it is built: layout 0, an empty grid on day 0.
#include "game/src/overlays/wmap/map/wmap_land_layout.h"

int32_t wmap_load_land_layout() { return 0; }
int32_t wmap_get_land_count_tier() { return 0; }
int32_t wmap_get_day() { return 0; }
int32_t wmap_get_land_at_cell(int32_t, int32_t) { return 0; }
int32_t wmap_is_other_land_cell(int32_t, int32_t) { return 0; }
void wmap_get_cell_spirit_sprites(int32_t, int32_t, int32_t *) {}
int32_t wmap_can_place_land(int32_t, int32_t, int32_t) { return 0; }
int32_t wmap_get_starting_cell(int32_t *, int32_t *) { return 0; }
void wmap_init_spirit_animation() {}
