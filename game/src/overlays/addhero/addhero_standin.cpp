// Stand-in for the guest-hero import until its code is built: entering it says so and stops the game with
// the error status.
#include "game/src/overlays/addhero/addhero.h"

#include "src/core/overlay.h"

void kesh_native_addhero_init(void *, int32_t) {
    kesh_overlay_fail("The guest-hero import (kesh_native_addhero_init) isn't built yet, so the game stops here.");
}

int32_t addhero_state_step(FieldRenderHalf *) { kesh_overlay_fail("The guest-hero import (addhero_state_step) isn't built yet, so the game stops here."); }
