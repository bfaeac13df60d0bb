// Stand-in for the map events' scripted scene until it is built: the scene ends at once.
#include "game/src/overlays/wmap/effects/wmap_effect_34.h"

int32_t wmap_special_effect_34_run(int32_t) { return 0; }
