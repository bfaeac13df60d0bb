// The save and load screen's entry from the field: the loaded overlay is checked to be the card overlay.
#include "game/src/overlays/carda/carda_screen.h"

#include "src/core/overlay.h"
#include "src/gpu/draw_hooks.h"

namespace {

constexpr uint32_t kCardaOverlayId = 12;

}  // namespace

void carda_init(void *work, int32_t mode) {
    kesh_overlay_require(kCardaOverlayId, "CARDA");
    // The HD card look belongs to saving and loading; the pet transfer keeps the console's.
    if (mode <= 1) {
        kesh_draw_cards_begin();
    } else {
        kesh_draw_cards_end();
    }
    carda_init_unchecked(work, mode);
}
