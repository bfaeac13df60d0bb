// For programs that leave the resident program (and with it the opening screens) out: the title's, the name
// entry's and the home placement's entries, which their own entries or none keep from being called, say so
// and stop the game.
#include "game/src/overlays/gname/gname.h"
#include "game/src/overlays/title/title.h"
#include "game/src/overlays/wsel/wsel.h"
#include "src/core/overlay.h"

int32_t run_title(TitleMenuContext *) { kesh_overlay_fail("The title screen is not part of this test program."); }

int32_t gname_run(RenderContext *, const uint8_t *, uint8_t *, int32_t, int32_t, const uint8_t *, int32_t) {
    kesh_overlay_fail("The name-entry screen is not part of this test program.");
}

int32_t wsel_main(WselRenderBuffer *) {
    kesh_overlay_fail("The home-placement screen is not part of this test program.");
}
