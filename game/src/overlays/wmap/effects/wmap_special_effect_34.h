#pragma once
// Special effect 34: the scene of the map events 4 to 8, run as a callback.

#include <cstdint>

int32_t wmap_special_effect_34_run(int32_t reset);
