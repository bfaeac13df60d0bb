// Stand-in for the land effect start until it is built: no effect plays.
#include "game/src/overlays/wmap/effects/wmap_land_effect_loader.h"

void wmap_start_land_effect(uint32_t) {}
