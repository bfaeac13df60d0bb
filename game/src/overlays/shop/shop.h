#pragma once
// The shop, a sub-screen on top of the field.

#include <cstdint>

struct FieldItemRecord;

// One row of the shop's list.
struct ShopEntry {
    uint16_t id;     // bit 15: equipment, an index into the item records; else a stackable item id; 0xFFFF empty
    uint16_t count;  // buying: units in stock (0 unlimited); selling: units owned
    int32_t price;   // of one unit
};

// Sets the shop up: copies the buy list, or builds the sell list from the saved game's inventory when
// `is_buying` is 0.
void shop_init(uint8_t *work, int32_t is_buying, int32_t entry_count, ShopEntry *entries,
               FieldItemRecord *item_records, int32_t title_text_id);
