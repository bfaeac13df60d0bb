// Stand-in for the party's travel until it is built: the party stands still and enters nothing.
#include "game/src/overlays/wmap/travel/wmap_party_travel.h"

void wmap_init_party_travel() {}
void wmap_update_party_travel() {}
void wmap_commit_land_entry(int32_t, int32_t) {}
