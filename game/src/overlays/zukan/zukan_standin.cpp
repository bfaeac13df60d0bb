// Stand-in for the encyclopedia until its code is built: entering it says so and stops the game with the error
// status.
#include "game/src/overlays/zukan/zukan.h"

#include "src/core/overlay.h"

void zukan_run(RenderContext *, int32_t) { kesh_overlay_fail("The encyclopedia (zukan_run) isn't built yet, so the game stops here."); }
