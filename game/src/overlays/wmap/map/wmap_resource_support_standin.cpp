// Stand-in for the texture-page primitive until it is built: nothing is queued.
#include "game/src/overlays/wmap/map/wmap_resource_support.h"

void wmap_queue_texture_page(int32_t, int32_t) {}
