// Stand-in for the effect particle primitives until they are built: no motion runs.
#include "game/src/overlays/wmap/effects/wmap_effect_primitives.h"

void wmap_reset_actor_motions() {}
