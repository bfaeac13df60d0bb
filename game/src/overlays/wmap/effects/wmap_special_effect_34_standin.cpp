// Stand-in for special effect 34 until it is built: it ends at once.
#include "game/src/overlays/wmap/effects/wmap_special_effect_34.h"

int32_t wmap_special_effect_34_run(int32_t) { return 0; }
