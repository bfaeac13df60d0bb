// For programs that leave the resident program (and with it the title screen) out: the title's entry, which
// their own title entries or none keep from being called, says so and stops the game.
#include "game/src/overlays/title/title.h"
#include "src/core/overlay.h"

int32_t run_title(TitleMenuContext *) { kesh_overlay_fail("The title screen is not part of this test program."); }
