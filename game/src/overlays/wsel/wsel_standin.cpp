// Stand-in for the home-placement screen until its code is built: entering it says so and stops the game
// with the error status.
#include "game/src/overlays/wsel/wsel.h"

#include "src/core/overlay.h"

int32_t wsel_main(WselRenderBuffer *) {
    kesh_overlay_fail("The home-placement screen (wsel_main) isn't built yet, so the game stops here.");
}
