// Stand-in for the title screen until its code is built: entering it says so and stops the game with the
// error status.
#include "game/src/overlays/title/title.h"

#include "src/core/overlay.h"

int32_t run_title(TitleMenuContext *) {
    kesh_overlay_fail("The title screen (run_title) isn't built yet, so the game stops here.");
}
