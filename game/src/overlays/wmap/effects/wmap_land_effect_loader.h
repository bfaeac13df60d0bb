#pragma once
// Starting a placed land's effect once its resources are queued.

#include <cstdint>

// Uploads the effect's textures, shows the land's image and starts the effect's step machine as a
// sequence; a selection without an effect of its own starts the plain land entry.
void wmap_start_land_effect(uint32_t selection);
