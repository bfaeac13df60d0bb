// Stand-in for the effects' disc loaders until they are built: nothing is queued.
#include "game/src/overlays/wmap/effects/wmap_effect_resources.h"

void wmap_queue_effect_resources(int32_t) {}
void wmap_queue_effect_texture_0(int32_t) {}
void wmap_queue_effect_texture_1(int32_t) {}
