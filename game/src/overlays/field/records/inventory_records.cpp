// The inventory's record operations: a record is present while its first name byte is not 0; compacting
// keeps the present records' order at the front and frees the rest. Apart from the script-facing inventory
// operations, which reach the battle, the actors and the script machine, so that the ring menu's programs
// link these alone.
#include <algorithm>
#include <cstring>
#include <iterator>

#include "game/src/overlays/field/records/inventory.h"

void field_copy_inventory_record(FieldItemRecord *destination, const FieldItemRecord *source) {
    std::memmove(destination, source, sizeof *destination);
}

void field_compact_inventory() {
    FieldItemRecord (&items)[SavedGameLayout::kItems] = kesh_saved_game_record().items;
    size_t to = 0;
    for (size_t from = 0; from < std::size(items); ++from) {
        if (!items[from].present()) {
            continue;
        }
        if (from != to) {
            field_copy_inventory_record(&items[to], &items[from]);
            items[from].name[0] = 0;
        }
        ++to;
    }
    for (; to < std::size(items); ++to) {
        items[to].name[0] = 0;
    }
}

FieldItemRecord *field_find_free_inventory_record() {
    FieldItemRecord (&items)[SavedGameLayout::kItems] = kesh_saved_game_record().items;
    const auto found = std::find_if(std::begin(items), std::end(items),
                                    [](const FieldItemRecord &record) { return !record.present(); });
    return found != std::end(items) ? found : nullptr;
}
