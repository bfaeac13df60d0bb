// Stand-in for the shop until its code is built: entering it says so and stops the game with the error
// status.
#include "game/src/overlays/shop/shop.h"

#include "src/core/overlay.h"

void shop_init(uint8_t *, int32_t, int32_t, ShopEntry *, FieldItemRecord *, int32_t) {
    kesh_overlay_fail("The shop (shop_init) isn't built yet, so the game stops here.");
}

int32_t kesh_native_shop_update(FieldRenderHalf *) { kesh_overlay_fail("The shop (kesh_native_shop_update) isn't built yet, so the game stops here."); }
