// Stand-in for the partner-save reader until its code is built: entering it says so and stops the game
// with the error status.
#include "game/src/overlays/niki/niki.h"

#include "src/core/overlay.h"

void niki_init(void *, int32_t) {
    kesh_overlay_fail("The partner-save reader (niki_init) isn't built yet, so the game stops here.");
}

int32_t niki_update_frame(FieldRenderHalf *) { kesh_overlay_fail("The partner-save reader (niki_update_frame) isn't built yet, so the game stops here."); }
