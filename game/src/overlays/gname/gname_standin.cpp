// Stand-in for the name-entry screen until its code is built: entering it says so and stops the game with
// the error status.
#include "game/src/overlays/gname/gname.h"

#include "src/core/overlay.h"

int32_t gname_run(RenderContext *, const uint8_t *, uint8_t *, int32_t, int32_t, const uint8_t *, int32_t) {
    kesh_overlay_fail("The name-entry screen (gname_run) isn't built yet, so the game stops here.");
}
