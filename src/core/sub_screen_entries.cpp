// The host core's entries of the sub-screens the field streams to console 0x80140000: the name entry, the
// shop, the partner-save reader, the guest-hero import and the game-over screen. Each checks that the overlay it enters is the one
// loaded there; a missing or damaged one stops the field with its name.
#include "src/core/overlay.h"

#include "game/src/overlays/addhero/addhero.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/gname/gname.h"
#include "game/src/overlays/gover/gover.h"
#include "game/src/overlays/niki/niki.h"
#include "game/src/overlays/shop/shop.h"
#include "src/cd/cdrom.h"
#include "src/cd/resource_table.h"
#include "src/core/overlay_internal.h"
#include "src/field/field_run.h"
#include "src/gpu/draw_hooks.h"

using namespace kesh::overlay;

namespace {

// Id words of the sub-screens entered here.
constexpr uint32_t kShopId = 7;
constexpr uint32_t kNikiId = 19;
constexpr uint32_t kAddheroId = 20;
constexpr uint32_t kGoverId = 10;

}  // namespace

void kesh_overlay_run_name_entry(uint8_t *initial, uint8_t *active, int source, int history, const uint8_t *custom) {
    // A failed stream leaves its error with the disc layer; the check below turns it into the field's stop.
    kesh_native_cd_stream(CD_RES_GNAME_BIN, kSubScreenPlace);
    kesh_native_cd_wait();
    remember_name("GNAME");
    if (disc_error() || first_word(kSubScreenPlace) != g_gname_overlay_id) {
        stop_field_unavailable("GNAME");
    }
    kesh_native_run_gname(reinterpret_cast<intptr_t>(kGnameRenderPlace), reinterpret_cast<intptr_t>(initial),
                          reinterpret_cast<intptr_t>(active), source, history, reinterpret_cast<intptr_t>(custom), 0);
}

int32_t secondary_overlay_entry(void *work, intptr_t arg0, intptr_t arg1, intptr_t arg2, intptr_t arg3,
                                intptr_t arg4, intptr_t arg5) {
    if (disc_error()) {
        kesh_native_field_fail("secondary overlay read failed");
    }
    switch (sub_screen_id("secondary_overlay_entry")) {
    case g_gname_overlay_id:
        return kesh_native_run_gname(reinterpret_cast<intptr_t>(work), arg0, arg1, static_cast<int32_t>(arg2),
                                     static_cast<int32_t>(arg3), arg4, static_cast<int32_t>(arg5));
    case kShopId: {
        const auto is_buying = static_cast<int32_t>(arg0);
        auto *entries = reinterpret_cast<ShopEntry *>(arg2);
        auto *item_records = reinterpret_cast<FieldItemRecord *>(arg3);
        if (is_buying == 0) {
            // The console program passed console addresses here; when selling it passes none, and the sell
            // list is built from the saved game's inventory, whose records the equipment rows index.
            if ((static_cast<uint32_t>(arg1) | static_cast<uint32_t>(arg2) | static_cast<uint32_t>(arg3)) != 0) {
                kesh_native_field_fail("invalid original SHOP sell entry");
            }
            entries = nullptr;
            item_records = kesh_saved_game_record().items;
        }
        if (work == nullptr) {
            kesh_native_field_fail("SHOP work missing");
        }
        shop_init(static_cast<uint8_t *>(work), is_buying, static_cast<int32_t>(arg1), entries, item_records,
                  static_cast<int32_t>(arg4));
        return 0;
    }
    default:
        kesh_native_field_fail("secondary overlay entry unavailable");
    }
}

void niki_addhero_init(void *work, int32_t mode) {
    const uint32_t id = sub_screen_id("niki_addhero_init");
    if (disc_error() || (id != kNikiId && id != kAddheroId)) {
        kesh_native_field_fail("NIKI/ADDHERO overlay unavailable or invalid");
    }
    if (id == kNikiId) {
        niki_init(work, mode);
        return;
    }
    kesh_draw_cards_end();
    kesh_native_addhero_init(work, mode);
}

void kesh_native_gover_entry(void *work, int32_t image, int32_t music, int32_t sound) {
    if (disc_error() || sub_screen_id("kesh_native_gover_entry") != kGoverId) {
        kesh_native_field_fail("GOVER overlay unavailable or invalid");
    }
    gover_show_screen(static_cast<Tim *>(work), image, music, sound);
}
