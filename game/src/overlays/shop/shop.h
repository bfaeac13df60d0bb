#pragma once
// The shop, a sub-screen on top of the field.

#include <cstddef>
#include <cstdint>

#include "psrt/gpu_types.h"

struct FieldItemRecord;
struct FieldRenderHalf;
// The caller's work area holds two of these, used alternately: the packets of a frame and their cursor.
struct ShopPacketBuffer;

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

// One shop frame into the field's frame half: 0 while the shop runs, nonzero once it has closed.
int32_t kesh_native_shop_update(FieldRenderHalf *render);

// A window's draw callback: (ordering-table entry, packet cursor, x inset, y inset) → the advanced cursor.
using ShopDrawFunc = uint8_t *(*)(OT_TYPE *ot, uint8_t *cursor, int32_t x_inset, int32_t y_inset);

// One of the shop's eight windows, as its overlay image lays it out.
struct ShopWindow {
    uint32_t frame;   // state (3 bits), anim_step (4), x (9), y (8), width_low (8), from bit 0 up
    uint32_t extent;  // width_high (1 bit), height (8), 23 unused
    ShopDrawFunc draw;
};
static_assert(offsetof(ShopWindow, draw) == 8 && sizeof(ShopWindow) == 16);
