// Stand-in for land effect 17 until it is built: its sequence ends at once.
#include "game/src/overlays/wmap/effects/wmap_land_effect_17.h"

int32_t wmap_land_effect_17_run_sequence_9(int32_t) { return 0; }
