#pragma once
// The map events of the saved game: taken at entry, started once the map has settled.

#include <cstdint>

// The next pending event, taken from the saved game, or -1 when none is left.
int32_t wmap_next_land_event();
void wmap_start_pending_event();
