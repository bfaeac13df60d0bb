#pragma once
// The vehicle's travel sequences.

#include <cstdint>

// The vehicle's flight from its cell: a sequence run function (1 resets it).
int32_t wmap_run_special_travel(int32_t reset);
