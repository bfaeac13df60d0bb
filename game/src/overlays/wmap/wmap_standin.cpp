// Stand-in for the world map until its code is built: entering it says so and stops the game with the
// error status.
#include "game/src/overlays/wmap/wmap.h"

#include "src/core/overlay.h"

int32_t run_world_map() { kesh_overlay_fail("The world map (run_world_map) isn't built yet, so the game stops here."); }
