#pragma once
// The world map: its entry, run once a visit inside the world map's checkpoint.

#include <cstdint>

// One visit of the world map; the next game state (0 the land chosen, 2 the title, 9 or 10 a movie first).
int32_t run_world_map();
