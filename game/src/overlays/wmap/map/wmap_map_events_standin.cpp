// Stand-in for the map events until they are built: none is pending.
#include "game/src/overlays/wmap/map/wmap_map_events.h"

int32_t wmap_next_land_event() { return -1; }
void wmap_start_pending_event() {}
