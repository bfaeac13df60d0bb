#pragma once
// Land effect 17: the scene of the land that rises for artifact 17.

#include <cstdint>

// Its ninth sequence, which the effect's own code stores in a sequence slot.
int32_t wmap_land_effect_17_run_sequence_9(int32_t reset);
