// Stand-in for the game-over screen until its code is built: entering it says so and stops the game with
// the error status.
#include "game/src/overlays/gover/gover.h"

#include "src/core/overlay.h"

void gover_show_screen(Tim *, int32_t, int32_t, int32_t) {
    kesh_overlay_fail("The game-over screen (gover_show_screen) isn't built yet, so the game stops here.");
}
