// For programs that leave the resident program (and with it the game-over screen) out: the screen's entry,
// which the field's game-over hand-over or none keeps from being called, says so and stops the game.
#include "game/src/overlays/gover/gover.h"
#include "src/core/overlay.h"

void gover_show_screen(Tim *, int32_t, int32_t, int32_t) {
    kesh_overlay_fail("The game-over screen is not part of this test program.");
}
