// The workshop's item, created once the workshop's results fit the kind of item asked for.
#include "game/src/overlays/field/scripts/gosub_items.h"

#include "game/src/overlays/field/records/field_services.h"
#include "game/src/overlays/field/runtime/frame_commands.h"
#include "game/src/overlays/field/scripts/handler_support.h"

namespace {

constexpr uint32_t kLockedItemBits = 0xC2;  // of the item's `info` second byte
constexpr int32_t kRefused = 255;

bool in(int32_t value, int32_t low, int32_t high) { return value >= low && value <= high; }

bool changeable_item(int32_t index) {
    if (!in(index, 0, static_cast<int32_t>(SavedGameLayout::kItems) - 1)) {
        return false;
    }
    const FieldItemRecord &item = g_field_game_state->items[index];
    return item.present() && !((item.info.word >> 8) & kLockedItemBits);
}

// Whether the workshop's results describe an item of `kind`.
bool results_fit(int32_t kind) {
    const int32_t count = g_gosub_result_count;
    const int32_t *r = g_gosub_result_values;
    switch (kind) {
    case 0:
    case 1:
        return count == 2 && in(r[0], 0, 15) && in(r[1], 0, 63);
    case 2:
        return count == 3 && in(r[0], 0, 3) && in(r[1], 0, 63) && in(r[2], 64, 79);
    case 3:
        return count == 2 && changeable_item(r[0]) && in(r[1], 64, 255);
    default:
        return false;
    }
}

}  // namespace

void field_create_item_from_gosub(int32_t kind) {
    field_item_staging();
    if (g_gosub_result_count == 0 || results_fit(kind)) {
        field_create_item_from_gosub_unchecked(kind);
        return;
    }
    g_field_gosub_state = 0;
    field_script::set_result(kRefused);
}
