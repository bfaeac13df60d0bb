#pragma once
// Giving the map back once a placed land's effect has ended.

#include <cstdint>

// The callback installed at a placement: 1 while sequences still run; then the map is restored and it
// returns 0.
int32_t wmap_begin_land_placement(int32_t initialize);
// A hook of the preview that does nothing.
void wmap_land_preview_stub();
