// The inventory's record operations for the ring menu's test and fuzz programs, which link the field's
// equipment and stats but not the inventory's object: beside these operations it holds the script-facing
// ones (item kinds, templates, pickups) that reach the battle, the actors and the script machine. These keep
// the field's rules (a record is present while its first name byte is not 0; compacting keeps the present
// records' order and frees the rest) and are the only definitions of these functions in those programs.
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
    for (FieldItemRecord &record : kesh_saved_game_record().items) {
        if (!record.present()) {
            return &record;
        }
    }
    return nullptr;
}
