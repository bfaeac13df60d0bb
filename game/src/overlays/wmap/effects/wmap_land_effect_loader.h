#pragma once
// Starting a placed land's effect once its resources are queued.

#include <cstdint>

// Uploads the effect's textures and starts its step machine as a sequence.
void wmap_start_land_effect(uint32_t selection);
