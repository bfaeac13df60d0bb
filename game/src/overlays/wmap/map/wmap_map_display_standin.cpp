// Stand-in for the land display and the map mini-game until they are built: no land is drawn.
#include "game/src/overlays/wmap/map/wmap_map_display.h"

void wmap_init_land_image_cache() {}
void wmap_init_land_display() {}
void wmap_update_map_game() {}
void wmap_draw_lands() {}
void wmap_update_map_display() {}
void wmap_init_spirit_animation() {}
// Every point is shown near.
int32_t wmap_get_point_display_mode(int32_t, int32_t, int32_t) { return 2; }
// No image is cached.
int32_t wmap_resolve_land_image(int32_t) { return -1; }
