// For programs that leave the resident program (and with it the field's card screens) out: the partner
// exchange's and the guest-hero import's entries, which the host's sub-screen entry names, say so and stop the
// game.
#include "game/src/overlays/addhero/addhero.h"
#include "game/src/overlays/niki/niki.h"
#include "src/core/overlay.h"

void niki_init(void *, int32_t) { kesh_overlay_fail("The partner exchange is not part of this test program."); }

int32_t niki_update_frame(FieldRenderHalf *) {
    kesh_overlay_fail("The partner exchange is not part of this test program.");
}

void kesh_native_addhero_init(void *, int32_t) {
    kesh_overlay_fail("The guest-hero import is not part of this test program.");
}

int32_t addhero_state_step(FieldRenderHalf *) {
    kesh_overlay_fail("The guest-hero import is not part of this test program.");
}
