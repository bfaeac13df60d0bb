// Stand-in for the golem editor until its code is built: entering it says so and stops the game with the error
// status.
#include "game/src/overlays/golem/golem.h"

#include "src/core/overlay.h"

void golem_run(RenderContext *, int32_t) { kesh_overlay_fail("The golem editor (golem_run) isn't built yet, so the game stops here."); }
