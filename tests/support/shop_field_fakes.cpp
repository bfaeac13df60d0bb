// The field's inventory and number services over the saved game, counting the compactions.
#include "tests/support/shop_field_fakes.h"

#include <cstdio>

#include "game/src/overlays/field/records/inventory.h"
#include "game/src/overlays/field/records/saved_game.h"
#include "game/src/overlays/field/ui/shared_text.h"

namespace shop_test {

int32_t g_compactions = 0;

}  // namespace shop_test

// Slots are searched in order, so the lowest free record is returned, or null when all are
// present.
FieldItemRecord *field_find_free_inventory_record() {
    for (FieldItemRecord &r : kesh_saved_game_record().items) {
        if (!r.present()) {
            return &r;
        }
    }
    return nullptr;
}

// Compacts in place and keeps the order: `to` never passes the slot being read, so no unread
// record is overwritten. With slots present, free, present, slot 2 is copied to slot 1.
void field_compact_inventory() {
    ++shop_test::g_compactions;
    size_t to = 0;
    FieldItemRecord(&items)[SavedGameLayout::kItems] = kesh_saved_game_record().items;
    for (FieldItemRecord &r : items) {
        if (r.present()) {
            items[to++] = r;
        }
    }
    // Clears the tail; otherwise a record moved down would also stay in its old slot.
    while (to < SavedGameLayout::kItems) {
        items[to++] = {};
    }
}

// Returns the last character written, not the terminator: 120 gives text + 2. `text` needs room
// for 16 bytes.
uint8_t *field_format_number(uint8_t *text, int32_t number, int32_t) {
    const int written = std::snprintf(reinterpret_cast<char *>(text), 16, "%d", number);
    return text + written - 1;
}
