// Stand-in for the vehicle's travel until it is built: the sequence ends at once.
#include "game/src/overlays/wmap/travel/wmap_travel_sequences.h"

int32_t wmap_run_special_travel(int32_t) { return 0; }
