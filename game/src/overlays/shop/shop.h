#pragma once
// The shop, a sub-screen on top of the field: a list to buy from (a field script's goods) or to sell from
// (the saved game's inventory), the money, the selected row's detail, a title and a notice or Yes/No prompt.

#include <cstddef>
#include <cstdint>

#include "game/src/overlays/field/word_fields.h"
#include "game/src/overlays/shop/shop_entry.h"
#include "psrt/gpu_types.h"

struct FieldItemRecord;
struct FieldRenderHalf;

// The packets of one frame and their cursor; the caller's work area holds two, used alternately, so that
// the frame being shown is never overwritten.
struct ShopPacketBuffer {
    static constexpr size_t kPacketBytes = 49152;

    uint8_t packets[kPacketBytes];
    uint8_t *prim_cursor;
};
static_assert(sizeof(ShopPacketBuffer) == 49160);
// The work area the field hands the shop: the two packet buffers.
inline constexpr size_t kShopWorkBytes = 2 * sizeof(ShopPacketBuffer);

// Sets the shop up: copies the buy list, or builds the sell list from the saved game's inventory when
// `is_buying` is 0 (the entries are then not read, and `item_records` is the saved game's inventory).
void shop_init(uint8_t *work, int32_t is_buying, int32_t entry_count, ShopEntry *entries,
               FieldItemRecord *item_records, int32_t title_text_id);

// One shop frame into the field's frame half: 0 while the shop runs, nonzero once it has closed.
int32_t kesh_native_shop_update(FieldRenderHalf *render);

// A window's draw callback: (ordering-table entry, packet cursor, x inset, y inset) → the advanced cursor.
using ShopDrawFunc = uint8_t *(*)(OT_TYPE *ot, uint8_t *cursor, int32_t x_inset, int32_t y_inset);

enum ShopWindowState : uint32_t {
    SHOP_WINDOW_FREE = 0,
    SHOP_WINDOW_OPENING = 1,
    SHOP_WINDOW_OPEN = 2,
    SHOP_WINDOW_CLOSING = 3,
};

// One of the shop's eight windows, as its overlay image lays it out.
struct ShopWindow {
    static constexpr uint32_t kStateMask = 0x00000007;
    static constexpr uint32_t kAnimStepMask = 0x00000078;
    static constexpr uint32_t kXMask = 0x0000FF80;
    static constexpr uint32_t kYMask = 0x00FF0000;
    static constexpr uint32_t kWidthLowMask = 0xFF000000;
    static constexpr uint32_t kWidthHighMask = 0x00000001;
    static constexpr uint32_t kHeightMask = 0x000001FE;

    uint32_t frame;   // state, anim_step, x, y, width_low
    uint32_t extent;  // width_high, height; the other bits unused
    ShopDrawFunc draw;

    uint32_t state() const { return word_field(frame, kStateMask); }
    uint32_t anim_step() const { return word_field(frame, kAnimStepMask); }
    int32_t x() const { return static_cast<int32_t>(word_field(frame, kXMask)); }
    int32_t y() const { return static_cast<int32_t>(word_field(frame, kYMask)); }
    int32_t width() const {
        return static_cast<int32_t>(word_field(extent, kWidthHighMask) * 256 + word_field(frame, kWidthLowMask));
    }
    int32_t height() const { return static_cast<int32_t>(word_field(extent, kHeightMask)); }

    void set_state(uint32_t v) { frame = with_word_field(frame, kStateMask, v); }
    void set_anim_step(uint32_t v) { frame = with_word_field(frame, kAnimStepMask, v); }
    void set_place(int32_t x, int32_t y, int32_t width, int32_t height) {
        frame = with_word_field(frame, kXMask, static_cast<uint32_t>(x));
        frame = with_word_field(frame, kYMask, static_cast<uint32_t>(y));
        frame = with_word_field(frame, kWidthLowMask, static_cast<uint32_t>(width) & 0xFF);
        extent = with_word_field(extent, kWidthHighMask, static_cast<uint32_t>(width) >> 8);
        extent = with_word_field(extent, kHeightMask, static_cast<uint32_t>(height));
    }

};
static_assert(offsetof(ShopWindow, draw) == 8 && sizeof(ShopWindow) == 16);
