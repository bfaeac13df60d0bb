#pragma once
// The scripted scene that map events 4 to 8 start, run as a world-map callback.

#include <cstdint>

int32_t wmap_special_effect_34_run(int32_t reset);
